// Mail the server wrote to its outbox (one file per message) when no mail server is set.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

function findLink(dir, email, type) {
  let files = [];
  try {
    files = readdirSync(dir).filter((file) => file.endsWith('.eml')).sort().reverse();
  } catch {
    return null;
  }
  for (const file of files) {
    const text = readFileSync(join(dir, file), 'utf8');
    if (!text.includes(`To: ${email}`)) continue;
    const match = text.match(/http:\/\/\S+\/auth\/v1\/verify\?\S+/);
    if (match && match[0].includes(`type=${type}`)) return { link: match[0], text };
  }
  return null;
}

const pause = new Int32Array(new SharedArrayBuffer(4));

// The newest link of the given type sent to an address. Some mail leaves after the answer
// (recovery), so the outbox is looked at again for a few seconds.
export function mailLink(server, email, type, { waitMs = 5000 } = {}) {
  const dir = join(server.dataDir, 'outbox');
  const until = Date.now() + waitMs;
  for (;;) {
    const found = findLink(dir, email, type);
    if (found) return found;
    if (Date.now() >= until) throw new Error(`no ${type} mail for ${email}`);
    Atomics.wait(pause, 0, 0, 50);
  }
}
