-- Menus (home-made diets), the foods database they use, feeding plans and product submissions.

-- A diet of one patient, or a clinic template (patient_id null). Only templates can be shared
-- with every clinic.
CREATE TABLE menus (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID,
    name TEXT NOT NULL,
    name_es TEXT,
    is_template BOOLEAN NOT NULL DEFAULT FALSE,
    shared BOOLEAN NOT NULL DEFAULT FALSE,
    atwater TEXT NOT NULL DEFAULT 'padrao',
    meals_per_day INTEGER NOT NULL DEFAULT 2,
    target_kcal NUMERIC,
    energy_factor NUMERIC,
    weight_basis TEXT,
    weight_used_kg NUMERIC,
    requirement_profile_id UUID REFERENCES requirement_profiles(id) ON DELETE SET NULL,
    pathology_id UUID REFERENCES pathologies(id) ON DELETE SET NULL,
    custom_distribution JSONB,
    protocol TEXT,
    disease_applied JSONB NOT NULL DEFAULT '[]',
    supplement_pcts JSONB,
    portion_grams NUMERIC,
    days INTEGER NOT NULL DEFAULT 1,
    water_ml_per_kg NUMERIC,
    water_ml_per_kcal NUMERIC,
    notes TEXT,
    copied_from_menu_id UUID REFERENCES menus(id) ON DELETE SET NULL,
    label_info JSONB,
    print_options JSONB,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    UNIQUE (clinic_id, id),
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT menus_name_check CHECK (length(trim(name)) > 0),
    CONSTRAINT menus_template_check CHECK ((NOT is_template OR patient_id IS NULL) AND (NOT shared OR is_template)),
    CONSTRAINT menus_atwater_check CHECK (atwater IN ('padrao', 'modificado')),
    CONSTRAINT menus_meals_per_day_check CHECK (meals_per_day BETWEEN 1 AND 6),
    CONSTRAINT menus_target_kcal_check CHECK (target_kcal > 0),
    CONSTRAINT menus_energy_factor_check CHECK (energy_factor > 0),
    CONSTRAINT menus_weight_basis_check CHECK (weight_basis IN ('atual', 'ideal', 'meta')),
    CONSTRAINT menus_weight_used_kg_check CHECK (weight_used_kg > 0),
    CONSTRAINT menus_portion_grams_check CHECK (portion_grams > 0),
    CONSTRAINT menus_days_check CHECK (days BETWEEN 1 AND 365),
    CONSTRAINT menus_water_check CHECK (water_ml_per_kg > 0 AND water_ml_per_kcal > 0)
);
CREATE INDEX menus_patient_idx ON menus (clinic_id, patient_id, updated_at DESC);
CREATE INDEX menus_clinic_updated_idx ON menus (clinic_id, updated_at DESC);
CREATE INDEX menus_shared_idx ON menus (shared) WHERE shared;

