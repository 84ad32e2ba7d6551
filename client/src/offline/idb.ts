// Small promise wrappers over IndexedDB, and databases that are opened again after a failed open.

export function requestDone<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('IndexedDB'));
  });
}

export function transactionDone(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error ?? new Error('IndexedDB'));
    transaction.onabort = () => reject(transaction.error ?? new Error('IndexedDB: transação interrompida'));
  });
}

export function hasIndexedDb(): boolean {
  return typeof globalThis.indexedDB !== 'undefined' && globalThis.indexedDB !== null;
}

/**
 * Opens the database on first use and keeps it. A failed open is forgotten, so the next call tries again
 * (a locked or full disk may recover); a database closed by the browser is opened again too.
 */
export function lazyDatabase(name: string, upgrade: (db: IDBDatabase) => void): { get(): Promise<IDBDatabase>; reset(): void } {
  let opened: Promise<IDBDatabase> | null = null;
  const reset = () => {
    opened = null;
  };
  const get = () => {
    if (opened) return opened;
    const attempt = new Promise<IDBDatabase>((resolve, reject) => {
      if (!hasIndexedDb()) {
        reject(new Error('IndexedDB indisponível'));
        return;
      }
      const request = globalThis.indexedDB.open(name, 1);
      request.onupgradeneeded = () => upgrade(request.result);
      request.onsuccess = () => {
        const db = request.result;
        db.onclose = reset;
        db.onversionchange = () => {
          db.close();
          reset();
        };
        resolve(db);
      };
      request.onerror = () => reject(request.error ?? new Error('IndexedDB'));
      request.onblocked = () => reject(new Error('IndexedDB bloqueado'));
    });
    opened = attempt;
    attempt.catch(() => {
      if (opened === attempt) opened = null;
    });
    return attempt;
  };
  return { get, reset };
}
