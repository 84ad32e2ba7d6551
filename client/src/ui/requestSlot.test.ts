import { describe, expect, it } from 'vitest';
import { createRequestSlot } from './requestSlot';

describe('createRequestSlot', () => {
  it('a later request replaces the pending one, which gets the cancel answer', async () => {
    const slot = createRequestSlot<string, string | null>(null);
    const first = slot.ask('primeira');
    const second = slot.ask('segunda');
    await expect(first).resolves.toBeNull();
    expect(slot.current()?.request).toBe('segunda');
    const id = slot.current()?.id ?? -1;
    slot.answer(id - 1, 'resposta atrasada');
    expect(slot.current()?.request).toBe('segunda');
    slot.answer(id, 'Rex');
    await expect(second).resolves.toBe('Rex');
    expect(slot.current()).toBeNull();
  });
});
