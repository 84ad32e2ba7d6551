// "Contrato de uso do Pradelo": the contract, the user's data and the acceptance, once per
// version of the contract.
import { useEffect, useState, type ChangeEvent } from 'react';
import { documentCheck } from '../../engine';
import { language, translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { AuthLayout } from '../../session/screens/AuthLayout';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { useEngine } from '../../ui/hooks/useEngine';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { acceptedCurrentTerms, acceptTerms, profileContacts, sha256Hex } from '../accountData';
import { contractText } from '../terms/contractText';
import { brazilianStates, termsCountries, termsProblem, type TermsForm } from '../termsForm';
import './account.css';

const blank = (text: string) => (text.trim() ? text.trim() : null);

export function TermsScreen({ onAccepted }: { onAccepted: () => void }) {
  const { session, clinic, signOut } = useSession();
  const engine = useEngine();
  const text = contractText(language());
  const [form, setForm] = useState<TermsForm>({
    country: language() === 'es' ? '' : 'BR',
    fullName: '',
    document: '',
    crmv: '',
    phone: '',
    cep: '',
    address: '',
    city: '',
    state: '',
    accepted: false,
  });
  const userId = session?.user.id ?? null;

  useEffect(() => {
    if (!userId) return;
    let current = true;
    profileContacts(userId).then(
      (contacts) => current && setForm((previous) => ({ ...previous, crmv: previous.crmv || contacts.crmv, phone: previous.phone || contacts.phone })),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [userId]);

  const documentValid = (document: string) => engine.calculate(() => documentCheck(document))?.result?.valid === true;
  const brazil = form.country === 'BR';
  const submit = useSubmit(
    async () => {
      await acceptTerms({
        textSha256: await sha256Hex(text),
        clinicId: clinic?.clinicId ?? null,
        fullName: form.fullName.trim(),
        document: form.document.trim(),
        crmv: blank(form.crmv),
        phone: form.phone.trim(),
        cep: blank(form.cep),
        address: form.address.trim(),
        city: form.city.trim(),
        state: form.state.trim(),
        country: form.country,
      });
      // Read again, so the copy kept for offline use holds the acceptance too.
      if (userId) await acceptedCurrentTerms(userId).catch(() => undefined);
      onAccepted();
    },
    {
      check: () => {
        const problem = termsProblem(form, documentValid);
        return problem ? t(problem) : null;
      },
    },
  );

  const bind = (key: Exclude<keyof TermsForm, 'accepted'>) => ({
    value: form[key],
    onChange: (event: ChangeEvent<HTMLInputElement | HTMLSelectElement>) => setForm({ ...form, [key]: event.target.value }),
  });

  return (
    <AuthLayout title="Contrato de uso do Pradelo">
      <p>{t('Antes de continuar, leia o contrato e preencha os seus dados. Você só faz isso uma vez (ou quando o contrato mudar).')}</p>
      <div className="terms-text" tabIndex={0} role="document" aria-label={t('Contrato de uso do Pradelo')}>
        {text}
      </div>
      <form className="terms-form" onSubmit={(event) => void submit.onSubmit(event)} noValidate>
        <h2>{t('Seus dados')}</h2>
        <Field label="País" help={null}>
          <select {...bind('country')}>
            <option value="">—</option>
            {termsCountries.map((country) => (
              <option key={country.code} value={country.code}>
                {t(country.name)}
              </option>
            ))}
          </select>
        </Field>
        <Field label="Nome completo ou razão social" help={null}>
          <input {...bind('fullName')} autoComplete="name" />
        </Field>
        <Field label={brazil ? 'CPF ou CNPJ' : 'Documento (RUC, RUT, NIT, RFC…)'} help={null}>
          <input {...bind('document')} inputMode={brazil ? 'numeric' : undefined} />
        </Field>
        <Field label="Registro profissional (CRMV, CRF...)" help={null}>
          <input {...bind('crmv')} />
        </Field>
        <Field label="Telefone / WhatsApp" help={null}>
          <input {...bind('phone')} type="tel" autoComplete="tel" />
        </Field>
        <Field label={brazil ? 'CEP' : 'Código postal'} help={null}>
          <input {...bind('cep')} inputMode={brazil ? 'numeric' : undefined} autoComplete="postal-code" />
        </Field>
        <Field label="Endereço (rua, número e complemento)" help={null}>
          <input {...bind('address')} autoComplete="street-address" />
        </Field>
        <Field label="Cidade" help={null}>
          <input {...bind('city')} autoComplete="address-level2" />
        </Field>
        <Field label={brazil ? 'Estado (UF)' : 'Estado / região'} help={null}>
          {brazil ? (
            <select {...bind('state')}>
              <option value="">—</option>
              {brazilianStates.map((state) => (
                <option key={state} value={state}>
                  {state}
                </option>
              ))}
            </select>
          ) : (
            <input {...bind('state')} autoComplete="address-level1" />
          )}
        </Field>
        <label className="terms-accept">
          <input type="checkbox" checked={form.accepted} onChange={(event) => setForm({ ...form, accepted: event.target.checked })} />
          <span>{t('Li e aceito o contrato de uso do Pradelo, inclusive o uso dos meus dados para comunicações e ofertas do grupo (cláusula 7.7).')}</span>
        </label>
        <p className="auth-note">{t('Entrou como {email}. O aceite fica registrado com a data e o aparelho.', { email: session?.user.email ?? '' })}</p>
        {submit.errorAlert}
        <Button type="submit" variant="primary" busy={submit.busy} disabled={!engine.ready}>
          {t('Aceitar e continuar')}
        </Button>
        <p className="auth-links">
          <button type="button" onClick={() => void signOut()}>
            {t('Sair')}
          </button>
        </p>
      </form>
    </AuthLayout>
  );
}
