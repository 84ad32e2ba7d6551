-- Reference catalogs: a row with clinic_id null is shared by every clinic (the base, kept by the
-- food editors and loaded from the shipped reference data); a row with a clinic belongs to it.

CREATE TABLE breeds (
    id UUID PRIMARY KEY,
    clinic_id UUID REFERENCES clinics(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    name_es TEXT,
    species TEXT NOT NULL,
    size TEXT,
    adult_weight_female_kg NUMERIC,
    adult_weight_male_kg NUMERIC,
    adult_weight_male_min_kg NUMERIC,
    adult_weight_male_max_kg NUMERIC,
    adult_weight_female_min_kg NUMERIC,
    adult_weight_female_max_kg NUMERIC,
    weight_source TEXT,
    weight_review_status TEXT,
    active BOOLEAN NOT NULL DEFAULT TRUE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT breeds_species_check CHECK (species IN ('cao', 'gato')),
    CONSTRAINT breeds_size_check CHECK (size IN ('pequena', 'media', 'grande', 'gigante')),
    CONSTRAINT breeds_weight_review_status_check
        CHECK (weight_review_status IN ('em_validacao', 'ajuste', 'publicado', 'recusado')),
    CONSTRAINT breeds_adult_weights_check CHECK (
        (adult_weight_female_kg IS NULL OR adult_weight_female_kg > 0) AND
        (adult_weight_male_kg IS NULL OR adult_weight_male_kg > 0) AND
        (adult_weight_male_min_kg IS NULL OR adult_weight_male_min_kg > 0) AND
        (adult_weight_female_min_kg IS NULL OR adult_weight_female_min_kg > 0) AND
        (adult_weight_male_max_kg IS NULL OR adult_weight_male_max_kg >= adult_weight_male_min_kg) AND
        (adult_weight_female_max_kg IS NULL OR adult_weight_female_max_kg >= adult_weight_female_min_kg))
);
CREATE INDEX breeds_species_idx ON breeds (species, name);
CREATE INDEX breeds_clinic_idx ON breeds (clinic_id);

-- Nutrient requirements per 1000 kcal (FEDIAF, NRC, AAFCO tables).
CREATE TABLE requirement_profiles (
    id UUID PRIMARY KEY,
    clinic_id UUID REFERENCES clinics(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    name_es TEXT,
    species TEXT NOT NULL,
    life_stage TEXT NOT NULL,
    source TEXT,
    active BOOLEAN NOT NULL DEFAULT TRUE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT requirement_profiles_species_check CHECK (species IN ('cao', 'gato'))
);
CREATE INDEX requirement_profiles_species_idx ON requirement_profiles (species, active, name);
CREATE INDEX requirement_profiles_clinic_idx ON requirement_profiles (clinic_id);

-- A missing bound is "no bound"; a missing row is "no requirement".
CREATE TABLE requirement_values (
    profile_id UUID NOT NULL REFERENCES requirement_profiles(id) ON DELETE CASCADE,
    nutrient_code TEXT NOT NULL,
    min_per_1000kcal NUMERIC,
    max_per_1000kcal NUMERIC,
    note TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    PRIMARY KEY (profile_id, nutrient_code),
    CONSTRAINT requirement_values_bounds_check CHECK (
        (min_per_1000kcal IS NULL OR min_per_1000kcal >= 0) AND
        (max_per_1000kcal IS NULL OR min_per_1000kcal IS NULL OR max_per_1000kcal >= min_per_1000kcal))
);

-- Pathologies of the nutraceutical catalog; a row with a minimum percentage is a caloric
-- distribution target for menus instead.
CREATE TABLE pathologies (
    id UUID PRIMARY KEY,
    clinic_id UUID REFERENCES clinics(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    name_es TEXT,
    species JSONB NOT NULL DEFAULT '[]',
    active BOOLEAN NOT NULL DEFAULT TRUE,
    protein_pct_min NUMERIC,
    protein_pct_max NUMERIC,
    fat_pct_min NUMERIC,
    fat_pct_max NUMERIC,
    carb_pct_min NUMERIC,
    carb_pct_max NUMERIC,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT pathologies_name_check CHECK (length(trim(name)) BETWEEN 1 AND 200),
    CONSTRAINT pathologies_pct_check CHECK (
        (protein_pct_min IS NULL OR protein_pct_min BETWEEN 0 AND 100) AND
        (protein_pct_max IS NULL OR protein_pct_max BETWEEN 0 AND 100) AND
        (fat_pct_min IS NULL OR fat_pct_min BETWEEN 0 AND 100) AND
        (fat_pct_max IS NULL OR fat_pct_max BETWEEN 0 AND 100) AND
        (carb_pct_min IS NULL OR carb_pct_min BETWEEN 0 AND 100) AND
        (carb_pct_max IS NULL OR carb_pct_max BETWEEN 0 AND 100))
);
CREATE INDEX pathologies_name_idx ON pathologies (name);
CREATE INDEX pathologies_clinic_idx ON pathologies (clinic_id);

-- Nutraceuticals and medications (is_medicine) with their dose per kg of body weight.
CREATE TABLE nutraceuticals (
    id UUID PRIMARY KEY,
    clinic_id UUID REFERENCES clinics(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    name_es TEXT,
    unit TEXT NOT NULL,
    dose_min_per_kg NUMERIC,
    dose_max_per_kg NUMERIC,
    species TEXT,
    notes TEXT,
    notes_es TEXT,
    search_terms TEXT,
    tutor_text TEXT,
    tutor_text_es TEXT,
    lesson_url TEXT,
    active BOOLEAN NOT NULL DEFAULT TRUE,
    is_medicine BOOLEAN NOT NULL DEFAULT FALSE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT nutraceuticals_species_check CHECK (species IN ('cao', 'gato')),
    CONSTRAINT nutraceuticals_dose_check CHECK (
        (dose_min_per_kg IS NULL OR dose_min_per_kg >= 0) AND
        (dose_max_per_kg IS NULL OR dose_max_per_kg >= 0)),
    CONSTRAINT nutraceuticals_tutor_text_check CHECK (length(tutor_text) <= 200 AND length(tutor_text_es) <= 200),
    -- The lesson link is opened outside the program: a plain https address only.
    CONSTRAINT nutraceuticals_lesson_url_check
        CHECK (lesson_url LIKE 'https://%' AND length(lesson_url) BETWEEN 12 AND 508 AND lesson_url NOT LIKE '% %')
);
CREATE INDEX nutraceuticals_name_idx ON nutraceuticals (name);
CREATE INDEX nutraceuticals_clinic_idx ON nutraceuticals (clinic_id);

CREATE TABLE pathology_nutraceuticals (
    pathology_id UUID NOT NULL REFERENCES pathologies(id) ON DELETE CASCADE,
    nutraceutical_id UUID NOT NULL REFERENCES nutraceuticals(id) ON DELETE CASCADE,
    featured BOOLEAN,
    dose_min_per_kg NUMERIC,
    dose_max_per_kg NUMERIC,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    PRIMARY KEY (pathology_id, nutraceutical_id),
    CONSTRAINT pathology_nutraceuticals_dose_check CHECK (
        (dose_min_per_kg IS NULL OR dose_min_per_kg >= 0) AND
        (dose_max_per_kg IS NULL OR dose_max_per_kg >= 0))
);
CREATE INDEX pathology_nutraceuticals_nutraceutical_idx ON pathology_nutraceuticals (nutraceutical_id);

-- Conditions and drugs that can be marked on a patient for the prescription safety checks.
CREATE TABLE nutra_conditions (
    code TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    name_es TEXT,
    position INTEGER NOT NULL DEFAULT 0,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL
);

CREATE TABLE nutra_drugs (
    code TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    name_es TEXT,
    position INTEGER NOT NULL DEFAULT 0,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL
);

-- Contraindication and interaction rules of a nutraceutical (by name).
CREATE TABLE nutra_alerts (
    id UUID PRIMARY KEY,
    nutra_name TEXT NOT NULL,
    target TEXT NOT NULL,
    target_codes JSONB NOT NULL DEFAULT '[]',
    species TEXT NOT NULL DEFAULT 'ambos',
    severity TEXT NOT NULL,
    message TEXT NOT NULL,
    message_es TEXT,
    conduct TEXT,
    conduct_es TEXT,
    from_velmo BOOLEAN NOT NULL DEFAULT FALSE,
    reference TEXT,
    url TEXT,
    review_status TEXT NOT NULL DEFAULT 'em_validacao',
    reviewed_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    reviewed_at TIMESTAMPTZ,
    active BOOLEAN NOT NULL DEFAULT TRUE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT nutra_alerts_target_check CHECK (target IN ('sempre', 'condicao', 'farmaco', 'nutraceutico')),
    CONSTRAINT nutra_alerts_species_check CHECK (species IN ('ambos', 'cao', 'gato')),
    CONSTRAINT nutra_alerts_severity_check CHECK (severity IN ('contraindicado', 'evitar', 'atencao'))
);
CREATE INDEX nutra_alerts_active_idx ON nutra_alerts (active, review_status);

-- Daily dose caps summed over the named nutraceuticals.
CREATE TABLE nutra_caps (
    id UUID PRIMARY KEY,
    nutra_names JSONB NOT NULL DEFAULT '[]',
    species TEXT NOT NULL DEFAULT 'ambos',
    max_amount NUMERIC NOT NULL,
    unit TEXT NOT NULL,
    basis TEXT NOT NULL DEFAULT 'absoluto',
    severity TEXT NOT NULL,
    message TEXT NOT NULL,
    message_es TEXT,
    conduct TEXT,
    conduct_es TEXT,
    from_velmo BOOLEAN NOT NULL DEFAULT FALSE,
    reference TEXT,
    url TEXT,
    review_status TEXT NOT NULL DEFAULT 'em_validacao',
    reviewed_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    reviewed_at TIMESTAMPTZ,
    active BOOLEAN NOT NULL DEFAULT TRUE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT nutra_caps_species_check CHECK (species IN ('ambos', 'cao', 'gato')),
    CONSTRAINT nutra_caps_max_amount_check CHECK (max_amount > 0),
    CONSTRAINT nutra_caps_basis_check CHECK (basis IN ('absoluto', 'por_kg', 'por_kg075')),
    CONSTRAINT nutra_caps_severity_check CHECK (severity IN ('contraindicado', 'evitar', 'atencao'))
);
CREATE INDEX nutra_caps_active_idx ON nutra_caps (active, review_status);

-- Pathology guidelines by species (the /diretrizes page).
CREATE TABLE guidelines (
    id UUID PRIMARY KEY,
    species TEXT NOT NULL,
    title TEXT NOT NULL,
    title_es TEXT,
    body TEXT NOT NULL DEFAULT '',
    body_es TEXT,
    position INTEGER NOT NULL DEFAULT 0,
    active BOOLEAN NOT NULL DEFAULT TRUE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT guidelines_species_check CHECK (species IN ('cao', 'gato'))
);
CREATE INDEX guidelines_species_idx ON guidelines (species, position);
