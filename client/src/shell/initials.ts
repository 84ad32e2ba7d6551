// The two letters of the account avatar.
const connectors = new Set(['da', 'de', 'do', 'das', 'dos', 'e']);

export function initials(name: string): string {
  const withoutDomain = name.split('@')[0] ?? '';
  const parts = withoutDomain
    .split(/[\s._-]+/)
    .filter((part) => [...part].length > 1 && !connectors.has(part.toLowerCase()));
  if (parts.length === 0) return [...name.trim()][0]?.toUpperCase() ?? '?';
  return parts
    .slice(0, 2)
    .map((part) => [...part][0]!.toUpperCase())
    .join('');
}
