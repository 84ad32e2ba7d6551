// "Evolução" (the week's summary, streak, goal, badges, points) and "Histórico" (the
// registrations by day with their levels), both from the engine's results.
import { badges, pointsAndLevel, streak, weeklyGoal, weeklySummary, type CompanionBadge, type CompanionLevel } from '../engine/companion';
import { translate as t } from '../i18n';
import { localDay } from './companionModel';
import { appetiteAnswer, dateText, energyAnswer, kindLabel } from './ownerTexts';
import { useOwnerPage } from './ownerContext';
import { registrationsOf, type LinkEntry } from './companionData';

function summaryTitle(status: string): string {
  if (status === 'tudo_certo') return t('Tudo certo esta semana');
  if (status === 'sem_registro') return t('Nenhum registro nesta semana');
  if (status === 'alerta') return t('Procure a clínica');
  return t('Fique de olho');
}

function sealLabel(seal: string): string {
  if (seal === 'apetite_normal') return t('Apetite normal');
  if (seal === 'energia_normal') return t('Energia normal');
  return t('Fezes ideais');
}

function badgeLabel(badge: CompanionBadge): string {
  switch (badge) {
    case 'primeiro_checkin': return t('Primeiro check-in');
    case 'primeira_foto': return t('Primeira foto');
    case 'primeiro_peso': return t('Primeiro peso');
    case 'sequencia_7': return t('7 dias seguidos');
    case 'refeicoes_7': return t('7 dias de refeições completas');
    case 'mes_de_cuidado': return t('Um mês de cuidado');
    case 'sequencia_30': return t('30 dias seguidos');
    case 'sequencia_100': return t('100 dias seguidos');
  }
}

function levelLabel(level: CompanionLevel): string {
  if (level === 'iniciante') return t('Iniciante');
  if (level === 'dedicado') return t('Dedicado');
  if (level === 'exemplar') return t('Exemplar');
  return t('Lendário');
}

export function EvolutionTab() {
  const { view, engine } = useOwnerPage();
  const today = localDay(new Date());
  const days = view.checkin_days ?? [];
  const counts = view.counts ?? {};
  const summary = engine.calculate(() => weeklySummary({ now: new Date().toISOString(), registrations: registrationsOf(view.entries) }))?.result;
  const run = engine.calculate(() => streak({ checkinDays: days, today }))?.result;
  const goal = engine.calculate(() => weeklyGoal({ checkinDays: days, today }))?.result;
  const mealsPerDay = (view.diet_plan as { mealsPerDay?: unknown } | null)?.mealsPerDay;
  const fullMealDays = typeof mealsPerDay === 'number' && mealsPerDay > 0 ? (view.meal_days ?? []).filter((d) => d.n >= mealsPerDay).length : 0;
  const earned = engine.calculate(() => badges({
    checkinDayCount: days.length, photos: counts.foto ?? 0, weights: counts.peso ?? 0, bestStreak: run?.best ?? 0, fullMealDays,
  }))?.result ?? [];
  const points = engine.calculate(() => pointsAndLevel({
    checkins: counts.checkin ?? 0, meals: counts.refeicao ?? 0, photos: counts.foto ?? 0, weights: counts.peso ?? 0, exams: counts.exame ?? 0,
  }))?.result;
  if (!summary || !run || !goal || !points) return <p role="status">{engine.loadError ?? t('Abrindo…')}</p>;
  return (
    <div className="owner-tab-body">
      <section className="owner-card" aria-labelledby="owner-week-title" data-status={summary.status}>
        <h2 id="owner-week-title">{summaryTitle(summary.status)}</h2>
        {summary.seals.length ? <ul className="owner-tags">{summary.seals.map((seal) => <li key={seal}>{sealLabel(seal)}</li>)}</ul> : null}
      </section>
      <section className="owner-card" aria-label={t('Sequência')}>
        <p className="owner-big">{run.current === 1 ? t('1 dia seguido') : t('{n} dias seguidos', { n: run.current })}</p>
        <p>{t('Melhor sequência: {n}', { n: run.best })}</p>
        <p>{t('Meta da semana: {a} de {b} check-ins', { a: goal.done, b: goal.goal })}</p>
      </section>
      <section className="owner-card" aria-labelledby="owner-points-title">
        <h2 id="owner-points-title">{t('{n} pontos · {level}', { n: points.points, level: levelLabel(points.level) })}</h2>
        <meter min={0} max={1} value={points.progress} aria-label={t('Progresso no nível')} />
        {points.nextLevel && points.pointsToNext !== null
          ? <p>{t('Faltam {n} pontos para {level}', { n: points.pointsToNext, level: levelLabel(points.nextLevel) })}</p> : null}
        {earned.length ? <ul className="owner-tags">{earned.map((badge) => <li key={badge}>{badgeLabel(badge)}</li>)}</ul> : null}
      </section>
    </div>
  );
}

function entryLine(entry: LinkEntry): string {
  const data = entry.data ?? {};
  if (entry.kind === 'checkin') return [energyAnswer(data.energia), appetiteAnswer(data.apetite)].filter(Boolean).join(' · ');
  if (entry.kind === 'vomito') return t('{n} vez(es)', { n: Number(data.vezes ?? 1) });
  if (entry.kind === 'peso' && typeof data.kg === 'number') return `${String(data.kg).replace('.', ',')} kg`;
  return typeof data.nota === 'string' ? data.nota : '';
}

export function HistoryTab() {
  const { view } = useOwnerPage();
  const entries = view.entries ?? [];
  if (!entries.length) return <div className="owner-tab-body"><p className="owner-card">{t('Nenhum registro ainda.')}</p></div>;
  const byDay = new Map<string, LinkEntry[]>();
  for (const entry of entries) {
    const day = localDay(new Date(entry.occurred_at));
    byDay.set(day, [...(byDay.get(day) ?? []), entry]);
  }
  return (
    <div className="owner-tab-body">
      {[...byDay].map(([day, list]) => (
        <section key={day} className="owner-card" aria-label={dateText(day)}>
          <h2>{dateText(day)}</h2>
          <ul className="owner-list">
            {list.map((entry) => (
              <li key={entry.id} data-level={entry.level}>
                <strong>{kindLabel(entry.kind)}</strong>{' '}
                <span className="owner-muted">{new Date(entry.occurred_at).toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' })}</span>
                {entry.level !== 'info' ? <span className="owner-level"> {entry.level === 'alerta' ? t('Alerta') : t('Atenção')}</span> : null}
                {entryLine(entry) ? <span> · {entryLine(entry)}</span> : null}
              </li>
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}
