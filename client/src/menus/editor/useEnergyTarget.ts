// The energy target of the open menu: its mode, factor and typed target, the target each mode
// gives and the working shown under "Conta da NEM:". Every figure is the engine's.
import { useEffect, useMemo, useState } from 'react';
import { legacyFactorEnergy, maintenanceEnergy, nerMultiple, restingEnergy, suggestedLegacyFactor, type PatientInput } from '../../engine';
import { localizeExplanation, translate as t } from '../../i18n';
import type { PagePatient } from '../../patients/patientsData';
import { formatNumber, parseDecimal } from '../../ui/format';
import type { Engine } from '../../ui/hooks/useEngine';
import { energyModeAtOpening, factorAfterSwitch, type EnergyMode } from '../menuEditor';
import type { MenuRow } from '../menusData';

/** "Peso usado": the latest weight, the registered ideal weight, or a goal weight of this menu. */
export type WeightChoice = 'atual' | 'ideal' | 'meta';

export interface EnergyTarget {
  mode: EnergyMode;
  weightChoice: WeightChoice;
  goalText: string;
  /** The registered ideal weight, or null ("Ideal" is then disabled). */
  idealKg: number | null;
  /** The weight the target is computed on, or null without one. */
  weightUsedKg: number | null;
  /** The default factor's source line for the legacy mode's hint. */
  defaultSource: string | null;
  setWeightChoice(choice: WeightChoice): void;
  setGoalText(text: string): void;
  factorText: string;
  factor: number | null;
  manualText: string;
  target: number | null;
  working: string | null;
  situation: ReturnType<typeof maintenanceEnergy> | null;
  situationApplies: boolean;
  switchMode(mode: EnergyMode): void;
  setFactorText(text: string): void;
  setManualText(text: string): void;
  /** "Calcular pela situação do paciente": answers the notice to show. */
  fromSituation(): string;
}

