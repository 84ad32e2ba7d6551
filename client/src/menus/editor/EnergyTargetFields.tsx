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

export function EnergyTargetFields({ energy, species, hasWeight, onNotice }: { energy: EnergyTarget; species: 'cao' | 'gato'; hasWeight: boolean; onNotice(notice: string): void }) {
  const engine = useEngine();
  const { mode, target } = energy;
  const exponent = species === 'gato' ? '0,67' : '0,75';
  const factorHint =
    mode === 'legado'
      ? [t('Meta = fator × peso^{e}.', { e: exponent }), energy.defaultSource].filter(Boolean).join(' ')
      : t('Meta = 70 × peso^0,75 × fator.');
  const targetHint = !hasWeight && mode !== 'manual'
    ? t('O paciente não tem peso registrado, então a meta não é calculada. Registre o peso na ficha do paciente (quadro "Peso" → "Registrar") ou escolha "Digitar a meta".')
    : mode === 'manual'
      ? t('Digite a meta.')
      : mode === 'situacao'
        ? t('Calculada pela situação atual do paciente (idade, peso, gestação, lactação).')
        : t('Calculada; mude o fator ou o peso para ajustar.');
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
        <fieldset className="pd-menu-weight">
          <legend>{t('Peso usado')}</legend>
          <label>
            <input type="radio" name="pd-peso-usado" checked={energy.weightChoice === 'atual'} onChange={() => energy.setWeightChoice('atual')} /> {t('Atual')}
          </label>
          <label>
            <input type="radio" name="pd-peso-usado" disabled={energy.idealKg === null} checked={energy.weightChoice === 'ideal'} onChange={() => energy.setWeightChoice('ideal')} /> {t('Ideal')}
            {energy.idealKg === null ? ` (${t('não informado')})` : ''}
          </label>
          <label>
            <input type="radio" name="pd-peso-usado" checked={energy.weightChoice === 'meta'} onChange={() => energy.setWeightChoice('meta')} /> {t('Outro (peso-meta)')}
          </label>
          {energy.weightChoice === 'meta' ? (
            <Field label={t('Peso-meta (kg)')} hint={t('Só deste cardápio: não muda o peso nem o peso ideal do cadastro.')}>
              <input inputMode="decimal" value={energy.goalText} onChange={(event) => energy.setGoalText(event.target.value)} />
            </Field>
          ) : null}
        </fieldset>
      ) : null}
      {mode === 'legado' || mode === 'ner' ? (
        <Field label={mode === 'legado' ? t('Fator energia (kcal)') : t('Fator (× NER)')} hint={factorHint}>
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
      <Field label={t('Meta de energia (kcal/dia)')} hint={targetHint}>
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
