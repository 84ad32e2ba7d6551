-- Accounts, sessions, refresh tokens, one-time links and second factors.
-- Tokens and links are stored only as SHA-256 digests.
CREATE TABLE auth_users (
    id UUID PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,            -- lower case
    password_hash TEXT NOT NULL,           -- Argon2id
    email_confirmed_at TIMESTAMPTZ,
    confirmation_sent_at TIMESTAMPTZ,
    recovery_sent_at TIMESTAMPTZ,
    last_sign_in_at TIMESTAMPTZ,
    user_metadata JSONB NOT NULL DEFAULT '{}',
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);

CREATE TABLE auth_sessions (
    id UUID PRIMARY KEY,
    user_id UUID NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    aal TEXT NOT NULL DEFAULT 'aal1' CHECK (aal IN ('aal1', 'aal2')),
    amr JSONB NOT NULL DEFAULT '[]',
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE INDEX auth_sessions_user ON auth_sessions(user_id);

CREATE TABLE auth_refresh_tokens (
    token_hash TEXT PRIMARY KEY,
    session_id UUID NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,
    user_id UUID NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    replaced_by TEXT,                      -- digest of the token that took its place
    revoked_at INTEGER,                    -- unix seconds
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE INDEX auth_refresh_tokens_session ON auth_refresh_tokens(session_id);

CREATE TABLE auth_one_time_tokens (
    token_hash TEXT PRIMARY KEY,
    user_id UUID NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    kind TEXT NOT NULL CHECK (kind IN ('signup', 'recovery')),
    expires_at INTEGER NOT NULL,           -- unix seconds
    used_at INTEGER,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE INDEX auth_one_time_tokens_user ON auth_one_time_tokens(user_id, kind);

CREATE TABLE auth_factors (
    id UUID PRIMARY KEY,
    user_id UUID NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
    friendly_name TEXT,
    factor_type TEXT NOT NULL DEFAULT 'totp' CHECK (factor_type = 'totp'),
    status TEXT NOT NULL DEFAULT 'unverified' CHECK (status IN ('unverified', 'verified')),
    secret TEXT NOT NULL,                  -- raw TOTP key, hex
    last_used_step INTEGER,                -- a code of this step or earlier is not accepted again
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE INDEX auth_factors_user ON auth_factors(user_id);

CREATE TABLE auth_challenges (
    id UUID PRIMARY KEY,
    factor_id UUID NOT NULL REFERENCES auth_factors(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL,
    verified_at INTEGER,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
