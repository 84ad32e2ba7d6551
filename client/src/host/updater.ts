// Update check and installation through the desktop program (loaded on demand).
import { channel, invoke } from './bridge';

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

interface UpdateMetadata {
  version: string;
  currentVersion: string;
  date: string;
  body: string;
  rawJson: Record<string, unknown>;
}

export interface Update extends UpdateMetadata {
  downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void>;
}

/** Nothing when there is no newer version; rejects with the host's error text. */
export async function check(): Promise<Update | null> {
  const metadata = await invoke<UpdateMetadata | null>('plugin:updater|check');
  if (!metadata) return null;
  return {
    ...metadata,
    async downloadAndInstall(onEvent) {
      const onEventChannel = channel<DownloadEvent>((event) => onEvent?.(event));
      await invoke('plugin:updater|download_and_install', { onEvent: onEventChannel });
    },
  };
}
