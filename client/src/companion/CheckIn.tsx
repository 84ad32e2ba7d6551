// The daily check-in: three taps, then the level the server stored decides what follows.
import { useState } from 'react';
import { registrationLevel, streak, type OwnerRegistration } from '../engine/companion';
import type { Species } from '../engine/types';
import { translate as t } from '../i18n';
import { addEntry, registrationsOf } from './companionData';
import { localDay } from './companionModel';
import { reasonText } from './ownerTexts';
import { useOwnerPage } from './ownerContext';

type Choice = [string, string];

export function CheckIn({ onClose }: { onClose: () => void }) {
  const page = useOwnerPage();
  const { token, view, pet, engine } = page;
  const [step, setStep] = useState(1);
  const [energia, setEnergia] = useState('');
  const [apetite, setApetite] = useState('');
  const [busy, setBusy] = useState(false);

  const finish = async (tudoBem: boolean) => {
    setBusy(true);
    const occurredAt = new Date().toISOString();
    const data = { energia, apetite, tudo_bem: tudoBem };
    const registration: OwnerRegistration = { kind: 'checkin', occurred_at: occurredAt, data };
    const species: Species = view.species === 'gato' ? 'gato' : 'cao';
    // The page's own reading goes along; the server stores its own.
    const guess = engine.calculate(() => registrationLevel({ species, registration, earlier: registrationsOf(view.entries) }))?.result;
    try {
      const saved = await addEntry(token, { kind: 'checkin', occurredAt, data, files: [], level: guess?.level ?? 'info' });
      const next = await page.reload();
      onClose();
      if (saved.level === 'alerta') {
        page.showAlert(saved.reasons);
        return;
      }
      const run = engine.calculate(() => streak({ checkinDays: next.checkin_days ?? [], today: localDay(new Date()) }))?.result?.current ?? 1;
      let text = run <= 1 ? t('Feito! Primeiro dia da sequência') : t('Feito! {n} dias seguidos', { n: run });
      if (saved.level === 'atencao') text += ` ${t('A clínica vai ver este check-in primeiro: {why}.', { why: saved.reasons.map(reasonText).join(', ') })}`;
      page.notify(text);
      if (!tudoBem) page.openForm('menu');
    } catch (failure) {
      setBusy(false);
      page.notify(failure instanceof Error ? failure.message : t('Não foi possível registrar agora.'));
    }
  };

  const steps: { question: string; choices: Choice[]; choose: (value: string) => void }[] = [
    {
      question: t('Como está a energia de {pet} hoje?', { pet }),
      choices: [['normal', t('Animado, como sempre')], ['quieto', t('Mais quieto')], ['muito_quieto', t('Muito parado')]],
      choose: (value) => { setEnergia(value); setStep(2); },
    },
    {
      question: t('E o apetite?'),
      choices: [['normal', t('Comeu tudo')], ['comeu_menos', t('Deixou um pouco')], ['nao_comeu', t('Não quis comer')]],
      choose: (value) => { setApetite(value); setStep(3); },
    },
    {
      question: t('Mais alguma coisa diferente?'),
      choices: [['sim', t('Tudo bem hoje')], ['nao', t('Teve algo (vômito, fezes, coceira...)')]],
      choose: (value) => { void finish(value === 'sim'); },
    },
  ];
  const current = steps[step - 1]!;
  return (
    <div className="owner-overlay" role="dialog" aria-modal="true" aria-labelledby="owner-checkin-question">
      <div className="owner-sheet">
        <p className="owner-muted">{t('Passo {n} de 3', { n: step })}</p>
        <h2 id="owner-checkin-question">{current.question}</h2>
        <div className="owner-choices">
          {current.choices.map(([value, label]) => (
            <button key={value} type="button" className="owner-choice" disabled={busy} onClick={() => current.choose(value)}>{label}</button>
          ))}
        </div>
        <button type="button" className="owner-secondary" onClick={onClose}>{t('Fechar')}</button>
      </div>
    </div>
  );
}
