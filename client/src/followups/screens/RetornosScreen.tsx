// "Retornos": the tutors to contact today, with a ready message for each, and the clinic's
// message texts.
import { useState } from 'react';
import { translate as t } from '../../i18n';
import { openWhatsApp, normalizedPhone } from '../../records/tutorMessage';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Badge, type BadgeTone } from '../../ui/Badge';
import { Card } from '../../ui/Card';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { SectionTabs } from '../../ui/SectionTabs';
import { formatDate, todayIso } from '../../ui/format';
import { useAnswer, useRows } from '../../ui/hooks/useRows';
import { errorText } from '../../errors/errorText';
import { followupList, messageOverrides, recordFollowup, type FollowupItem } from '../followupsData';
import {
  defaultPeriod,
  fillMessage,
  followupPeriods,
  followupReasons,
  messagesInUse,
  monthsSince,
  monthsText,
  periodLabel,
  reasonLabels,
  type FollowupReason,
  type ReasonTone,
} from '../messages';
import { MessageTexts } from '../components/MessageTexts';
import { localDayAt, localIsoDay } from '../week';
import '../followups.css';

const badgeTones: Record<ReasonTone, BadgeTone> = { warn: 'warn', teal: 'ok', navy: 'info', neutral: 'neutral' };
const itemKey = (item: FollowupItem) => `${item.patient_id}:${item.reason}`;

function detailOf(item: FollowupItem, today: string): string {
  switch (item.reason) {
    case 'receita':
      return item.detail ? t('Termina em {d}', { d: formatDate(item.detail) }) : formatDate(item.due);
    case 'sem_noticias':
      return t('Última atividade: {d} ({m})', { d: formatDate(item.last_activity), m: monthsText(monthsSince(item.last_activity, today)) });
    case 'retorno':
      return t('Retorno: {d}', { d: formatDate(item.due) });
    case 'renovacao':
      return t('Pedido em {d}', { d: formatDate(item.due) });
    case 'doses':
      return t('O tutor marcou doses em 3 dias ou menos na última semana');
    default:
      return formatDate(item.due);
  }
}

