// What the benchmarks that seed a clinic through the data service share: calls with the public
// key, batched inserts, a confirmed veterinarian with a clinic of their own, and the figures.
import { mailLink } from '../tests/support/mail.js';

export const publicKey = 'sb_publishable_pradelo_local_0000000000000000';
export const password = 'Lua1999cao';
const batch = 1000;

export async function call(server, path, { method = 'GET', body, token, prefer } = {}) {
  const response = await fetch(`${server.url}${path}`, {
    method,
    headers: {
      apikey: publicKey,
      'Content-Type': 'application/json',
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
      ...(prefer ? { Prefer: prefer } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text.slice(0, 300)}`);
  return text ? JSON.parse(text) : null;
}

/** Rows written 1,000 at a time, as the server answers at most that many per request. */
export async function insertAll(server, token, table, rows) {
  for (let from = 0; from < rows.length; from += batch) {
    await call(server, `/rest/v1/${table}`, { method: 'POST', body: rows.slice(from, from + batch), token, prefer: 'return=minimal' });
  }
}

/** Signs up and confirms `email`, signs in and creates "Clínica Grande"; answers the token and the clinic. */
export async function veterinarianWithClinic(server, email) {
  await call(server, '/auth/v1/signup', { method: 'POST', body: { email, password } });
  await fetch(mailLink(server, email, 'signup').link, { redirect: 'manual' });
  const session = await call(server, '/auth/v1/token?grant_type=password', { method: 'POST', body: { email, password } });
  const token = session.access_token;
  const clinicId = await call(server, '/rest/v1/rpc/create_clinic', {
    method: 'POST',
    body: { p_clinic_name: 'Clínica Grande', p_full_name: 'Bench', p_crmv: null },
    token,
  });
  return { token, clinicId };
}

/** Rex with a 3-sheet prescription of 30 items (one formula a sheet), as the print benchmarks read it. */
export async function threeSheetPrescription(server, token, clinicId) {
  const row = (values) => ({ id: crypto.randomUUID(), clinic_id: clinicId, ...values });
  const patient = row({ name: 'Rex', species: 'cao' });
  await call(server, '/rest/v1/patients', { method: 'POST', body: patient, token, prefer: 'return=minimal' });
  const formulas = [1, 2, 3].map((n) => ({ title: `Fórmula ${n}`, route: 'oral', vehicle: 'Cápsulas', qsp: '60 doses', dosage: '1 dose 2x ao dia', days: 30, perDay: 2 }));
  const rx = row({ patient_id: patient.id, issued_on: new Date().toISOString().slice(0, 10), formulas });
  await call(server, '/rest/v1/prescriptions', { method: 'POST', body: rx, token, prefer: 'return=minimal' });
  const items = Array.from({ length: 30 }, (_, i) => ({ name: `Ativo ${i + 1}`, quantity: 10 + i, unit: 'mg', formula: (i % 3) + 1, recipe: (i % 3) + 1 }));
  await call(server, '/rest/v1/rpc/save_prescription_items', { method: 'POST', body: { p_prescription_id: rx.id, p_items: items }, token });
  return { patient, rx };
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

export function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
}
