// "Hoje": the pet's mood, the streak, the clinic's message, last week, the check-in, meals,
// doses and vaccines. Every rule is the engine's; this screen shows and sends.
import { useEffect, useState } from 'react';
import { moodAndMeters, streak, weeklyGoal } from '../engine/companion';
import { readPlanData } from '../engine/plans';
import { translate as t } from '../i18n';
import { addEntry, undoEntry, type LinkEntry } from './companionData';
import { cheerKey, localDay, onDay, readFlag, readRxPlan, writeFlag } from './companionModel';
import { appetiteAnswer, dateText, energyAnswer } from './ownerTexts';
import { useOwnerPage } from './ownerContext';
import { PetFigure } from './PetFigure';
import { VaccinesBox } from './VaccinesBox';

const affectionMs = 2200;

function Meter({ label, value }: { label: string; value: number }) {
  return (
    <div className="owner-meter">
      <span>{label}</span>
      <meter min={0} max={1} value={value} aria-label={label} />
    </div>
  );
}

function moodLine(mood: string, asleep: boolean, pet: string): string {
  if (asleep) return t('{pet} está dormindo', { pet });
  if (mood === 'radiante') return t('{pet} está radiante!', { pet });
  if (mood === 'contente') return t('{pet} está contente', { pet });
  return t('{pet} está com saudade de você', { pet });
}

function affectionLines(species: string | undefined, pet: string): string[] {
  if (species === 'gato') return [t('{pet} ronronou', { pet }), t('{pet} adorou o carinho!', { pet }), t('{pet} piscou devagar para você', { pet })];
  return [t('{pet} adorou o carinho!', { pet }), t('{pet} abanou o rabo', { pet }), t('{pet} quer brincar!', { pet }), t('{pet} pediu colo', { pet })];
}

function Mood({ mealsPerDay, mealsGiven, today }: { mealsPerDay: number | null; mealsGiven: number; today: string }) {
  const { view, pet, engine } = useOwnerPage();
  const [affection, setAffection] = useState<string | null>(null);
  useEffect(() => {
    if (!affection) return;
    const timer = setTimeout(() => setAffection(null), affectionMs);
    return () => clearTimeout(timer);
  }, [affection]);
  const now = new Date();
  const answer = engine.calculate(() => moodAndMeters({ checkinDays: view.checkin_days ?? [], today, hour: now.getHours(), mealsPerDay, mealsGiven }));
  if (!answer?.result) return null;
  const mood = answer.result;
  const lines = affectionLines(view.species, pet);
  return (
    <section className="owner-card owner-mood" aria-label={t('Humor')}>
      <button type="button" className="owner-figure" data-mood={mood.mood} onClick={() => setAffection(lines[Math.floor(Math.random() * lines.length)]!)}
        aria-label={t('Fazer carinho em {pet}', { pet })}>
        <PetFigure species={view.species} mood={mood.mood} />
      </button>
      <p className="owner-mood-line">{affection ?? moodLine(mood.mood, mood.asleep, pet)}</p>
      <Meter label={t('Carinho')} value={mood.carinho} />
      {mood.barriga !== null ? <Meter label={t('Barriga')} value={mood.barriga} /> : null}
    </section>
  );
}

function StreakBox({ today }: { today: string }) {
  const { view, pet, engine } = useOwnerPage();
  const days = view.checkin_days ?? [];
  const run = engine.calculate(() => streak({ checkinDays: days, today }))?.result;
  const goal = engine.calculate(() => weeklyGoal({ checkinDays: days, today }))?.result;
  if (!run || !goal) return null;
  const weekday = new Date().getDay();
  const last = goal.lastWeek;
  return (
    <section className="owner-card" aria-label={t('Sequência')}>
      <p className="owner-big">{run.current === 1 ? t('1 dia seguido') : t('{n} dias seguidos', { n: run.current })}</p>
      <p>{run.restDays === 1 ? t('1 dia de folga guardado') : t('{n} dias de folga guardados', { n: run.restDays })}</p>
      {run.yesterdayCoveredByRest ? <p>{t('Ontem ficou sem check-in: usamos um dia de folga e a sequência continua.')}</p> : null}
      {(weekday === 1 || weekday === 2) && last.done > 0 ? (
        last.reached ? (
          <p><strong>{t('Semana passada: meta batida! 🎉')}</strong> {t('{n} check-ins de {pet}. A clínica vê esse cuidado.', { n: last.done, pet })}</p>
        ) : (
          <p><strong>{t('Semana passada: {a} de {b} check-ins', { a: last.done, b: last.goal })}</strong> {t('Esta semana é nova: dá para bater a meta.')}</p>
        )
      ) : null}
    </section>
  );
}

const cheerDays = 14;

function CheerBox() {
  const { token, view, clinic } = useOwnerPage();
  const [thanked, setThanked] = useState(() => readFlag(cheerKey(token)));
  const cheer = view.cheers?.[0];
  if (!cheer || thanked === cheer.id || Date.now() - Date.parse(cheer.at) >= cheerDays * 86_400_000) return null;
  return (
    <section className="owner-card owner-cheer" aria-label={t('Recado da clínica')}>
      <h2>{t('Recado da clínica')}</h2>
      <p>{cheer.message}</p>
      <p className="owner-muted">{t('— {author}, {clinic} · {date}', { author: cheer.author ?? '', clinic, date: dateText(cheer.at) })}</p>
      <button type="button" className="owner-secondary" onClick={() => { writeFlag(cheerKey(token), cheer.id); setThanked(cheer.id); }}>{t('Obrigado!')}</button>
    </section>
  );
}

