// Restart of the desktop program (loaded on demand).
import { invoke } from './bridge';

export async function relaunch(): Promise<void> {
  await invoke('plugin:process|restart');
}
