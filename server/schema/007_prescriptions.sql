-- Prescriptions of nutraceuticals, manipulated formulas and medications, their templates and
-- the published copies that a pharmacy or the owner can verify.

CREATE TABLE prescriptions (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    issued_on DATE NOT NULL,
    title TEXT,
    instructions TEXT,
    weight_basis TEXT NOT NULL DEFAULT 'atual',
    dose_weight_kg NUMERIC,
    formulas JSONB NOT NULL DEFAULT '[]',
    single_formula BOOLEAN NOT NULL DEFAULT FALSE,
    formula_vehicle TEXT,
    formula_qsp TEXT,
    formula_dosage TEXT,
    formula_route TEXT,
    diet_snapshot JSONB,
    source_menu_id UUID REFERENCES menus(id) ON DELETE SET NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    UNIQUE (clinic_id, id),
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT prescriptions_title_check CHECK (length(title) <= 80),
    CONSTRAINT prescriptions_weight_basis_check CHECK (weight_basis IN ('atual', 'ideal')),
    CONSTRAINT prescriptions_dose_weight_kg_check CHECK (dose_weight_kg > 0),
    CONSTRAINT prescriptions_formula_check CHECK (
        length(formula_vehicle) <= 200 AND length(formula_qsp) <= 100 AND length(formula_dosage) <= 1000),
    CONSTRAINT prescriptions_formula_route_check CHECK (formula_route IN ('oral', 'topico'))
);
CREATE INDEX prescriptions_patient_idx ON prescriptions (clinic_id, patient_id, issued_on DESC, created_at DESC);
CREATE INDEX prescriptions_source_menu_idx ON prescriptions (source_menu_id);

-- The items of a prescription, written only by the procedure that replaces the whole list.
CREATE TABLE prescription_items (
    prescription_id UUID NOT NULL,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    nutraceutical_id UUID REFERENCES nutraceuticals(id) ON DELETE SET NULL,
    name TEXT NOT NULL,
    quantity NUMERIC,
    unit TEXT,
    administration TEXT,
    formula INTEGER,
    recipe INTEGER NOT NULL DEFAULT 1,
    free_text BOOLEAN NOT NULL DEFAULT FALSE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    PRIMARY KEY (prescription_id, position),
    FOREIGN KEY (clinic_id, prescription_id) REFERENCES prescriptions(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT prescription_items_position_check CHECK (position >= 0),
    CONSTRAINT prescription_items_name_check CHECK (length(name) <= 5000),
    CONSTRAINT prescription_items_quantity_check CHECK (quantity >= 0)
);
CREATE INDEX prescription_items_nutraceutical_idx ON prescription_items (nutraceutical_id);
CREATE INDEX prescription_items_clinic_idx ON prescription_items (clinic_id, prescription_id);

CREATE TABLE prescription_templates (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    species TEXT,
    weight_kg NUMERIC,
    formulas JSONB NOT NULL DEFAULT '[]',
    items JSONB NOT NULL DEFAULT '[]',
    instructions TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT prescription_templates_name_check CHECK (length(trim(name)) BETWEEN 1 AND 80),
    CONSTRAINT prescription_templates_species_check CHECK (species IN ('cao', 'gato')),
    CONSTRAINT prescription_templates_weight_kg_check CHECK (weight_kg > 0)
);
CREATE INDEX prescription_templates_clinic_idx ON prescription_templates (clinic_id, name);

-- The frozen copy published with each print. One code per prescription: printing again
-- replaces the snapshot, so the verification page always shows the latest version and its time.
CREATE TABLE rx_verifications (
    code TEXT PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    prescription_id UUID NOT NULL UNIQUE,
    snapshot JSONB NOT NULL,
    published_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    verified_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    FOREIGN KEY (clinic_id, prescription_id) REFERENCES prescriptions(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT rx_verifications_code_check CHECK (code = upper(code) AND length(code) BETWEEN 8 AND 20)
);
