-- Clinics, their teams, the people who use the program and the roles the access rules read.
-- Conventions for every schema file: ids are UUID text, dates 'YYYY-MM-DD', timestamps UTC text
-- 'YYYY-MM-DDTHH:MM:SS.fffZ', booleans 0/1, JSON and lists as JSON text (JSONB). The server sets
-- created_at on insert and updated_at/updated_by on every update.

CREATE TABLE clinics (
    id UUID PRIMARY KEY,
    name TEXT,
    document TEXT,
    phone TEXT,
    email TEXT,
    logo_path TEXT,
    followup_settings JSONB,
    created_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL
);

-- One row per user: the name and registration printed under every signature.
CREATE TABLE profiles (
    user_id UUID PRIMARY KEY REFERENCES auth_users(id) ON DELETE CASCADE,
    full_name TEXT,
    crmv TEXT,
    phone TEXT,
    specialties JSONB NOT NULL DEFAULT '[]',
    onboarding JSONB,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL
);

-- The member's profile is the relation the team list embeds (name and registration), so a
-- membership needs a profile row; procedures that add members create an empty one first.
CREATE TABLE clinic_members (
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    user_id UUID NOT NULL REFERENCES profiles(user_id) ON DELETE CASCADE,
    role TEXT NOT NULL DEFAULT 'veterinario',
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    PRIMARY KEY (clinic_id, user_id),
    CONSTRAINT clinic_members_role_check CHECK (role IN ('admin', 'veterinario', 'auxiliar'))
);
CREATE INDEX clinic_members_user_idx ON clinic_members (user_id);

CREATE TABLE clinic_invites (
    id UUID PRIMARY KEY,
    clinic_id UUID NOT NULL REFERENCES clinics(id) ON DELETE CASCADE,
    email TEXT NOT NULL,
    role TEXT NOT NULL DEFAULT 'veterinario',
    invited_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    accepted_at TIMESTAMPTZ,
    accepted_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT clinic_invites_role_check CHECK (role IN ('admin', 'veterinario', 'auxiliar')),
    CONSTRAINT clinic_invites_email_check CHECK (email = lower(trim(email)) AND email LIKE '%_@_%')
);
-- One pending invite per address and clinic; an accepted one does not block a later invite.
CREATE UNIQUE INDEX clinic_invites_pending_key ON clinic_invites (clinic_id, email) WHERE accepted_at IS NULL;
CREATE INDEX clinic_invites_email_idx ON clinic_invites (email);
CREATE INDEX clinic_invites_clinic_idx ON clinic_invites (clinic_id, created_at);

-- Operators of the whole service.
CREATE TABLE platform_admins (
    user_id UUID PRIMARY KEY REFERENCES auth_users(id) ON DELETE CASCADE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);

-- Users who edit the shared base (foods, nutraceuticals, pathologies, breeds).
CREATE TABLE food_editors (
    user_id UUID PRIMARY KEY REFERENCES auth_users(id) ON DELETE CASCADE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);

-- Users who validate the consultant's content (alerts, dose caps, principal nutraceuticals).
CREATE TABLE content_reviewers (
    user_id UUID PRIMARY KEY REFERENCES auth_users(id) ON DELETE CASCADE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);

-- Feature flags: 'on' for everybody, 'testing' for the listed testers (shown with a badge).
CREATE TABLE features (
    code TEXT PRIMARY KEY,
    status TEXT NOT NULL DEFAULT 'off',
    description TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    CONSTRAINT features_status_check CHECK (status IN ('off', 'testing', 'on'))
);

CREATE TABLE feature_testers (
    feature_code TEXT NOT NULL REFERENCES features(code) ON DELETE CASCADE,
    user_id UUID NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    PRIMARY KEY (feature_code, user_id)
);
CREATE INDEX feature_testers_user_idx ON feature_testers (user_id);

-- Acceptance of a version of the terms of use, with the data the user gave and the exact text.
CREATE TABLE terms_acceptances (
    id UUID PRIMARY KEY,
    user_id UUID NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    version TEXT NOT NULL,
    text_sha256 TEXT NOT NULL,
    clinic_id UUID REFERENCES clinics(id) ON DELETE SET NULL,
    full_name TEXT,
    document TEXT,
    crmv TEXT,
    phone TEXT,
    cep TEXT,
    address TEXT,
    city TEXT,
    uf TEXT,
    country TEXT,
    user_agent TEXT,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    UNIQUE (user_id, version),
    CONSTRAINT terms_acceptances_text_sha256_check CHECK (length(text_sha256) = 64 AND text_sha256 = lower(text_sha256)),
    CONSTRAINT terms_acceptances_user_agent_check CHECK (length(user_agent) <= 400)
);

-- The signature image printed above the signature line; it follows the user across clinics.
CREATE TABLE vet_signatures (
    user_id UUID PRIMARY KEY REFERENCES auth_users(id) ON DELETE CASCADE,
    png TEXT NOT NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_by UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    -- Printouts put this value in an image source: only a PNG data URL may be stored.
    CONSTRAINT vet_signatures_png_check CHECK (png LIKE 'data:image/png;base64,%')
);

-- Computers confirmed for a user of the browser version.
CREATE TABLE web_devices (
    user_id UUID NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    device TEXT NOT NULL,
    confirmed_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    last_seen_at TIMESTAMPTZ,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    PRIMARY KEY (user_id, device)
);

-- E-mailed confirmation codes, kept only as a hash.
CREATE TABLE web_device_codes (
    id UUID PRIMARY KEY,
    user_id UUID NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    device TEXT NOT NULL,
    code_hash TEXT NOT NULL,
    expires_at TIMESTAMPTZ NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0,
    used_at TIMESTAMPTZ,
    sent_at TIMESTAMPTZ,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
CREATE INDEX web_device_codes_user_idx ON web_device_codes (user_id, created_at);
