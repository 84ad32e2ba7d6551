import { describe, expect, it } from 'vitest';
import { cleanSpecialties, SpecialtiesStore } from './specialtiesStore';

function deferred() {
  let settle!: { resolve: () => void; reject: (error: Error) => void };
  const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

describe('specialties', () => {
  it('keeps known codes only, in catalog order', () => {
    expect(cleanSpecialties(['cardio', 'x', 'renal', 3])).toEqual(['renal', 'cardio']);
  });

  it('a failed write restores the confirmed list', async () => {
    const store = new SpecialtiesStore(['renal'], () => Promise.reject(new Error('falhou')));
    await expect(store.change(['renal', 'cardio'])).rejects.toThrow('falhou');
    expect(store.codes()).toEqual(['renal']);
  });

  it('a failure that ends after a later success keeps the later list', async () => {
    const first = deferred();
    const second = deferred();
    const pending = [first, second];
    const store = new SpecialtiesStore(['renal'], () => pending.shift()!.promise);
    const seen: string[][] = [];
    store.subscribe(() => seen.push(store.codes()));
    const failing = store.change(['renal', 'cardio']);
    const succeeding = store.change(['renal', 'cardio', 'onco']);
    second.resolve();
    await succeeding;
    first.reject(new Error('falhou'));
    await expect(failing).rejects.toThrow('falhou');
    expect(store.codes()).toEqual(['renal', 'cardio', 'onco']);
    expect(seen.at(-1)).toEqual(['renal', 'cardio', 'onco']);
  });
});
