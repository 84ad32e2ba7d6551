// The energy target's part of "Parâmetros": mode, factor with its suggestion, the target and
// the working, and "Calcular pela situação do paciente".
import { activityFactors } from '../../engine';
import { localizeExplanation, markForTranslation as m, translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import type { EnergyMode } from '../menuEditor';
import type { EnergyTarget } from './useEnergyTarget';

const modes: { value: EnergyMode; label: string }[] = [
  { value: 'situacao', label: m('Pela situação do paciente (fórmula específica)') },
  { value: 'legado', label: m('Fator energia × peso (como no sistema antigo)') },
  { value: 'ner', label: m('NER × fator') },
  { value: 'manual', label: m('Digitar a meta') },
];

export function EnergyTargetFields({ energy, species, onNotice }: { energy: EnergyTarget; species: 'cao' | 'gato'; onNotice(notice: string): void }) {
  const engine = useEngine();
  const { mode, target } = energy;
  return (
    <>
      <Field label={t('Como calcular a meta de energia')}>
        <select value={mode} onChange={(event) => energy.switchMode(event.target.value as EnergyMode)}>
          {modes
            .filter((option) => option.value !== 'situacao' || energy.situationApplies)
            .map((option) => (
              <option key={option.value} value={option.value}>
                {t(option.label)}
              </option>
            ))}
        </select>
      </Field>
      {mode === 'legado' || mode === 'ner' ? (
        <Field label={mode === 'legado' ? t('Fator energia (kcal)') : t('Fator (× NER)')}>
          <input inputMode="decimal" value={energy.factorText} onChange={(event) => energy.setFactorText(event.target.value)} />
        </Field>
      ) : null}
      {mode === 'legado' ? (
        <Field label={t('Sugerir fator (tabelas do Prof. Velmo)')}>
          <select
            value=""
            onChange={(event) => {
              if (event.target.value) energy.setFactorText(formatNumber(Number(event.target.value), 2));
            }}
          >
            <option value="">{t('Escolha a idade ou a atividade…')}</option>
            {(engine.calculate(() => activityFactors({ species }))?.result ?? []).map((option) => (
              <option key={option.id} value={option.value}>
                {localizeExplanation(option.label)}
              </option>
            ))}
          </select>
        </Field>
      ) : null}
      <Field label={t('Meta de energia (kcal/dia)')}>
        <input
          inputMode="decimal"
          readOnly={mode !== 'manual'}
          value={mode === 'manual' ? energy.manualText : target !== null ? formatNumber(target, 0) : ''}
          onChange={(event) => energy.setManualText(event.target.value)}
        />
      </Field>
      {energy.working ? (
        <p className="pd-menu-working">
          <strong>{t('Conta da NEM:')}</strong> {energy.working}
        </p>
      ) : null}
      {mode !== 'situacao' ? (
        <Button title={t('Filhote em crescimento, gestante, lactante, gato obeso...')} onClick={() => onNotice(energy.fromSituation())}>
          {t('Calcular pela situação do paciente')}
        </Button>
      ) : null}
    </>
  );
}
