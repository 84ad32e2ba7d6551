-- What each shipped row held when it was last loaded: a later shipment changes only the columns
-- that still hold those values, so an editor's correction is never undone at start-up.
ALTER TABLE seed_rows ADD COLUMN shipped JSONB;

-- A column where an editor's value and a new shipment disagree: the editor's value was kept.
CREATE TABLE seed_conflicts (
    table_name TEXT NOT NULL,
    row_key TEXT NOT NULL,
    column_name TEXT NOT NULL,
    shipped_value JSONB,
    kept_value JSONB,
    seen_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    PRIMARY KEY (table_name, row_key, column_name)
);
