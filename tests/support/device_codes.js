// The confirmation codes the server wrote to its outbox (one file per message).
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

/** The newest computer-confirmation code mailed to an address, or null. */
export function deviceCode(server, email) {
  const dir = join(server.dataDir, 'outbox');
  let files = [];
  try {
    files = readdirSync(dir).filter((file) => file.endsWith('.eml')).sort().reverse();
  } catch {
    return null;
  }
  for (const file of files) {
    const text = readFileSync(join(dir, file), 'utf8');
    if (!text.includes(`To: ${email}`)) continue;
    const match = text.match(/confirmar o computador no Pradelo é (\d{6})/);
    if (match) return match[1];
  }
  return null;
}
