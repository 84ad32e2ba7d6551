// Every text the program passes to the translator as a literal must have its Spanish entry,
// or a Spanish page silently shows it in Portuguese.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test } from 'vitest';
import { spanishDictionary } from './spanishFiles';

const sourceRoot = fileURLToPath(new URL('..', import.meta.url));
const translatedLiteral = /\b(?:t|translate|markForTranslation|m)\(\s*(['"])((?:\\.|(?!\1).)*)\1\s*[,)]/g;

function programFiles(folder: string): string[] {
  return readdirSync(folder).flatMap((entry) => {
    const path = join(folder, entry);
    if (statSync(path).isDirectory()) return programFiles(path);
    return /\.tsx?$/.test(entry) && !/\.test\.tsx?$|^test[A-Z]/.test(entry) ? [path] : [];
  });
}

test('every literal text given to the translator has a Spanish entry', () => {
  const dictionary = spanishDictionary();
  const missing = programFiles(sourceRoot).flatMap((file) =>
    [...readFileSync(file, 'utf8').matchAll(translatedLiteral)]
      .map((match) => match[2]!.replace(/\\(['"])/g, '$1'))
      .filter((text) => !dictionary.has(text))
      .map((text) => `${file.slice(sourceRoot.length)}: ${text}`),
  );
  expect(missing).toEqual([]);
});
