// Beside the nutrient table: "Copiar % de outro cardápio" (this patient's other menus and the
// templates with saved percentages) and "Anteriores:" (the patient's last prescriptions).
import { useEffect, useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { formatDate } from '../../ui/format';
import { earlierPrescriptions, menusWithPcts, type EarlierPrescription, type MenuWithPcts } from '../menusData';

export function CopyPcts({ clinicId, patientId, menuId, onCopy }: { clinicId: string; patientId: string; menuId: string; onCopy(source: unknown): void }) {
  const [choices, setChoices] = useState<MenuWithPcts[] | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const open = async () => {
    const answer = await menusWithPcts(clinicId, patientId, menuId);
    if (answer.error) return setMessage(errorText(answer.error));
    if ((answer.data ?? []).length === 0) return setMessage(t('Nenhum outro cardápio deste paciente ou modelo tem % salvas.'));
    setMessage(null);
    setChoices(answer.data);
  };
  return (
    <span className="pd-results-copy">
      {choices ? (
        <select
          aria-label={t('Copiar % de outro cardápio')}
          value=""
          onChange={(event) => {
            const source = choices.find((choice) => choice.id === event.target.value);
            if (!source) return;
            onCopy(source.supplement_pcts);
            setChoices(null);
          }}
        >
          <option value="">{t('Copiar % de outro cardápio')}</option>
          {choices.map((choice) => (
            <option key={choice.id} value={choice.id}>{choice.is_template ? t('Modelo: {n}', { n: choice.name }) : choice.name}</option>
          ))}
        </select>
      ) : (
        <Button onClick={() => void open()}>{t('Copiar % de outro cardápio')}</Button>
      )}
      {message ? <span className="pd-muted"> {message}</span> : null}
    </span>
  );
}

export function EarlierPrescriptions({ clinicId, patientId, menuId, onOpen }: { clinicId: string; patientId: string; menuId: string; onOpen(id: string): void }) {
  const [list, setList] = useState<EarlierPrescription[]>([]);
  useEffect(() => {
    let current = true;
    void earlierPrescriptions(clinicId, patientId).then((answer) => { if (current && answer.data) setList(answer.data); });
    return () => { current = false; };
  }, [clinicId, patientId]);
  if (list.length === 0) return null;
  return (
    <p className="pd-results-earlier">
      {t('Anteriores:')}{' '}
      {list.map((entry) => (
        <Button key={entry.id} onClick={() => onOpen(entry.id)}>
          {t('Receituário {d}', { d: formatDate(entry.issued_on) })}{entry.source_menu_id === menuId ? ' •' : ''}
        </Button>
      ))}
    </p>
  );
}
