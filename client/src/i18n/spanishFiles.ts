import { mergeNamespaces, type Dictionary } from './dictionary';

// Every namespace file ships in the bundle; they are merged once, on first use.
const namespaceFiles = import.meta.glob<unknown>('./es/*.json', { eager: true, import: 'default' });

let merged: Dictionary | undefined;

/** The built-in Spanish dictionary, assembled from all namespace files. */
export function spanishDictionary(): Dictionary {
  merged ??= mergeNamespaces(namespaceFiles);
  return merged;
}
