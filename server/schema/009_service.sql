-- What the service keeps about itself: announcements, the satisfaction survey, error reports,
-- assistant answers, minimum app versions and the bookkeeping of the shipped reference data.

CREATE TABLE app_announcements (
    id UUID PRIMARY KEY,
    title TEXT NOT NULL,
    body TEXT,
    cta_label TEXT,
    url TEXT,
    kind TEXT,
    tag TEXT,
    chips JSONB NOT NULL DEFAULT '[]',
    starts_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL
);
CREATE INDEX app_announcements_starts_idx ON app_announcements (starts_at DESC);

CREATE TABLE satisfaction_responses (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    user_id UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    score INTEGER,
    went_well TEXT,
    to_improve TEXT,
    dismissed BOOLEAN NOT NULL DEFAULT FALSE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    CONSTRAINT satisfaction_responses_score_check CHECK (score BETWEEN 0 AND 10),
    CONSTRAINT satisfaction_responses_texts_check CHECK (length(went_well) <= 2000 AND length(to_improve) <= 2000)
);
CREATE INDEX satisfaction_responses_clinic_idx ON satisfaction_responses (clinic_id, created_at DESC);
CREATE INDEX satisfaction_responses_user_idx ON satisfaction_responses (user_id, created_at DESC);

-- Silent reports of unexpected client failures. clinic_id is what the client had stored and is
-- kept as given (no foreign key): a report must never fail because of it.
CREATE TABLE client_error_reports (
    id UUID PRIMARY KEY,
    user_id UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    clinic_id UUID,
    kind TEXT NOT NULL,
    message TEXT NOT NULL,
    stack TEXT,
    path TEXT,
    app_version TEXT,
    user_agent TEXT,
    extra JSONB,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    CONSTRAINT client_error_reports_kind_check CHECK (kind IN ('erro', 'promessa', 'console', 'tela_vazia', 'tela')),
    CONSTRAINT client_error_reports_sizes_check CHECK (
        length(message) <= 2000 AND length(stack) <= 8000 AND length(path) <= 300 AND
        length(app_version) <= 40 AND length(user_agent) <= 500)
);
CREATE INDEX client_error_reports_created_idx ON client_error_reports (created_at DESC);

-- Answers of the help assistant and the user's rating of each.
CREATE TABLE assistant_answers (
    id UUID PRIMARY KEY,
    user_id UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    clinic_id UUID REFERENCES clinics(id) ON DELETE SET NULL,
    question TEXT NOT NULL,
    answer TEXT NOT NULL,
    app_version TEXT,
    helpful BOOLEAN,
    rated_at TIMESTAMPTZ,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX assistant_answers_user_idx ON assistant_answers (user_id, created_at DESC);

-- Minimum client version per channel (mac, windows, linux, ios, android, web); below it the
-- client shows the update gate.
CREATE TABLE app_channels (
    channel TEXT PRIMARY KEY,
    min_version TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL
);

-- Which shipped reference row was loaded with which content, so that a restart changes nothing
-- and a changed shipped row updates (without undoing later edits of unchanged rows).
CREATE TABLE seed_rows (
    table_name TEXT NOT NULL,
    row_key TEXT NOT NULL,
    content_hash TEXT NOT NULL,
    loaded_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    PRIMARY KEY (table_name, row_key)
);
