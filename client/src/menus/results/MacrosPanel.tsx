// "Macronutrientes": the recipe's protein, fat and carbohydrate as shares of the energy, of the
// grams and of the dry matter, and its fibre.
import { memo, useState } from 'react';
import { energyDistribution, type Composition } from '../../engine';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';

type View = 'distribuicao' | 'gramas' | 'calorias' | 'ms' | 'fibra';
const views: { code: View; label: string }[] = [
  { code: 'distribuicao', label: m('Distribuição calórica') },
  { code: 'gramas', label: m('% em gramas') },
  { code: 'calorias', label: m('% das calorias') },
  { code: 'ms', label: m('Matéria seca') },
  { code: 'fibra', label: m('Fibra') },
];
const macros = [
  { code: 'proteina', label: m('Proteína') },
  { code: 'gordura_total', label: m('Gordura') },
  { code: 'carboidrato', label: m('Carboidrato') },
] as const;

// Memoised: the menu's composition is kept while a nutrient-table "%" is typed.
export const MacrosPanel = memo(function MacrosPanel({ composition }: { composition: Composition }) {
  const engine = useEngine();
  const [view, setView] = useState<View>('distribuicao');
  const distribution = engine.calculate(() => energyDistribution({ composition }))?.result?.percent ?? null;
  const percent = (value: number | undefined) => (value !== undefined ? `${formatNumber(value, 1)}%` : t('sem dado'));
  const lines = (): { label: string; value: string; share?: number }[] => {
    if (view === 'distribuicao' || view === 'calorias') {
      return macros.map((macro) => ({ label: t(macro.label), value: percent(distribution?.[macro.code]), share: distribution?.[macro.code] }));
    }
    if (view === 'gramas') return macros.map((macro) => ({ label: t(macro.label), value: percent(composition.per100gAsFed[macro.code]) }));
    if (view === 'ms') return [...macros.map((macro) => ({ label: t(macro.label), value: percent(composition.dryMatterPercent[macro.code]) })), { label: t('Matéria seca'), value: `${formatNumber(composition.dryMatterGrams, 1)} g` }];
    return [
      { label: t('Fibra (% em gramas)'), value: percent(composition.per100gAsFed.fibra_total) },
      { label: t('Fibra (% da matéria seca)'), value: percent(composition.dryMatterPercent.fibra_total) },
    ];
  };
  return (
    <Card title={t('Macronutrientes')} className="pd-results-macros">
      <div className="pd-results-tools" role="group" aria-label={t('Macronutrientes')}>
        {views.map((option) => (
          <Button key={option.code} aria-pressed={view === option.code} onClick={() => setView(option.code)}>{t(option.label)}</Button>
        ))}
      </div>
      <dl className="pd-results-macro-lines">
        {lines().map((line) => (
          <div key={line.label}>
            <dt>{line.label}</dt>
            <dd>
              {line.value}
              {view === 'distribuicao' && line.share !== undefined ? <span className="pd-results-bar" style={{ width: `${Math.max(0, Math.min(100, line.share))}%` }} aria-hidden="true" /> : null}
            </dd>
          </div>
        ))}
      </dl>
    </Card>
  );
});
