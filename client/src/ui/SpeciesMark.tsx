import { markForTranslation, translate } from '../i18n';
import './ui.css';

const species = {
  cao: { letter: 'C', name: markForTranslation('Cão') },
  gato: { letter: 'G', name: markForTranslation('Gato') },
} as const;

export interface SpeciesMarkProps {
  species: string | null | undefined;
  /** Also write the species name beside the mark. */
  withName?: boolean;
}

export function SpeciesMark({ species: code, withName = false }: SpeciesMarkProps) {
  const known = code === 'cao' || code === 'gato' ? species[code] : undefined;
  if (!known) return null;
  const name = translate(known.name);
  const mark = (
    <span className={`pd-species pd-species-${code}`} title={name} role="img" aria-label={name}>
      {known.letter}
    </span>
  );
  if (!withName) return mark;
  return (
    <span className="pd-species-named">
      {mark}
      <span aria-hidden="true">{name}</span>
    </span>
  );
}
