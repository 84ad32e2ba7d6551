// The message of each reason, editable: admins save it for the clinic, others use it for this visit.
import { useState } from 'react';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { saveMessageOverrides } from '../followupsData';
import { defaultMessages, followupReasons, messageMaxLength, overridesToStore, reasonLabels, type FollowupReason } from '../messages';

export interface MessageTextsProps {
  clinicId: string;
  isAdmin: boolean;
  texts: Record<FollowupReason, string>;
  onUse(reason: FollowupReason, text: string): void;
}

export function MessageTexts({ clinicId, isAdmin, texts, onUse }: MessageTextsProps) {
  const [editing, setEditing] = useState<FollowupReason | null>(null);
  const [draft, setDraft] = useState('');

  const save = useSubmit(async () => {
    if (!editing) return;
    const text = draft.trim() || t(defaultMessages[editing]);
    if (isAdmin) await saveMessageOverrides(clinicId, overridesToStore({ ...texts, [editing]: text }));
    onUse(editing, text);
    setEditing(null);
  });

  return (
    <div className="pd-followup-messages">
      <p className="pd-muted">
        {t(
          'Use {tutor}, {pet}, {clinica}, {meses} e {fim}; o programa troca pelos dados de cada paciente. A mensagem abre no WhatsApp da clínica para você revisar antes de enviar.',
        )}
      </p>
      {followupReasons.map((reason) => (
        <div key={reason} className="pd-followup-message">
          <strong>{t(reasonLabels[reason].label)}</strong>
          {editing === reason ? (
            <form onSubmit={save.onSubmit}>
              <textarea
                aria-label={t(reasonLabels[reason].label)}
                value={draft}
                maxLength={messageMaxLength}
                onChange={(event) => setDraft(event.target.value)}
              />
              <div className="pd-followup-actions">
                <Button type="submit" variant="primary" busy={save.busy}>
                  {isAdmin ? t('Salvar para a clínica') : t('Usar nesta sessão')}
                </Button>
                <Button onClick={() => setEditing(null)}>{t('Cancelar')}</Button>
                <Button onClick={() => setDraft(t(defaultMessages[reason]))}>{t('Voltar ao padrão')}</Button>
              </div>
              {save.errorAlert}
            </form>
          ) : (
            <>
              <p>{texts[reason]}</p>
              <Button
                onClick={() => {
                  setEditing(reason);
                  setDraft(texts[reason]);
                }}
              >
                {t('Editar')}
              </Button>
            </>
          )}
        </div>
      ))}
    </div>
  );
}
