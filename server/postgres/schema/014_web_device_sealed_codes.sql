-- A confirmation code travels to the mailer sealed with the install's key; the sealed copy is
-- cleared as soon as the message is handed over, leaving only the code's HMAC.
ALTER TABLE web_device_codes ADD COLUMN code_sealed TEXT;
