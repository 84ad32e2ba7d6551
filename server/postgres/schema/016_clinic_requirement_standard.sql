-- The requirement table a clinic's new menus start from ("Tabela de exigências padrão"): the
-- publisher and edition that begin a profile's name, as in "FEDIAF 2025 · Cão adulto".
ALTER TABLE clinics ADD COLUMN requirement_standard TEXT NOT NULL DEFAULT 'FEDIAF 2025'
    CONSTRAINT clinics_requirement_standard_check CHECK (length(trim(requirement_standard)) BETWEEN 1 AND 40);
