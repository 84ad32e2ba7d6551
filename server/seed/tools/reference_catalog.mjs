// The nutrient catalog as the engine compiles it: code → unit, read from the engine's own list
// so the seed can never name a code or unit the engine does not know.
import { readFileSync } from 'node:fs';

export function readCatalog(path) {
  const units = new Map();
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    const match = /^\{"([a-z0-9_]+)", "[^"]*", "([A-Za-z]+)"/.exec(line);
    if (match) units.set(match[1], match[2]);
  }
  if (units.size === 0) throw new Error(`${path}: nenhum nutriente encontrado`);
  return units;
}
