// A drawn face of the pet (a dog's floppy ears or a cat's pointed ones): no emoji font needed.
export function PetFigure({ species, mood = 'contente' }: { species: string | undefined; mood?: string }) {
  const cat = species === 'gato';
  const smile = mood === 'saudade' ? 'M26 44 Q32 40 38 44' : 'M25 42 Q32 48 39 42';
  return (
    <svg viewBox="0 0 64 64" width="100%" height="100%" aria-hidden="true" focusable="false">
      {cat
        ? <path d="M12 26 L16 6 L28 18 Z M52 26 L48 6 L36 18 Z" fill="#b9773a" />
        : <path d="M10 16 Q6 34 16 38 L20 18 Z M54 16 Q58 34 48 38 L44 18 Z" fill="#7a4b22" />}
      <circle cx="32" cy="34" r="20" fill="#d9a066" />
      <circle cx="25" cy="30" r="2.6" fill="#1d2433" />
      <circle cx="39" cy="30" r="2.6" fill="#1d2433" />
      <ellipse cx="32" cy="37" rx="3.2" ry="2.2" fill="#3a2a1a" />
      <path d={smile} stroke="#3a2a1a" strokeWidth="2" fill="none" strokeLinecap="round" />
    </svg>
  );
}
