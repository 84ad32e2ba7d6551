// The pet's vaccines on the owner's page: the status of each line, one put forward, and the
// applications the owner adds or removes (the server repeats every check).
import { useState, type FormEvent } from 'react';
import { defaultVaccineDue, vaccineCatalog, vaccineStatus } from '../engine/vaccines';
import { translate as t } from '../i18n';
import { addVaccine, removeVaccine } from './companionData';
import { dateText } from './ownerTexts';
import { useOwnerPage } from './ownerContext';

function vaccineCheck(vaccine: string, otherName: string, appliedOn: string, nextDueOn: string, today: string): string | null {
  if (vaccine === 'outra' && !otherName.trim()) return t('Escreva o nome da vacina.');
  if (!appliedOn) return t('Informe a data da aplicação.');
  if (appliedOn > today) return t('A data da aplicação não pode estar no futuro.');
  if (nextDueOn && nextDueOn < appliedOn) return t('A próxima dose não pode ser antes da aplicação.');
  return null;
}

function AddVaccine({ today, onDone }: { today: string; onDone: () => void }) {
  const { token, view, engine, reload, notify } = useOwnerPage();
  const catalog = (engine.calculate(() => vaccineCatalog())?.result ?? []).filter((v) => v.code === 'outra' || v.species.includes(view.species === 'gato' ? 'gato' : 'cao'));
  const [vaccine, setVaccine] = useState(catalog[0]?.code ?? 'outra');
  const [otherName, setOtherName] = useState('');
  const [appliedOn, setAppliedOn] = useState(today);
  const [nextDueOn, setNextDueOn] = useState('');
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const check = vaccineCheck(vaccine, otherName, appliedOn, nextDueOn, today);
    setProblem(check);
    if (check) return;
    setBusy(true);
    try {
      const due = nextDueOn || engine.calculate(() => defaultVaccineDue({ appliedOn }))?.result || null;
      await addVaccine(token, { vaccine, otherName: vaccine === 'outra' ? otherName.trim() : null, appliedOn, nextDueOn: due });
      await reload();
      onDone();
    } catch (failure) {
      notify(failure instanceof Error ? failure.message : t('Não foi possível registrar agora.'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <form className="owner-form" onSubmit={submit} noValidate>
      <label>{t('Vacina')}
        <select value={vaccine} onChange={(e) => setVaccine(e.target.value as typeof vaccine)}>
          {catalog.map((v) => <option key={v.code} value={v.code}>{v.code === 'outra' ? t('Outra') : t(v.name)}</option>)}
        </select>
      </label>
      {vaccine === 'outra' ? <label>{t('Nome da vacina')}<input value={otherName} maxLength={80} onChange={(e) => setOtherName(e.target.value)} /></label> : null}
      <label>{t('Data da aplicação')}<input type="date" value={appliedOn} max={today} onChange={(e) => setAppliedOn(e.target.value)} /></label>
      <label>{t('Próxima dose (opcional)')}<input type="date" value={nextDueOn} onChange={(e) => setNextDueOn(e.target.value)} /></label>
      {problem ? <p className="owner-problem" role="alert">{problem}</p> : null}
      <button type="submit" className="owner-primary" disabled={busy}>{t('Salvar vacina')}</button>
    </form>
  );
}

export function VaccinesBox({ today }: { today: string }) {
  const { token, view, engine, reload, notify } = useOwnerPage();
  const [adding, setAdding] = useState(false);
  const vaccines = view.vaccines ?? [];
  const status = engine.calculate(() => vaccineStatus({ patientId: 'tutor', applications: vaccines, today }))?.result;
  const catalog = engine.calculate(() => vaccineCatalog())?.result ?? [];
  const nameOf = (code: string) => {
    if (code === 'outra') return vaccines.find((v) => v.vaccine === 'outra')?.other_name ?? t('Outra');
    const found = catalog.find((v) => v.code === code);
    return found ? t(found.name) : code;
  };
  const remove = async (id: string) => {
    try {
      await removeVaccine(token, id);
      await reload();
    } catch (failure) {
      notify(failure instanceof Error ? failure.message : t('Não foi possível desfazer agora.'));
    }
  };
  return (
    <section className="owner-card" aria-labelledby="owner-vaccines-title">
      <h2 id="owner-vaccines-title">{t('Vacinas')}</h2>
      {status && status.lines.length ? (
        <ul className="owner-list">
          {status.lines.map((line) => (
            <li key={line.vaccine} className={line.vaccine === status.highlighted ? 'owner-highlight' : undefined}>
              <strong>{nameOf(line.vaccine)}</strong> · {t(line.statusLabel)} · {t('vence em {d}', { d: dateText(line.dueOn) })}
            </li>
          ))}
        </ul>
      ) : <p className="owner-muted">{t('Nenhuma vacina registrada.')}</p>}
      {vaccines.filter((v) => v.source === 'tutor').map((v) => (
        <p key={v.id} className="owner-row">
          <span>{v.vaccine === 'outra' ? v.other_name : nameOf(v.vaccine)} · {dateText(v.applied_on)}</span>
          <button type="button" className="owner-link-button" onClick={() => remove(v.id)}>{t('Remover')}</button>
        </p>
      ))}
      {adding ? <AddVaccine today={today} onDone={() => setAdding(false)} /> : (
        <button type="button" className="owner-secondary" onClick={() => setAdding(true)}>{t('Adicionar vacina')}</button>
      )}
    </section>
  );
}
