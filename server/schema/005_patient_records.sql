-- Patients, their owners ("tutores") and the clinical records of each patient. A record points
-- at its patient through (clinic_id, patient_id), so it can never name another clinic's patient;
-- deleting a patient deletes its records.

CREATE TABLE tutors (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    full_name TEXT NOT NULL,
    phone TEXT,
    email TEXT,
    notes TEXT,
    active BOOLEAN NOT NULL DEFAULT TRUE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    UNIQUE (clinic_id, id),
    CONSTRAINT tutors_full_name_check CHECK (length(trim(full_name)) > 0)
);
CREATE INDEX tutors_clinic_idx ON tutors (clinic_id, active, full_name);

-- A tutor who still has patients (archived ones included) cannot be deleted.
CREATE TABLE patients (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    tutor_id UUID,
    name TEXT NOT NULL,
    species TEXT NOT NULL,
    sex TEXT,
    birth_date DATE,
    life_stage TEXT NOT NULL DEFAULT 'adulto',
    breed_id UUID REFERENCES breeds(id) ON DELETE SET NULL,
    breed_size TEXT,
    condition TEXT,
    pregnant_week INTEGER,
    lactation_week INTEGER,
    litter_size INTEGER,
    ideal_weight_kg NUMERIC,
    activity_factor NUMERIC,
    notes TEXT,
    microchip TEXT,
    food_restrictions JSONB NOT NULL DEFAULT '[]',
    diseases JSONB NOT NULL DEFAULT '[]',
    nutra_conditions JSONB NOT NULL DEFAULT '[]',
    drugs JSONB NOT NULL DEFAULT '[]',
    active BOOLEAN NOT NULL DEFAULT TRUE,
    photo_path TEXT,
    tutor_photo TEXT,
    next_return_on DATE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    UNIQUE (clinic_id, id),
    FOREIGN KEY (clinic_id, tutor_id) REFERENCES tutors(clinic_id, id),
    CONSTRAINT patients_name_check CHECK (length(trim(name)) > 0),
    CONSTRAINT patients_species_check CHECK (species IN ('cao', 'gato')),
    CONSTRAINT patients_sex_check CHECK (sex IN ('femea', 'macho')),
    CONSTRAINT patients_life_stage_check CHECK (life_stage IN ('filhote', 'adulto')),
    CONSTRAINT patients_breed_size_check CHECK (breed_size IN ('pequena', 'media', 'grande', 'gigante')),
    CONSTRAINT patients_condition_check CHECK (condition IN ('gestante', 'lactante', 'obeso', 'castrado', 'exotico')),
    CONSTRAINT patients_pregnant_week_check CHECK (pregnant_week BETWEEN 1 AND 10),
    CONSTRAINT patients_lactation_week_check CHECK (lactation_week BETWEEN 1 AND 10),
    CONSTRAINT patients_litter_size_check CHECK (litter_size BETWEEN 0 AND 99),
    CONSTRAINT patients_ideal_weight_kg_check CHECK (ideal_weight_kg > 0),
    CONSTRAINT patients_activity_factor_check CHECK (activity_factor > 0),
    CONSTRAINT patients_microchip_check CHECK (length(microchip) <= 40)
);
CREATE INDEX patients_clinic_idx ON patients (clinic_id, active, name);
CREATE INDEX patients_tutor_idx ON patients (clinic_id, tutor_id);

-- Weight history; the current weight is the greatest measured_on, ties by created_at.
CREATE TABLE patient_weights (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    measured_on DATE NOT NULL,
    weight_kg NUMERIC NOT NULL,
    body_score INTEGER,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT patient_weights_weight_kg_check CHECK (weight_kg > 0),
    CONSTRAINT patient_weights_body_score_check CHECK (body_score BETWEEN 1 AND 9)
);
CREATE INDEX patient_weights_patient_idx ON patient_weights (clinic_id, patient_id, measured_on DESC, created_at DESC);

CREATE TABLE assessments (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    assessed_on DATE NOT NULL,
    weight_kg NUMERIC,
    body_score INTEGER,
    muscle_mass TEXT,
    thoracic_circ_cm NUMERIC,
    pelvic_circ_cm NUMERIC,
    hock_patella_cm NUMERIC,
    body_fat_pct NUMERIC,
    condition TEXT,
    notes TEXT,
    muscle_regions JSONB,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT assessments_weight_kg_check CHECK (weight_kg > 0),
    CONSTRAINT assessments_body_score_check CHECK (body_score BETWEEN 1 AND 9),
    CONSTRAINT assessments_muscle_mass_check CHECK (muscle_mass IN ('normal', 'leve', 'moderado', 'grave')),
    CONSTRAINT assessments_measures_check CHECK (thoracic_circ_cm > 0 AND pelvic_circ_cm > 0 AND hock_patella_cm > 0),
    CONSTRAINT assessments_body_fat_pct_check CHECK (body_fat_pct BETWEEN 0 AND 100),
    CONSTRAINT assessments_condition_check CHECK (condition IN ('gestante', 'lactante', 'obeso', 'castrado', 'exotico'))
);
CREATE INDEX assessments_patient_idx ON assessments (clinic_id, patient_id, assessed_on);

CREATE TABLE anamneses (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    done_on DATE NOT NULL,
    answers JSONB NOT NULL DEFAULT '{}',
    notes TEXT,
    questionnaire_version TEXT NOT NULL DEFAULT 'pd-rastreamento-3.70',
    photo_path TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE
);
CREATE INDEX anamneses_patient_idx ON anamneses (clinic_id, patient_id, done_on DESC, created_at DESC);

