// The shared specialty list of the signed-in user (one store per user and page load).
import { useEffect, useState, useSyncExternalStore } from 'react';
import { ownSpecialties, saveSpecialties } from './accountData';
import { SpecialtiesStore } from './specialtiesStore';

const stores = new Map<string, Promise<SpecialtiesStore>>();

export function specialtiesStoreFor(userId: string): Promise<SpecialtiesStore> {
  let store = stores.get(userId);
  if (!store) {
    store = ownSpecialties(userId).then((codes) => new SpecialtiesStore(codes as string[], (list) => saveSpecialties(userId, list)));
    store.catch(() => stores.delete(userId));
    stores.set(userId, store);
  }
  return store;
}

const none = () => () => undefined;
const empty: string[] = [];

export function useSpecialties(userId: string | null): { store: SpecialtiesStore | null; codes: string[] } {
  const [store, setStore] = useState<SpecialtiesStore | null>(null);
  useEffect(() => {
    if (!userId) return;
    let current = true;
    specialtiesStoreFor(userId).then(
      (loaded) => current && setStore(loaded),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [userId]);
  const codes = useSyncExternalStore(store ? (listener) => store.subscribe(listener) : none, () => store?.codes() ?? empty);
  return { store, codes };
}
