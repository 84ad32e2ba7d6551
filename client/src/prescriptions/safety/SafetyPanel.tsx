// The prescription's safety checks below its items: the patient's conditions and drugs (written
// to the patient at once), contraindications, interactions and dose caps, and the total daily
// intake of diet plus prescription. The saved prescription shows the server's checks; unsaved
// edits the browser engine's. They advise and never block saving or printing.
import { useEffect, useMemo, useState } from 'react';
import { checkedItems, doseCaps, prescriptionAlerts, totalIntake, type SafetyItem } from '../../engine/safety';
import type { Species } from '../../engine/types';
import { errorText } from '../../errors/errorText';
import { language, translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Card } from '../../ui/Card';
import type { Engine } from '../../ui/hooks/useEngine';
import { quantityOf, type Item } from '../prescriptionModel';
import {
  loadPatientSafety, loadSafetyRules, publishRule, savePatientSafety, serverSafety,
  type PatientSafety, type SafetyRules, type ServerSafety,
} from '../prescriptionsData';
import { IntakePanel } from './IntakePanel';
import { SafetyResultView } from './SafetyResultView';
import { orderedResults } from './safetyView';
import { SafetyChips } from './SafetyChips';
import './safety.css';

export interface SafetyPanelProps {
  clinicId: string;
  patientId: string;
  rxId: string;
  species: string;
  items: readonly Item[];
  doseWeightKg: number | null;
  /** The editor holds changes not saved yet. */
  dirty: boolean;
  /** Changes identity on every save, so the server's checks are read again. */
  saved: unknown;
  engine: Engine;
  readOnly: boolean;
}