-- Base foods (clinic_id null) and clinic foods; archived foods stay resolvable by id.
CREATE TABLE foods (
    id UUID PRIMARY KEY,
    clinic_id UUID REFERENCES clinics(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    name_es TEXT,
    kind TEXT NOT NULL DEFAULT 'alimento',
    species TEXT,
    source TEXT,
    food_group TEXT,
    food_table TEXT,
    package_label TEXT,
    dose_label TEXT,
    countries JSONB NOT NULL DEFAULT '[]',
    product_menu_id UUID REFERENCES menus(id) ON DELETE SET NULL,
    review_status TEXT NOT NULL DEFAULT 'validado',
    active BOOLEAN NOT NULL DEFAULT TRUE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT foods_name_check CHECK (length(trim(name)) > 0),
    CONSTRAINT foods_kind_check CHECK (kind IN ('alimento', 'racao', 'suplemento')),
    CONSTRAINT foods_species_check CHECK (species IN ('cao', 'gato')),
    -- Only an 'alimento' has a stored group; null means classified by name.
    CONSTRAINT foods_food_group_check CHECK (food_group IS NULL OR (kind = 'alimento' AND food_group IN (
        'carnes', 'peixes', 'ovos_laticinios', 'gorduras', 'vegetais', 'frutas', 'carboidratos',
        'leguminosas', 'sementes', 'temperos', 'outros'))),
    CONSTRAINT foods_food_table_check CHECK (food_table IN (
        'pradelo', 'taco', 'tbca', 'tucunduva', 'usda', 'peru', 'colombia')),
    CONSTRAINT foods_labels_check CHECK (length(package_label) <= 40 AND length(dose_label) <= 80),
    CONSTRAINT foods_review_status_check CHECK (review_status IN ('pendente', 'validado'))
);
CREATE INDEX foods_active_name_idx ON foods (active, name);
CREATE INDEX foods_clinic_idx ON foods (clinic_id, name);
CREATE INDEX foods_product_menu_idx ON foods (product_menu_id);

-- Amount per 100 g as offered, in the nutrient's catalog unit; a missing row is "no data".
CREATE TABLE food_nutrients (
    food_id UUID NOT NULL REFERENCES foods(id) ON DELETE CASCADE,
    nutrient_code TEXT NOT NULL,
    amount_per_100g NUMERIC NOT NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    PRIMARY KEY (food_id, nutrient_code),
    CONSTRAINT food_nutrients_amount_per_100g_check CHECK (amount_per_100g >= 0)
);
-- The ranking by nutrient ("quem tem mais / menos").
CREATE INDEX food_nutrients_ranking_idx ON food_nutrients (nutrient_code, amount_per_100g, food_id);

CREATE TABLE food_cooking_factors (
    food_id UUID PRIMARY KEY REFERENCES foods(id) ON DELETE CASCADE,
    fcy NUMERIC,
    fc NUMERIC,
    validated BOOLEAN NOT NULL DEFAULT FALSE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT food_cooking_factors_check CHECK (fcy > 0 AND fc > 0)
);

-- Proposed corrections to base foods, applied or refused as a whole by a food editor.
CREATE TABLE food_corrections (
    id UUID PRIMARY KEY,
    food_id UUID NOT NULL REFERENCES foods(id) ON DELETE CASCADE,
    field TEXT NOT NULL,
    old_value TEXT,
    new_value TEXT,
    note TEXT,
    status TEXT NOT NULL DEFAULT 'pendente',
    proposed_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    decided_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    decided_at TIMESTAMPTZ,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT food_corrections_status_check CHECK (status IN ('pendente', 'aplicada', 'recusada'))
);
CREATE INDEX food_corrections_open_idx ON food_corrections (status, food_id);

-- A clinic's own owner-facing name of a food; one row per clinic and food.
CREATE TABLE clinic_food_labels (
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    food_id UUID NOT NULL REFERENCES foods(id) ON DELETE CASCADE,
    tutor_name TEXT NOT NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    PRIMARY KEY (clinic_id, food_id),
    CONSTRAINT clinic_food_labels_tutor_name_check CHECK (length(trim(tutor_name)) > 0)
);

-- The recipe of a menu, written only by the procedure that replaces the whole list.
CREATE TABLE menu_items (
    menu_id UUID NOT NULL,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    food_id UUID NOT NULL REFERENCES foods(id),
    grams NUMERIC NOT NULL DEFAULT 0,
    price_per_100g NUMERIC,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    PRIMARY KEY (menu_id, position),
    FOREIGN KEY (clinic_id, menu_id) REFERENCES menus(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT menu_items_position_check CHECK (position >= 0),
    CONSTRAINT menu_items_grams_check CHECK (grams >= 0),
    CONSTRAINT menu_items_price_per_100g_check CHECK (price_per_100g >= 0)
);
CREATE INDEX menu_items_food_idx ON menu_items (food_id);
CREATE INDEX menu_items_clinic_idx ON menu_items (clinic_id, menu_id);

-- Feeding plans: several menus of one patient, alternated or combined on the same day.
CREATE TABLE food_plans (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    name TEXT NOT NULL,
    mode TEXT NOT NULL DEFAULT 'escolha',
    starts_on DATE,
    target_kcal NUMERIC,
    notes TEXT,
    lead_text TEXT,
    rotation_days INTEGER,
    meals_per_day INTEGER,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    UNIQUE (clinic_id, id),
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT food_plans_name_check CHECK (length(trim(name)) > 0),
    CONSTRAINT food_plans_mode_check CHECK (mode IN ('escolha', 'combinado')),
    CONSTRAINT food_plans_target_kcal_check CHECK (target_kcal > 0),
    CONSTRAINT food_plans_lead_text_check CHECK (length(lead_text) <= 400),
    CONSTRAINT food_plans_rotation_days_check CHECK (rotation_days IN (1, 2, 3, 4, 5, 7, 10, 14, 15, 20, 30)),
    CONSTRAINT food_plans_meals_per_day_check CHECK (meals_per_day BETWEEN 1 AND 6)
);
CREATE INDEX food_plans_patient_idx ON food_plans (clinic_id, patient_id, updated_at DESC);

-- The menus of a plan, written only by the procedure that replaces the whole list.
CREATE TABLE food_plan_menus (
    plan_id UUID NOT NULL,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    menu_id UUID NOT NULL,
    share_pct NUMERIC,
    days INTEGER,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    PRIMARY KEY (plan_id, position),
    UNIQUE (plan_id, menu_id),
    FOREIGN KEY (clinic_id, plan_id) REFERENCES food_plans(clinic_id, id) ON DELETE CASCADE,
    FOREIGN KEY (clinic_id, menu_id) REFERENCES menus(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT food_plan_menus_share_pct_check CHECK (share_pct BETWEEN 0 AND 100),
    CONSTRAINT food_plan_menus_days_check CHECK (days BETWEEN 1 AND 31)
);
CREATE INDEX food_plan_menus_menu_idx ON food_plan_menus (clinic_id, menu_id);

-- Products sent by clinics for the shared base, reviewed by the food editors.
CREATE TABLE product_submissions (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    created_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    created_email TEXT,
    status TEXT NOT NULL DEFAULT 'rascunho',
    name TEXT,
    kind TEXT,
    species TEXT,
    package_label TEXT,
    countries JSONB NOT NULL DEFAULT '[]',
    photos JSONB NOT NULL DEFAULT '[]',
    nutrient_values JSONB NOT NULL DEFAULT '{}',
    vet_note TEXT,
    source_url TEXT,
    ai_reading JSONB,
    ai_read_at TIMESTAMPTZ,
    review_note TEXT,
    reviewed_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    reviewed_at TIMESTAMPTZ,
    food_id UUID REFERENCES foods(id) ON DELETE SET NULL,
    submitted_at TIMESTAMPTZ,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT product_submissions_status_check
        CHECK (status IN ('rascunho', 'enviado', 'complemento', 'aprovado', 'recusado')),
    CONSTRAINT product_submissions_kind_check CHECK (kind IN ('alimento', 'racao', 'suplemento')),
    CONSTRAINT product_submissions_species_check CHECK (species IN ('cao', 'gato')),
    CONSTRAINT product_submissions_texts_check CHECK (
        length(name) <= 200 AND length(package_label) <= 40 AND length(vet_note) <= 1000 AND length(review_note) <= 1000),
    -- Shown to reviewers as a link: a web address without blanks.
    CONSTRAINT product_submissions_source_url_check CHECK (
        (source_url LIKE 'https://_%' OR source_url LIKE 'http://_%') AND source_url NOT LIKE '% %' AND length(source_url) <= 500)
);
CREATE INDEX product_submissions_clinic_idx ON product_submissions (clinic_id, created_at DESC);
CREATE INDEX product_submissions_queue_idx ON product_submissions (status, submitted_at);
