-- Printouts shared with a patient's owner through a link, and what the owner sends back from the
-- companion page. The owner never signs in: procedures find the link by its token.

CREATE TABLE tutor_links (
    id UUID PRIMARY KEY,
    -- 40 lower-case hexadecimal characters made by the server; never chosen by the client.
    token TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(20)))),
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    kind TEXT NOT NULL,
    source_id UUID,
    title TEXT,
    html TEXT NOT NULL,
    plan JSONB,
    created_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    expires_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now','+180 days')),
    revoked_at TIMESTAMPTZ,
    first_opened_at TIMESTAMPTZ,
    last_opened_at TIMESTAMPTZ,
    open_count INTEGER NOT NULL DEFAULT 0,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT tutor_links_token_check CHECK (length(token) = 40 AND token = lower(token)),
    CONSTRAINT tutor_links_title_check CHECK (length(title) <= 160),
    CONSTRAINT tutor_links_open_count_check CHECK (open_count >= 0)
);
CREATE INDEX tutor_links_source_idx ON tutor_links (clinic_id, patient_id, source_id, kind, created_at DESC);

-- What the owner registered (check-ins, meals, doses, symptoms, weights, photos, exams, messages).
CREATE TABLE tutor_entries (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    link_id UUID REFERENCES tutor_links(id) ON DELETE SET NULL,
    kind TEXT NOT NULL,
    occurred_at TIMESTAMPTZ NOT NULL,
    data JSONB NOT NULL DEFAULT '{}',
    files JSONB NOT NULL DEFAULT '[]',
    level TEXT NOT NULL DEFAULT 'info',
    seen_at TIMESTAMPTZ,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT tutor_entries_kind_check CHECK (kind IN (
        'checkin', 'refeicao', 'dose', 'vomito', 'fezes', 'coceira', 'apetite', 'energia', 'peso',
        'foto', 'exame', 'outro', 'mensagem')),
    CONSTRAINT tutor_entries_level_check CHECK (level IN ('info', 'atencao', 'alerta'))
);
CREATE INDEX tutor_entries_patient_idx ON tutor_entries (clinic_id, patient_id, occurred_at DESC);
CREATE INDEX tutor_entries_link_idx ON tutor_entries (link_id);

-- Messages of the clinic team shown on the owner's page.
CREATE TABLE tutor_cheers (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    message TEXT NOT NULL,
    author_id UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    author_name TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT tutor_cheers_message_check CHECK (length(trim(message)) BETWEEN 1 AND 1000)
);
CREATE INDEX tutor_cheers_patient_idx ON tutor_cheers (clinic_id, patient_id, created_at DESC);

-- Renewals the owner asked for; they feed the clinic's follow-up list.
CREATE TABLE rx_renewal_requests (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    patient_id UUID NOT NULL,
    link_id UUID REFERENCES tutor_links(id) ON DELETE SET NULL,
    prescription_id UUID REFERENCES prescriptions(id) ON DELETE SET NULL,
    note TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE,
    CONSTRAINT rx_renewal_requests_note_check CHECK (length(note) <= 1000)
);
CREATE INDEX rx_renewal_requests_patient_idx ON rx_renewal_requests (clinic_id, patient_id, created_at DESC);
