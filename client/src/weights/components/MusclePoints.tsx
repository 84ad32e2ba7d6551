import { useState } from 'react';
import type { Species } from '../../engine';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { muscleLevels, type MuscleLevel, type MuscleRegion, type MuscleRegions } from '../assessment';
import { catCrossSection, measurementMarks, muscleLevelColours, muscleLevelLabels, musclePicture, musclePictureSize, muscleRegions, palpationHints } from '../bodyCondition';
import '../weights.css';

const dogSectionScale = [1, 0.72, 0.45, 0.18];
const dogSectionFat = [7, 5.5, 4, 2.5];
const dogSectionNames = ['Normal', 'Perda leve', 'Perda moderada', 'Perda severa'];

/** The muscles over a dog's spine at a level: the muscle shrinks and the fat layer thins. */
export function DogMuscleSection({ level }: { level: MuscleLevel }) {
  const index = muscleLevels.indexOf(level);
  const scale = dogSectionScale[index]!;
  const fat = dogSectionFat[index]!;
  const rx = 40 * scale + 8;
  const ry = 30 * scale + 6;
  const top = 62 - ry;
  return (
    <svg viewBox="0 0 200 112" width="100" height="56" role="img" aria-label={t('Corte da musculatura sobre a coluna: {nivel}', { nivel: t(dogSectionNames[index]!) })}>
      <rect width="200" height="112" fill="#fbfaf7" />
      <path d={`M10 ${top - fat} Q100 ${top - fat * 3} 190 ${top - fat}`} fill="none" stroke="#e8c66a" strokeWidth={fat} />
      <ellipse cx={100 - rx / 1.5} cy="62" rx={rx / 1.5} ry={ry} fill="#c96b5b" stroke="#3b3f46" />
      <ellipse cx={100 + rx / 1.5} cy="62" rx={rx / 1.5} ry={ry} fill="#c96b5b" stroke="#3b3f46" />
      <circle cx="100" cy="78" r="13" fill="#f2efe6" stroke="#3b3f46" strokeWidth="1.5" />
    </svg>
  );
}

function LevelThumbnail({ species, level }: { species: Species; level: MuscleLevel }) {
  if (species === 'cao') return <DogMuscleSection level={level} />;
  return <img src={catCrossSection(level)} alt="" width={72} height={48} />;
}

export interface MusclePointsProps {
  species: Species;
  regions: MuscleRegions;
  onChange(regions: MuscleRegions): void;
}

export function MusclePoints({ species, regions, onChange }: MusclePointsProps) {
  const [open, setOpen] = useState<MuscleRegion | null>(null);
  const size = musclePictureSize[species];
  const choose = (region: MuscleRegion, level: MuscleLevel | null) => {
    const next = { ...regions };
    if (level) next[region] = level;
    else delete next[region];
    onChange(next);
    setOpen(null);
  };
  const openRegion = muscleRegions.find((region) => region.key === open);
  return (
    <div className="pd-muscle">
      <div className="pd-muscle-picture" style={{ maxWidth: size.width }}>
        <img src={musclePicture(species)} alt="" width={size.width} height={size.height} />
        {muscleRegions.map((region, index) => {
          const level = regions[region.key];
          const [x, y] = region.at[species];
          return (
            <button
              key={region.key}
              type="button"
              className="pd-muscle-marker"
              style={{ left: `${x}%`, top: `${y}%`, background: level ? muscleLevelColours[level] : undefined }}
              aria-label={`${index + 1}. ${t(region.label)}: ${level ? t(muscleLevelLabels[level]) : t('não avaliado')}`}
              aria-expanded={open === region.key}
              onClick={() => setOpen(open === region.key ? null : region.key)}
            >
              {index + 1}
            </button>
          );
        })}
      </div>
      {openRegion ? (
        <div className="pd-muscle-menu" role="group" aria-label={t(openRegion.label)}>
          <p className="pd-muscle-menu-title">{t(openRegion.label)}</p>
          {muscleLevels.map((level) => (
            <button key={level} type="button" className="pd-muscle-level" onClick={() => choose(openRegion.key, level)}>
              <LevelThumbnail species={species} level={level} />
              <span className="pd-muscle-swatch" style={{ background: muscleLevelColours[level] }} aria-hidden="true" />
              <span>
                <strong>{t(muscleLevelLabels[level])}</strong>
                <br />
                <span className="pd-muted">{t(palpationHints[level])}</span>
              </span>
            </button>
          ))}
          {regions[openRegion.key] ? <Button onClick={() => choose(openRegion.key, null)}>{t('Limpar este ponto')}</Button> : null}
        </div>
      ) : null}
      <ol className="pd-muscle-legend">
        {muscleRegions.map((region) => {
          const level = regions[region.key];
          return (
            <li key={region.key}>
              {t(region.label)}: {level ? t(muscleLevelLabels[level]) : t('Não avaliado')}
            </li>
          );
        })}
      </ol>
    </div>
  );
}

/** Where the tape goes: the circumference and the calcaneus–patella line on the muscle picture. */
export function MeasurementPicture({ species }: { species: Species }) {
  const size = musclePictureSize[species];
  const marks = measurementMarks[species];
  const [cx, cy, rx, ry] = marks.ellipse;
  const [x1, y1, x2, y2] = marks.line;
  return (
    <figure className="pd-measure-picture">
      <svg viewBox={`0 0 ${size.width} ${size.height}`} role="img" aria-label={t('Onde medir')}>
        <image href={musclePicture(species)} width={size.width} height={size.height} />
        <ellipse cx={cx} cy={cy} rx={rx} ry={ry} fill="none" stroke="#1565c0" strokeWidth="4" strokeDasharray="8 5" />
        <text x={cx + rx + 6} y={cy - ry + 14} fontSize="22" fill="#1565c0" fontWeight="bold">1</text>
        <line x1={x1} y1={y1} x2={x2} y2={y2} stroke="#c62828" strokeWidth="5" strokeLinecap="round" />
        <text x={Math.max(x1, x2) + 8} y={(y1 + y2) / 2} fontSize="22" fill="#c62828" fontWeight="bold">2</text>
      </svg>
      <figcaption>
        <span>1 — {t(marks.circumference)}</span>
        <br />
        <span>2 — {t('Calcâneo → ligamento patelar (membro pélvico esquerdo, em estação)')}</span>
      </figcaption>
    </figure>
  );
}
