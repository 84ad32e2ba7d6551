-- The clinic's own time zone (an IANA name such as America/Manaus): the follow-up list's
-- "today" and the day of each appointment are the clinic's. Null uses the server's default
-- zone; the server checks a written name against its zone data.
ALTER TABLE clinics ADD COLUMN time_zone TEXT;
