// Ids of the shipped requirement profiles and breeds.
import { nameBasedUuid } from './seed_ids.mjs';

// Namespace of the reference rows written by these tools; never change it.
const namespace = 'e022a39e-e9c7-4843-ba5c-f0cc40cc65aa';

export function referenceId(key) {
  return nameBasedUuid(namespace, key);
}