export function SafetyPanel(props: SafetyPanelProps) {
  const { clinicId, patientId, rxId, engine } = props;
  const [rules, setRules] = useState<SafetyRules | null>(null);
  const [rulesError, setRulesError] = useState<string | null>(null);
  const [rulesTick, setRulesTick] = useState(0);
  const [patient, setPatient] = useState<PatientSafety | null>(null);
  const [patientError, setPatientError] = useState<string | null>(null);
  const [server, setServer] = useState<ServerSafety | null>(null);
  const [writeError, setWriteError] = useState<string | null>(null);
  // The server checks the stored patient: it is asked again only once a list change is written,
  // and while one is on its way the browser's checks show.
  const [writing, setWriting] = useState(0);
  const [written, setWritten] = useState(0);

  useEffect(() => {
    let current = true;
    loadSafetyRules().then(
      (loaded) => { if (current) { setRules(loaded); setRulesError(null); } },
      (failure: unknown) => { if (current) setRulesError(errorText(failure)); },
    );
    return () => { current = false; };
  }, [rulesTick]);

  useEffect(() => {
    let current = true;
    void loadPatientSafety(clinicId, patientId, rxId).then((answer) => {
      if (!current) return;
      if (answer.error) setPatientError(errorText(answer.error));
      else setPatient(answer.data);
    });
    return () => { current = false; };
  }, [clinicId, patientId, rxId]);

  const patientRead = patient !== null;
  useEffect(() => {
    if (!patientRead) return;
    let current = true;
    void serverSafety(rxId).then((answer) => {
      if (current) setServer(answer.data);
    });
    return () => { current = false; };
  }, [rxId, props.saved, patientRead, written, rulesTick]);

  const species: Species = props.species === 'gato' ? 'gato' : 'cao';
  const items: SafetyItem[] = useMemo(
    () => props.items.map((item) => ({ name: item.name, catalog: item.nutraceuticalId !== null, freeText: item.freeText, quantity: quantityOf(item.quantity), unit: item.unit })),
    [props.items],
  );
  const local = engine.calculate(() => {
    if (!rules || !patient) return null;
    return {
      checked: checkedItems({ items }),
      alerts: prescriptionAlerts({ species, conditions: patient.conditions, drugs: patient.drugs, items, rules: rules.alerts }),
      caps: doseCaps({ species, weightKg: props.doseWeightKg, items, caps: rules.caps }),
      intake: totalIntake({ dietSnapshot: patient.dietSnapshot, items }),
    };
  });
  // The saved prescription is what prints: its checks come from the server once it answered.
  const shown = !props.dirty && writing === 0 && server ? server : (local?.result ?? null);

  const changeLists = async (next: { conditions: string[]; drugs: string[] }) => {
    if (!patient) return;
    const previous = patient;
    setPatient({ ...patient, ...next });
    setWriteError(null);
    setWriting((count) => count + 1);
    try {
      await savePatientSafety(clinicId, patientId, { nutra_conditions: next.conditions, drugs: next.drugs });
    } catch (failure) {
      setPatient(previous);
      setWriteError(errorText(failure));
    } finally {
      setWriting((count) => count - 1);
      setWritten((count) => count + 1);
    }
  };

  const publish = async (kind: 'alerta' | 'teto', id: string) => {
    setWriteError(null);
    try {
      await publishRule(kind, id);
    } catch (failure) {
      setWriteError(errorText(failure));
    }
    setRulesTick((tick) => tick + 1);
  };

  const spanish = language() === 'es';
  const nameOf = (list: SafetyRules['conditions'], code: string) => {
    const row = list.find((entry) => entry.code === code);
    return row ? (spanish && row.name_es ? row.name_es : row.name) : code;
  };
  const results = shown ? orderedResults(shown.alerts, shown.caps) : [];
  const notChecked = shown?.checked.notChecked ?? 0;
  const anyItem = items.some((item) => !item.freeText && item.name.trim());

  return (
    <>
      <Card title="Contraindicações e interações" className="pd-safety">
        {rulesError ? <Alert tone="error">{rulesError}</Alert> : null}
        {patientError ? <Alert tone="error">{patientError}</Alert> : null}
        {writeError ? <Alert tone="error">{writeError}</Alert> : null}
        {!rules && !rulesError ? <p role="status">{t('Carregando…')}</p> : null}
        <p className="pd-muted">{t('Marque as condições do paciente e os fármacos que ele já usa. Ficam guardados na ficha e valem para as próximas receitas.')}</p>
        {rules && patient ? (
          <div className="pd-safety-lists">
            <SafetyChips
              label="Condições do paciente" placeholder="Adicionar condição…" options={rules.conditions} chosen={patient.conditions}
              nameOf={(code) => nameOf(rules.conditions, code)} readOnly={props.readOnly}
              onChange={(conditions) => void changeLists({ conditions, drugs: patient.drugs })}
            />
            <SafetyChips
              label="Fármacos em uso" placeholder="Adicionar fármaco…" options={rules.drugs} chosen={patient.drugs}
              nameOf={(code) => nameOf(rules.drugs, code)} readOnly={props.readOnly}
              onChange={(drugs) => void changeLists({ conditions: patient.conditions, drugs })}
            />
          </div>
        ) : null}
        {notChecked > 0 ? (
          <p className="pd-muted">
            <strong>{notChecked === 1 ? t('1 item não conferido.') : t('{n} itens não conferidos.', { n: notChecked })}</strong>{' '}
            {t('Os itens vindos do cardápio e os itens livres não são do catálogo: contraindicações, interações e limites de dose não são avaliados neles.')}
          </p>
        ) : null}
        {shown && anyItem && results.length === 0 ? (
          <p className="pd-safety-none">
            {notChecked > 0
              ? t('Nenhuma contraindicação, interação ou dose acima do limite nos nutracêuticos do catálogo desta receita.')
              : t('Nenhuma contraindicação, interação ou dose acima do limite para os nutracêuticos desta receita.')}
          </p>
        ) : null}
        {results.length > 0 ? (
          <ul className="pd-safety-results">
            {results.map((result, index) => (
              <SafetyResultView
                key={index}
                result={result}
                rules={rules}
                reviewer={rules?.reviewer ?? false}
                matchedName={(code, target) => (rules ? nameOf(target === 'farmaco' ? rules.drugs : rules.conditions, code) : code)}
                onPublish={publish}
              />
            ))}
          </ul>
        ) : null}
        <p className="pd-muted pd-safety-foot">{t('Apoio à decisão clínica: os alertas não bloqueiam a receita. A conduta é sempre do médico-veterinário ou zootecnista responsável.')}</p>
      </Card>
      {shown?.intake ? <IntakePanel intake={shown.intake} /> : null}
    </>
  );
}
