import { describe, expect, it } from 'vitest';
import { appVersion } from '../version';
import { createReporter, redactPath, redactReportMessage, type ClientErrorReport, type ReportPage } from './report';

const token = 'a3f9'.repeat(10);

describe('report redaction', () => {
  const messages = [
    {
      name: 'quoted patient name and e-mail',
      text: 'Erro ao salvar "Thor" do tutor maria.silva@exemplo.com.br',
      sent: 'Erro ao salvar "…" do tutor …@…',
    },
    {
      name: 'database key values',
      text: 'duplicate key value violates unique constraint "tutors_cpf_key" Key (cpf)=(123.456.789-00) already exists.',
      sent: 'duplicate key value violates unique constraint "…" Key (cpf)=(…) already exists.',
    },
    { name: 'single quotes', text: "column 'Mel' not found", sent: "column '…' not found" },
    { name: 'owner link token', text: `GET /p/${token}/hoje failed`, sent: 'GET /p/…/hoje failed' },
    { name: 'verification code', text: 'abrindo /v/3FA9-12BC-77DE', sent: 'abrindo /v/…' },
    {
      name: 'session tokens in an address',
      text: 'at https://app.test/#access_token=eyJhbGc.x.y&expires_in=3600&refresh_token=r4nd0m&type=recovery',
      sent: 'at https://app.test/#access_token=…&expires_in=3600&refresh_token=…&type=recovery',
    },
    { name: 'quotes longer than 200 characters stay', text: `"${'x'.repeat(201)}"`, sent: `"${'x'.repeat(201)}"` },
    { name: 'plain text untouched', text: 'TypeError: cannot read properties of undefined', sent: 'TypeError: cannot read properties of undefined' },
    { name: 'cut to 2,000 characters', text: 'y'.repeat(2500), sent: 'y'.repeat(2000) },
  ];

  it.each(messages)('$name', ({ text, sent }) => {
    expect(redactReportMessage(text)).toBe(sent);
  });

  const paths = [
    { path: '/pacientes/5f1c2b3a-9d4e-4f6a-8b7c-1d2e3f4a5b6c/cardapios/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D', sent: '/pacientes/:id/cardapios/:id' },
    { path: `/p/${token}`, sent: '/p/…' },
    { path: '/v/3FA912BC77DE', sent: '/v/…' },
    { path: 'access_token=abc.def&type=signup', sent: 'access_token=…&type=signup' },
    { path: `/pacientes?busca=${'z'.repeat(400)}`, sent: `/pacientes?busca=${'z'.repeat(400)}`.slice(0, 300) },
  ];

  it.each(paths)('path $path', ({ path, sent }) => {
    expect(redactPath(path)).toBe(sent);
  });
});

const page: ReportPage = {
  route: () => '/pacientes/5f1c2b3a-9d4e-4f6a-8b7c-1d2e3f4a5b6c',
  userAgent: () => 'Navegador de teste',
  clinicId: () => 'clinica-1',
  view: () => ({ w: 1280, h: 720, dpr: 2 }),
};

function recording() {
  const sent: ClientErrorReport[] = [];
  const report = createReporter((p) => {
    sent.push(p);
  }, page);
  return { sent, report };
}

describe('reportClientError', () => {
  it('fills the report fields', () => {
    const { sent, report } = recording();
    const failure = new TypeError('cannot save "Thor"');
    report('tela', failure, { componentStack: 'in PatientCard' });
    expect(sent).toHaveLength(1);
    const [p] = sent;
    expect(p).toMatchObject({
      kind: 'tela',
      message: 'TypeError: cannot save "…"',
      path: '/pacientes/:id',
      app_version: appVersion,
      user_agent: 'Navegador de teste',
      clinic_id: 'clinica-1',
      extra: { componentStack: 'in PatientCard', w: 1280, h: 720, dpr: 2 },
    });
    // The stack repeats the message, so it is redacted too.
    expect(p?.stack).toContain('TypeError: cannot save "…"');
    expect(p?.stack).not.toContain('Thor');
  });

  const messageCases = [
    { error: 'texto solto', message: 'texto solto', stack: null },
    { error: { code: '23505', message: 'duplicate key' }, message: 'Error: duplicate key', stack: null },
    // The quote redaction leaves nothing readable in a JSON form.
    { error: { code: '23505', details: 'x' }, message: '{"…":"…","…":"…"}', stack: null },
    { error: null, message: 'null', stack: null },
  ];

  it.each(messageCases)('message of $error', ({ error, message, stack }) => {
    const { sent, report } = recording();
    report('promessa', error);
    expect(sent[0]?.message).toBe(message);
    expect(sent[0]?.stack).toBe(stack);
  });

  it('sends the same failure once per page load', () => {
    const { sent, report } = recording();
    for (let i = 0; i < 100; i += 1) report('erro', new Error('boom'));
    report('console', new Error('boom'));
    expect(sent.map((p) => p.kind)).toEqual(['erro', 'console']);
  });

  it('sends at most 30 reports per page load', () => {
    const { sent, report } = recording();
    for (let i = 0; i < 40; i += 1) report('erro', new Error(`falha ${i}`));
    expect(sent).toHaveLength(30);
  });

  it('swallows failures of the sender', async () => {
    const throwing = createReporter(() => {
      throw new Error('no backend');
    }, page);
    const rejecting = createReporter(() => Promise.reject(new Error('offline')), page);
    expect(() => throwing('erro', 'x')).not.toThrow();
    expect(() => rejecting('erro', 'x')).not.toThrow();
    await new Promise((settle) => setTimeout(settle, 0));
  });
});
