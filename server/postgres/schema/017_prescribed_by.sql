-- Who last saved a prescription's items: the prescriber named on its print. Set by the server.
ALTER TABLE prescriptions ADD COLUMN prescribed_by uuid_text REFERENCES auth_users(id) ON DELETE SET NULL;
