// The signed-in user's specialties, loaded once per user and page load and shared by every
// screen that reads them. A change is shown at once and written whole; a failed write brings
// back what the server last confirmed, unless a later write has already succeeded.
import { specialties } from '../patients/labels';

export type SpecialtyWriter = (codes: string[]) => Promise<void>;

const knownCodes = new Set(specialties.map((specialty) => specialty.code));

/** Known codes only, in catalog order. */
export function cleanSpecialties(codes: unknown): string[] {
  const given = new Set(Array.isArray(codes) ? codes.filter((code): code is string => typeof code === 'string') : []);
  return specialties.map((specialty) => specialty.code).filter((code) => given.has(code) && knownCodes.has(code));
}

export class SpecialtiesStore {
  private current: string[];
  private confirmed: string[];
  private writes = 0;
  private lastSucceeded = 0;
  private listeners = new Set<() => void>();

  constructor(loaded: string[], private readonly write: SpecialtyWriter) {
    this.current = cleanSpecialties(loaded);
    this.confirmed = this.current;
  }

  codes(): string[] {
    return this.current;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Shows the new list, writes it; throws the write's failure after restoring the list. */
  async change(codes: string[]): Promise<void> {
    const mine = ++this.writes;
    const list = cleanSpecialties(codes);
    this.set(list);
    try {
      await this.write(list);
    } catch (failure) {
      if (this.lastSucceeded < mine && this.writes === mine) this.set(this.confirmed);
      throw failure;
    }
    if (mine > this.lastSucceeded) {
      this.lastSucceeded = mine;
      this.confirmed = list;
    }
  }

  private set(list: string[]): void {
    this.current = list;
    for (const listener of this.listeners) listener();
  }
}
