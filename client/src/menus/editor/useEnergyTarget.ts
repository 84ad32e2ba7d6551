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

export interface EnergyTarget {
  mode: EnergyMode;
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

  const energy = useMemo((): { target: number | null; working: string | null } => {
    if (mode === 'manual') return { target: parseDecimal(manualText), working: null };
    if (!snapshot) return { target: null, working: null };
    const w = formatNumber(snapshot.currentWeightKg, 2);
    if (mode === 'situacao') {
      if (!situation) return { target: null, working: null };
      const k = Math.round(situation.maintenanceKcal);
      const s = localizeExplanation(situation.factorSource);
      return { target: k, working: t('{s} → {k} kcal/dia (peso {w} kg).', { s, k: formatNumber(k, 0), w: formatNumber(situation.weightUsedKg, 2) }) };
    }
    if (factor === null || !(factor > 0)) return { target: null, working: null };
    const f = formatNumber(factor, 2);
    if (mode === 'legado') {
      const legacy = engine.calculate(() => legacyFactorEnergy({ patient: snapshot, factor }), patient.id)?.result;
      if (!legacy) return { target: null, working: null };
      const k = Math.round(legacy.maintenanceKcal);
      return { target: k, working: t('{f} × {w} kg^{e} = {k} kcal/dia.', { f, w: formatNumber(legacy.weightUsedKg, 2), e: formatNumber(legacy.exponent, 2), k: formatNumber(k, 0) }) };
    }
    const resting = engine.calculate(() => restingEnergy({ weightKg: snapshot.currentWeightKg }))?.result;
    const k = engine.calculate(() => Math.round(nerMultiple({ weightKg: snapshot.currentWeightKg, multiplier: factor })))?.result ?? null;
    if (resting === undefined || resting === null || k === null) return { target: null, working: null };
    return { target: k, working: t('NER = 70 × {w} kg^0,75 = {n} kcal; × {f} = {k} kcal/dia.', { w, n: formatNumber(resting, 0), f, k: formatNumber(k, 0) }) };
  }, [mode, manualText, factor, engine.ready, situation?.maintenanceKcal]);

  // Opening in "situacao": the stored target follows the patient's current situation.
  useEffect(() => {
    if (mode !== 'situacao' || !situation || menu.target_kcal === null) return;
    const k = Math.round(situation.maintenanceKcal);
    if (Math.abs(k - menu.target_kcal) < 1) return;
    changed(t('Meta atualizada pela situação atual do paciente: {k} kcal ({s}).', { k: formatNumber(k, 0), s: localizeExplanation(situation.factorSource) }));
  }, [engine.ready]);

  return {
    mode,
    factorText,
    factor,
    manualText,
    target: energy.target,
    working: energy.working,
    situation,
    situationApplies,
    switchMode: (next) => {
      const kept = factorAfterSwitch(next, factor, defaultFactor);
      if (kept !== null) setFactorText(formatNumber(kept, 2));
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
        return t('Meta de {k} kcal: {s}.', { k, s });
      }
      setMode('situacao');
      return t('Meta de {k} kcal pela fórmula: {s}. Fica guardada como NER × {f}.', { k, s, f: formatNumber(situation.factor, 3) });
    },
  };
}
