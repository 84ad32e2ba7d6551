-- The order in which a requirement table lists its nutrients (its publisher's order), so a
-- profile reads back as printed instead of alphabetically by code.
ALTER TABLE requirement_values ADD COLUMN position bigint NOT NULL DEFAULT 0;