-- Exam reports and their files (bucket exames).
CREATE TABLE exams (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    exam_on DATE NOT NULL,
    description TEXT NOT NULL,
    notes TEXT,
    file_path TEXT,
    file_name TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT exams_description_check CHECK (length(trim(description)) > 0)
);
CREATE INDEX exams_patient_idx ON exams (clinic_id, patient_id, exam_on DESC, created_at DESC);

-- One value of one analyte on one date; the value stays as typed ("<0,5").
CREATE TABLE exam_results (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    exam_on DATE NOT NULL,
    analyte TEXT NOT NULL,
    value TEXT NOT NULL,
    unit TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT exam_results_one_value_key UNIQUE (clinic_id, patient_id, exam_on, analyte),
    CONSTRAINT exam_results_analyte_check CHECK (length(analyte) BETWEEN 1 AND 82),
    CONSTRAINT exam_results_value_check CHECK (length(value) BETWEEN 1 AND 40)
);

CREATE TABLE exam_requests (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    requested_on DATE NOT NULL,
    exams JSONB NOT NULL DEFAULT '[]',
    other_exams TEXT,
    indication TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT exam_requests_texts_check CHECK (length(other_exams) <= 2000 AND length(indication) <= 2000)
);
CREATE INDEX exam_requests_patient_idx ON exam_requests (clinic_id, patient_id, requested_on DESC, created_at DESC);

-- Vaccine applications: added and deleted, never edited.
CREATE TABLE patient_vaccines (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    vaccine TEXT NOT NULL,
    other_name TEXT,
    applied_on DATE NOT NULL,
    next_due_on DATE,
    batch TEXT,
    vet_name TEXT,
    notes TEXT,
    source TEXT,
    place TEXT,
    created_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT patient_vaccines_vaccine_check CHECK (vaccine IN (
        'polivalente_cao', 'antirrabica', 'gripe_canina', 'leishmaniose', 'giardia',
        'triplice_felina', 'felv', 'fiv', 'outra')),
    CONSTRAINT patient_vaccines_texts_check CHECK (length(other_name) <= 80 AND length(batch) <= 60 AND length(vet_name) <= 120),
    CONSTRAINT patient_vaccines_source_check CHECK (source IN ('clinica', 'tutor')),
    CONSTRAINT patient_vaccines_next_due_on_check CHECK (next_due_on >= applied_on)
);
CREATE INDEX patient_vaccines_patient_idx ON patient_vaccines (clinic_id, patient_id, applied_on DESC);

-- Agenda: created and cancelled (deleted), never edited.
CREATE TABLE appointments (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    starts_at TIMESTAMPTZ NOT NULL,
    kind TEXT NOT NULL DEFAULT 'Consulta',
    duration_min INTEGER NOT NULL DEFAULT 30,
    notes TEXT,
    created_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT appointments_kind_check CHECK (kind IN ('Consulta', 'Retorno', 'Exame', 'Vacina')),
    CONSTRAINT appointments_duration_min_check CHECK (duration_min IN (30, 60))
);
CREATE INDEX appointments_clinic_idx ON appointments (clinic_id, starts_at);
CREATE INDEX appointments_patient_idx ON appointments (clinic_id, patient_id, starts_at);

-- What the clinic did about a follow-up item; the follow-up list leaves handled items out.
CREATE TABLE patient_followups (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    reason TEXT NOT NULL,
    action TEXT NOT NULL,
    snooze_until DATE,
    created_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT patient_followups_reason_check CHECK (reason IN (
        'renovacao', 'receita', 'doses', 'retorno', 'sem_noticias', 'pesagem', 'fase', 'aniversario')),
    CONSTRAINT patient_followups_action_check CHECK (action IN ('contatado', 'adiado')),
    CONSTRAINT patient_followups_snooze_until_check CHECK (action = 'adiado' OR snooze_until IS NULL)
);
CREATE INDEX patient_followups_patient_idx ON patient_followups (clinic_id, patient_id, reason, created_at);

-- Referral letters, certificates and declarations.
CREATE TABLE patient_documents (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    kind TEXT NOT NULL,
    title TEXT NOT NULL,
    specialty TEXT,
    recipient TEXT,
    body TEXT NOT NULL DEFAULT '',
    issued_on DATE NOT NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT patient_documents_title_check CHECK (length(trim(title)) BETWEEN 1 AND 120),
    CONSTRAINT patient_documents_texts_check CHECK (length(specialty) <= 80 AND length(recipient) <= 160 AND length(body) <= 12000)
);
CREATE INDEX patient_documents_patient_idx ON patient_documents (clinic_id, patient_id, issued_on DESC, created_at DESC);

-- Reusable texts of a clinic: saved guidance, anamnesis scripts, document templates.
CREATE TABLE clinic_note_templates (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    body TEXT NOT NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT clinic_note_templates_kind_check CHECK (kind IN ('orientacao', 'anamnese', 'documento')),
    CONSTRAINT clinic_note_templates_name_check CHECK (length(trim(name)) BETWEEN 1 AND 80),
    CONSTRAINT clinic_note_templates_body_check CHECK (length(body) BETWEEN 1 AND 8000)
);
CREATE INDEX clinic_note_templates_clinic_idx ON clinic_note_templates (clinic_id, kind, name);
