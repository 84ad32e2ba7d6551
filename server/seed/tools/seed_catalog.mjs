// The nutrient catalog as the engine compiles it (engine/data/nutrients.inc), read by every seed
// converter so a shipped file can never name a code or unit the engine does not know.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

/** code → { name, unit, group, position } in the catalog's order. */
export function readCatalog(repoRoot) {
    const text = readFileSync(join(repoRoot, 'engine/data/nutrients.inc'), 'utf8');
    const catalog = new Map();
    const row = /^\{"([a-z0-9_]+)", "([^"]+)", "([a-zA-Z]+)", "([a-z_]+)", "[^"]*"\},?$/;
    for (const line of text.split('\n')) {
        const match = row.exec(line.trim());
        if (match) catalog.set(match[1], { name: match[2], unit: match[3], group: match[4], position: catalog.size + 1 });
    }
    if (catalog.size === 0) throw new Error('Catálogo de nutrientes vazio: engine/data/nutrients.inc mudou de formato?');
    return catalog;
}

// Milligrams in one catalog mass unit; null for "kcal" and "UI".
export function milligramsPerUnit(unit) {
    return { g: 1000, mg: 1, mcg: 0.001 }[unit] ?? null;
}
