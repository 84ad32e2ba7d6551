// The editor's reference data — the catalog (archived rows too) and the nutraceutical
// pathologies with their links — kept 5 minutes per clinic. When both are kept, the editor opens
// with them at once and they are read again behind it; a failed refresh keeps what was shown.
import { translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';

export interface Kept<Value> {
  at: number;
  value: Value;
}

export const referenceLifeMs = 5 * 60 * 1000;

export interface ReferenceLoaders<Catalog, Pathologies> {
  catalog(clinicId: string): PromiseLike<BackendAnswer<Catalog>>;
  pathologies(clinicId: string): PromiseLike<BackendAnswer<Pathologies>>;
}

export interface Reference<Catalog, Pathologies> {
  catalog: Catalog;
  pathologies: Pathologies;
}

export function referenceCache<Catalog, Pathologies>(loaders: ReferenceLoaders<Catalog, Pathologies>, clock: () => number = Date.now) {
  const catalogs = new Map<string, Kept<Catalog>>();
  const pathologies = new Map<string, Kept<Pathologies>>();
  const fresh = <Value,>(kept: Kept<Value> | undefined, now: number) => (kept && now - kept.at < referenceLifeMs ? kept : undefined);

  async function read<Value>(map: Map<string, Kept<Value>>, clinicId: string, load: (clinicId: string) => PromiseLike<BackendAnswer<Value>>): Promise<BackendAnswer<Value>> {
    const answer = await load(clinicId);
    if (!answer.error && answer.data !== null) map.set(clinicId, { at: clock(), value: answer.data });
    return answer;
  }

  /**
   * Both pieces for the clinic. With both kept and fresh, `partial` receives them first and the
   * answer is the refreshed pair (or the kept one when the refresh fails).
   */
  async function reference(clinicId: string, partial?: (value: Reference<Catalog, Pathologies>) => void): Promise<BackendAnswer<Reference<Catalog, Pathologies>>> {
    const now = clock();
    const keptCatalog = fresh(catalogs.get(clinicId), now);
    const keptPathologies = fresh(pathologies.get(clinicId), now);
    const kept = keptCatalog && keptPathologies ? { catalog: keptCatalog.value, pathologies: keptPathologies.value } : null;
    if (kept) partial?.(kept);
    const [catalog, linked] = await Promise.all([
      keptCatalog && !kept ? { data: keptCatalog.value, error: null } : read(catalogs, clinicId, loaders.catalog),
      keptPathologies && !kept ? { data: keptPathologies.value, error: null } : read(pathologies, clinicId, loaders.pathologies),
    ]);
    if (kept) return { data: { catalog: catalog.data ?? kept.catalog, pathologies: linked.data ?? kept.pathologies }, error: null };
    const error = catalog.error ?? linked.error;
    if (error || catalog.data === null || linked.data === null) return { data: null, error: error ?? new Error(t('Resposta inconsistente do servidor. Recarregue a página.')) };
    return { data: { catalog: catalog.data, pathologies: linked.data }, error: null };
  }

  return { reference, forget: () => (catalogs.clear(), pathologies.clear()) };
}
