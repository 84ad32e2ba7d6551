-- The catalog of stored files: one row per object of a bucket. The bytes live in the data
-- directory under storage/<bucket>/<path>; the row says what they are and who sent them.
CREATE TABLE storage_objects (
    bucket TEXT NOT NULL,
    path TEXT NOT NULL,
    id UUID NOT NULL UNIQUE,
    content_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    -- The signed-in user who sent it; null for an owner's upload through a link.
    owner UUID REFERENCES auth_users(id) ON DELETE SET NULL,
    created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    updated_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
    PRIMARY KEY (bucket, path),
    CONSTRAINT storage_objects_size_check CHECK (size >= 0)
);
