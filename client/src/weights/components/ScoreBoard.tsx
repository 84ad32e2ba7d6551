import type { MouseEvent } from 'react';
import { idealWeightFromScore, type Species } from '../../engine';
import { translate as t } from '../../i18n';
import { openExternal } from '../../platform/external';
import { wsavaGuidelinesUrl } from '../../settings';
import { useEngine } from '../../ui/hooks/useEngine';
import { chartLinks, scoreDescriptions, scoreGroups, scorePicture } from '../bodyCondition';
import { scorePercentText } from '../weightText';
import '../weights.css';

/** The official charts; each opens the guidelines page outside the program. */
export function ChartLinks({ species }: { species: Species }) {
  const open = (event: MouseEvent) => {
    event.preventDefault();
    openExternal(wsavaGuidelinesUrl).catch(() => window.open(wsavaGuidelinesUrl, '_blank', 'noopener'));
  };
  return (
    <p className="pd-chart-links">
      {t('Tabelas oficiais da WSAVA (PDF):')}{' '}
      {chartLinks[species].map((label, index) => (
        <span key={label}>
          {index > 0 ? ' · ' : null}
          <a href={wsavaGuidelinesUrl} target="_blank" rel="noopener noreferrer" onClick={open}>
            {t(label)}
          </a>
        </span>
      ))}
    </p>
  );
}

export interface ScoreBoardProps {
  species: Species;
  score: number | null;
  onChoose(score: number): void;
}

/** Nine score cards grouped by body condition; choosing one selects its score. */
export function ScoreBoard({ species, score, onChoose }: ScoreBoardProps) {
  const engine = useEngine();
  // The change per score does not depend on the weight; 10 kg only stands in for one.
  const percent = (value: number) => {
    const answer = engine.calculate(() => idealWeightFromScore({ currentKg: 10, score: value }));
    return answer?.result ? scorePercentText(answer.result.changePercent) : '';
  };
  return (
    <div className="pd-score-board" role="radiogroup" aria-label={t('ECC (1 a 9)')}>
      {scoreGroups.map((group) => (
        <div key={group.key} className={`pd-score-group pd-score-group-${group.key}`} style={{ gridColumn: `span ${group.scores.length}` }}>
          <p className="pd-score-group-title">{t(group.label)}</p>
          <div className="pd-score-group-cards">
            {group.scores.map((value) => (
              <button
                key={value}
                type="button"
                role="radio"
                aria-checked={score === value}
                className={`pd-score-card${score === value ? ' pd-score-card-chosen' : ''}`}
                onClick={() => onChoose(value)}
              >
                <span className="pd-score-number">{value}</span>
                <img src={scorePicture(species, value)} alt="" width={120} height={80} />
                <span className="pd-score-percent">{percent(value)}</span>
                <ul>
                  {scoreDescriptions[species][value - 1]!.map((line) => (
                    <li key={line}>{t(line)}</li>
                  ))}
                </ul>
              </button>
            ))}
          </div>
        </div>
      ))}
    </div>
  );
}