function CheckinBox({ done }: { done: LinkEntry | undefined }) {
  const { token, pet, openCheckin, reload, notify } = useOwnerPage();
  const [busy, setBusy] = useState(false);
  if (!done) {
    return (
      <button type="button" className="owner-card owner-checkin-start" onClick={openCheckin}>
        <strong>{t('Como {pet} está hoje?', { pet })}</strong>
        <span>{t('3 toques · menos de 10 segundos')}</span>
      </button>
    );
  }
  const data = done.data ?? {};
  const redo = async () => {
    setBusy(true);
    try {
      await undoEntry(token, done.id);
      await reload();
      openCheckin();
    } catch (failure) {
      notify(failure instanceof Error ? failure.message : t('Não foi possível desfazer agora.'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="owner-card" aria-label={t('Check-in de hoje feito')}>
      <h2>{t('Check-in de hoje feito')}</h2>
      <p>{[energyAnswer(data.energia), appetiteAnswer(data.apetite), data.tudo_bem ? t('tudo bem') : t('teve algo diferente')].filter(Boolean).join(' · ')}</p>
      <button type="button" className="owner-secondary" disabled={busy} onClick={redo}>{t('Refazer')}</button>
    </section>
  );
}

interface Slot {
  key: string;
  label: string;
  done: LinkEntry | undefined;
  data: Record<string, unknown>;
}

function SlotsBox({ title, kind, slots, doneText }: { title: string; kind: 'refeicao' | 'dose'; slots: Slot[]; doneText: (left: number) => string }) {
  const { token, reload, notify } = useOwnerPage();
  const [busy, setBusy] = useState(false);
  const given = slots.filter((slot) => slot.done).length;
  const tap = async (slot: Slot) => {
    setBusy(true);
    try {
      if (slot.done) await undoEntry(token, slot.done.id);
      else await addEntry(token, { kind, occurredAt: new Date().toISOString(), data: slot.data, files: [], level: 'info' });
      await reload();
      if (!slot.done) notify(doneText(slots.length - given - 1));
    } catch (failure) {
      notify(failure instanceof Error ? failure.message : t('Não foi possível registrar agora.'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="owner-card" aria-label={title}>
      <h2>{title} <span className="owner-muted">{t('{a} de {b}', { a: given, b: slots.length })}</span></h2>
      <div className="owner-slots">
        {slots.map((slot) => (
          <button key={slot.key} type="button" className="owner-slot" aria-pressed={Boolean(slot.done)} disabled={busy} onClick={() => tap(slot)}>
            {slot.done ? '✓ ' : ''}{slot.label}
          </button>
        ))}
      </div>
    </section>
  );
}

export function TodayTab() {
  const { view, pet, engine } = useOwnerPage();
  const today = localDay(new Date());
  const entries = view.entries ?? [];
  const todays = entries.filter((entry) => onDay(entry.occurred_at, today));
  const checkin = todays.find((entry) => entry.kind === 'checkin');
  const plan = engine.calculate(() => readPlanData({ planData: view.diet_plan ?? null }))?.result ?? null;
  const mealsPerDay = plan ? plan.mealsPerDay : null;
  const meals: Slot[] = Array.from({ length: mealsPerDay ?? 0 }, (_, i) => ({
    key: `m${i + 1}`, label: t('Refeição {n}', { n: i + 1 }), data: { refeicao: i + 1 },
    done: todays.find((entry) => entry.kind === 'refeicao' && entry.data?.refeicao === i + 1),
  }));
  const rx = readRxPlan(view.rx_plan);
  const doses: Slot[] = (rx?.formulas ?? []).flatMap((formula, f) =>
    Array.from({ length: Math.min(24, Math.floor(formula.perDay ?? 0)) }, (_, d) => ({
      key: `f${f + 1}d${d + 1}`,
      label: `${formula.title ?? t('Fórmula {n}', { n: f + 1 })} · ${t('dose {n}', { n: d + 1 })}`,
      data: { formula: f + 1, dose: d + 1 },
      done: todays.find((entry) => entry.kind === 'dose' && entry.data?.formula === f + 1 && entry.data?.dose === d + 1),
    })));
  const mealText = (left: number) => left === 0 ? t('Todas as refeições de hoje dadas. {pet} agradece!', { pet })
    : left === 1 ? t('Anotado! Falta 1 refeição hoje.') : t('Anotado! Faltam {n} refeições hoje.', { n: left });
  const doseText = (left: number) => left === 0 ? t('Todas as doses de hoje dadas.')
    : left === 1 ? t('Anotado! Falta 1 dose hoje.') : t('Anotado! Faltam {n} doses hoje.', { n: left });
  if (!engine.ready) return <p role="status">{engine.loadError ?? t('Abrindo…')}</p>;
  return (
    <div className="owner-tab-body">
      <Mood mealsPerDay={mealsPerDay} mealsGiven={meals.filter((m) => m.done).length} today={today} />
      <StreakBox today={today} />
      <CheerBox />
      <CheckinBox done={checkin} />
      {meals.length ? <SlotsBox title={t('Refeições de hoje')} kind="refeicao" slots={meals} doneText={mealText} /> : null}
      {doses.length ? <SlotsBox title={t('Doses de hoje')} kind="dose" slots={doses} doneText={doseText} /> : null}
      <VaccinesBox today={today} />
    </div>
  );
}