export default function RetornosScreen() {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const [days, setDays] = useState<number>(defaultPeriod);
  const [filter, setFilter] = useState<FollowupReason | null>(null);
  const [handled, setHandled] = useState<ReadonlySet<string>>(new Set());
  const [failures, setFailures] = useState<Record<string, string>>({});
  const [busy, setBusy] = useState<string | null>(null);
  const [sessionTexts, setSessionTexts] = useState<Partial<Record<FollowupReason, string>>>({});
  const list = useRows<FollowupItem>(clinicId ? () => followupList(clinicId, days) : null, [clinicId, days]);
  const overrides = useAnswer(clinicId ? async () => ({ data: await messageOverrides(clinicId), error: null }) : null, [clinicId]);
  if (!clinic || !clinicId) return null;

  const today = todayIso();
  const texts = messagesInUse({ ...(overrides.data ?? {}), ...sessionTexts });
  const items = (list.data ?? []).filter((item) => !handled.has(itemKey(item)));
  const present = followupReasons.filter((reason) => items.some((item) => item.reason === reason));
  const shown = filter ? items.filter((item) => item.reason === filter) : items;
  const isAux = clinic.role === 'auxiliar';

  const record = async (item: FollowupItem, action: 'contatado' | 'adiado') => {
    const key = itemKey(item);
    setBusy(key);
    setFailures(({ [key]: _, ...rest }) => rest);
    try {
      await recordFollowup(clinicId, item.patient_id, item.reason, action, action === 'adiado' ? localIsoDay(localDayAt(new Date(), 30)) : null);
      setHandled((previous) => new Set(previous).add(key));
    } catch (error) {
      setFailures((previous) => ({ ...previous, [key]: errorText(error) }));
    } finally {
      setBusy(null);
    }
  };

  const whatsApp = async (item: FollowupItem) => {
    const message = fillMessage(texts[item.reason], {
      tutorName: item.tutor_name,
      patientName: item.patient_name,
      clinicName: clinic.clinicName,
      detail: item.detail,
      lastActivity: item.last_activity,
      today,
    });
    try {
      await openWhatsApp(item.tutor_phone, message);
    } catch (error) {
      setFailures((previous) => ({ ...previous, [itemKey(item)]: errorText(error) }));
      return;
    }
    if (!isAux) await record(item, 'contatado');
  };

  return (
    <div className="pd-followups">
      <SectionTabs group="agenda" />
      <PageHeader
        title="Retornos"
        subtitle={t('Quem precisa de um contato hoje: receitas acabando, pedidos de renovação pelo app do tutor e pacientes sem voltar.')}
      />
      <div className="pd-followups-toolbar">
        <label>
          {t('Sem retorno há')}{' '}
          <select value={days} onChange={(event) => setDays(Number(event.target.value))}>
            {followupPeriods.map((period) => (
              <option key={period} value={period}>
                {periodLabel(period)}
              </option>
            ))}
          </select>
        </label>
      </div>
      {list.error ? <Alert tone="error">{list.error}</Alert> : null}
      {list.loading && !list.data ? <Loading /> : null}
      <div className="pd-followup-chips" role="group" aria-label={t('Filtrar por motivo')}>
        <button type="button" className="pd-followup-chip" aria-pressed={filter === null} onClick={() => setFilter(null)}>
          {t('Todos')} ({items.length})
        </button>
        {present.map((reason) => (
          <button key={reason} type="button" className="pd-followup-chip" aria-pressed={filter === reason} onClick={() => setFilter(reason)}>
            {t(reasonLabels[reason].label)} ({items.filter((item) => item.reason === reason).length})
          </button>
        ))}
      </div>
      <p className="pd-muted pd-followup-note">
        {t(
          'A lista se monta sozinha. "Retorno marcado": compromisso do paciente na Agenda nos próximos 7 dias. "Pesagem atrasada": paciente acima do peso ideal e sem pesagem há 30 dias. "Filhote que virou adulto": pela data de nascimento e o porte da ficha. "Receita terminando": receitas com dias de tratamento. "Sem retorno": sem cardápio, pesagem, receita ou consulta no prazo escolhido.',
        )}
      </p>
      {!list.loading && shown.length === 0 ? (
        <p className="pd-empty">
          {t('Ninguém na lista agora. Quando uma receita estiver acabando, um tutor pedir renovação ou um paciente passar do prazo sem voltar, ele aparece aqui.')}
        </p>
      ) : null}
      <ul className="pd-followup-list">
        {shown.map((item) => {
          const key = itemKey(item);
          const usable = normalizedPhone(item.tutor_phone) !== null;
          const reason = reasonLabels[item.reason];
          return (
            <li key={key} className="pd-followup-item">
              <div>
                <a href={`#/pacientes/${item.patient_id}`}>{item.patient_name}</a>
                <div className="pd-muted">
                  {item.tutor_name ?? t('Sem tutor')}
                  {item.tutor_phone ? ` · ${item.tutor_phone}` : ''}
                </div>
                <div>
                  <Badge tone={badgeTones[reason.tone]}>{t(reason.label)}</Badge> <span className="pd-muted">{detailOf(item, today)}</span>
                </div>
                {failures[key] ? <Alert tone="error">{failures[key]}</Alert> : null}
              </div>
              <div className="pd-followup-actions">
                <button
                  type="button"
                  className="pd-button pd-button-primary"
                  disabled={!usable || busy === key}
                  title={usable ? undefined : t('Cadastre o WhatsApp do tutor')}
                  onClick={() => void whatsApp(item)}
                >
                  {t('WhatsApp')}
                </button>
                {!isAux ? (
                  <>
                    <button type="button" className="pd-button pd-button-secondary" disabled={busy === key} onClick={() => void record(item, 'contatado')}>
                      {t('Já falei')}
                    </button>
                    <button type="button" className="pd-button pd-button-secondary" disabled={busy === key} onClick={() => void record(item, 'adiado')}>
                      {t('Lembrar em 30 dias')}
                    </button>
                  </>
                ) : null}
              </div>
            </li>
          );
        })}
      </ul>
      <Card title="Mensagens prontas">
        {overrides.error ? <Alert tone="error">{overrides.error}</Alert> : null}
        <MessageTexts
          clinicId={clinicId}
          isAdmin={clinic.role === 'admin'}
          texts={texts}
          onUse={(reason, text) => setSessionTexts((previous) => ({ ...previous, [reason]: text }))}
        />
      </Card>
    </div>
  );
}
