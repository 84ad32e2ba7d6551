-- Where each shipped catalog fact comes from (work, edition, page or table, or address and the
-- date it was read); shown under the notes. Clinic rows may leave it empty.
ALTER TABLE nutraceuticals ADD COLUMN source TEXT;
ALTER TABLE pathology_nutraceuticals ADD COLUMN source TEXT;