export function useEnergyTarget(engine: Engine, patient: PagePatient, snapshot: PatientInput | null, menu: MenuRow, changed: (notice?: string) => void): EnergyTarget {
  const situation = snapshot ? engine.calculate(() => maintenanceEnergy({ patient: snapshot }), patient.id)?.result ?? null : null;
  const situationApplies = situation !== null && situation.energyFactor === undefined;
  const [mode, setMode] = useState<EnergyMode>(() => energyModeAtOpening({ energyFactor: menu.energy_factor, targetKcal: menu.target_kcal, situationApplies }));
  const defaultFactor = snapshot ? engine.calculate(() => suggestedLegacyFactor({ patient: snapshot }), patient.id)?.result?.factor ?? null : null;
  const [factorText, setFactorText] = useState(() => formatNumber(menu.energy_factor ?? defaultFactor ?? 95, 2));
  const [manualText, setManualText] = useState(() => (menu.target_kcal ? formatNumber(menu.target_kcal, 0) : ''));
  const factor = parseDecimal(factorText);
  const idealKg = patient.ideal_weight_kg !== null && Number(patient.ideal_weight_kg) > 0 ? Number(patient.ideal_weight_kg) : null;
  const [weightChoice, setWeightChoice] = useState<WeightChoice>(() => (menu.weight_basis === 'meta' ? 'meta' : menu.weight_basis === 'ideal' && idealKg !== null ? 'ideal' : 'atual'));
  const [goalText, setGoalText] = useState(() => (menu.weight_basis === 'meta' && menu.weight_used_kg !== null ? formatNumber(Number(menu.weight_used_kg), 2) : ''));
  const goalKg = parseDecimal(goalText);
  // The ideal or goal weight replaces the current one.
  const chosenKg = weightChoice === 'ideal' ? idealKg : weightChoice === 'meta' ? (goalKg !== null && goalKg > 0 ? goalKg : null) : null;
  const weightUsedKg = snapshot ? (chosenKg ?? snapshot.currentWeightKg) : null;
  const suggested = snapshot ? engine.calculate(() => suggestedLegacyFactor({ patient: snapshot }), patient.id)?.result ?? null : null;
  const defaultSource = !suggested
    ? null
    : suggested.fromActivity
      ? t('Fator de atividade do cadastro: {f}.', { f: formatNumber(suggested.factor, 2) })
      : suggested.range && patient.species === 'gato'
        ? patient.condition === 'castrado'
          ? t('Gato castrado: {a} a {b} (Prof. Velmo).', { a: formatNumber(suggested.range[0], 0), b: formatNumber(suggested.range[1], 0) })
          : t('Gato sem castrar: {a} a {b} (Prof. Velmo).', { a: formatNumber(suggested.range[0], 0), b: formatNumber(suggested.range[1], 0) })
        : t('Padrão do antigo: {f}.', { f: formatNumber(suggested.factor, 2) });

  const energy = useMemo((): { target: number | null; working: string | null } => {
    if (mode === 'manual') return { target: parseDecimal(manualText), working: null };
    if (!snapshot) return { target: null, working: null };
    const usedKg = weightUsedKg ?? snapshot.currentWeightKg;
    const w = formatNumber(usedKg, 2);
    if (mode === 'situacao') {
      if (!situation) return { target: null, working: null };
      const k = Math.round(situation.maintenanceKcal);
      const s = localizeExplanation(situation.factorSource);
      return { target: k, working: t('{s} → {k} kcal/dia (peso {w} kg).', { s, k: formatNumber(k, 0), w: formatNumber(situation.weightUsedKg, 2) }) };
    }
    if (factor === null || !(factor > 0)) return { target: null, working: null };
    const f = formatNumber(factor, 2);
    if (mode === 'legado') {
      // A goal weight goes to the engine as the ideal weight, with the ideal basis.
      const weighed = chosenKg !== null ? { ...snapshot, idealWeightKg: chosenKg } : snapshot;
      const legacy = engine.calculate(() => legacyFactorEnergy({ patient: weighed, factor, weightBasis: chosenKg !== null ? 'ideal' : 'atual' }), patient.id)?.result;
      if (!legacy) return { target: null, working: null };
      const k = Math.round(legacy.maintenanceKcal);
      return { target: k, working: t('{f} × {w} kg^{e} = {k} kcal/dia.', { f, w: formatNumber(legacy.weightUsedKg, 2), e: formatNumber(legacy.exponent, 2), k: formatNumber(k, 0) }) };
    }
    const resting = engine.calculate(() => restingEnergy({ weightKg: usedKg }))?.result;
    const k = engine.calculate(() => Math.round(nerMultiple({ weightKg: usedKg, multiplier: factor })))?.result ?? null;
    if (resting === undefined || resting === null || k === null) return { target: null, working: null };
    return { target: k, working: t('NER = 70 × {w} kg^0,75 = {n} kcal; × {f} = {k} kcal/dia.', { w, n: formatNumber(resting, 0), f, k: formatNumber(k, 0) }) };
  }, [mode, manualText, factor, engine.ready, situation?.maintenanceKcal, chosenKg]);

  // Opening in "situacao": the stored target follows the patient's current situation.
  useEffect(() => {
    if (mode !== 'situacao' || !situation || menu.target_kcal === null) return;
    const k = Math.round(situation.maintenanceKcal);
    if (Math.abs(k - menu.target_kcal) < 1) return;
    changed(t('Meta atualizada pela situação atual do paciente: {k} kcal ({s}).', { k: formatNumber(k, 0), s: localizeExplanation(situation.factorSource) }));
  }, [engine.ready]);

  return {
    mode,
    weightChoice,
    goalText,
    idealKg,
    weightUsedKg,
    defaultSource,
    setWeightChoice: (choice) => {
      setWeightChoice(choice);
      changed();
    },
    setGoalText: (text) => {
      setGoalText(text);
      changed();
    },
    factorText,
    factor,
    manualText,
    target: energy.target,
    working: energy.working,
    situation,
    situationApplies,
    switchMode: (next) => {
      const kept = factorAfterSwitch(next, factor, defaultFactor);
      if (kept !== null && kept !== factor) {
        setFactorText(formatNumber(kept, 2));
        // Back to the legacy default: an obese patient with an ideal weight is fed for that weight.
        if (next === 'legado' && patient.condition === 'obeso' && idealKg !== null) setWeightChoice('ideal');
      }
      setMode(next);
      changed();
    },
    setFactorText: (text) => {
      setFactorText(text);
      changed();
    },
    setManualText: (text) => {
      setManualText(text);
      changed();
    },
    fromSituation: () => {
      if (!snapshot || !situation) return t('Registre o peso do paciente para calcular.');
      const k = formatNumber(Math.round(situation.maintenanceKcal), 0);
      const s = localizeExplanation(situation.factorSource);
      changed();
      if (situation.energyFactor !== undefined) {
        setMode('legado');
        setFactorText(formatNumber(situation.energyFactor, 2));
        setWeightChoice(situation.weightBasis === 'ideal' && idealKg !== null ? 'ideal' : 'atual');
        return t('Meta de {k} kcal: {s}.', { k, s });
      }
      setMode('situacao');
      setWeightChoice('atual');
      return t('Meta de {k} kcal pela fórmula: {s}. Fica guardada como NER × {f}.', { k, s, f: formatNumber(situation.factor, 3) });
    },
  };
}
