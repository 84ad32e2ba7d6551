// Mail the server wrote to its outbox (one file per message) when no mail server is set.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

// The newest link of the given type sent to an address.
export function mailLink(server, email, type) {
  const dir = join(server.dataDir, 'outbox');
  const files = readdirSync(dir).sort().reverse();
  for (const file of files) {
    const text = readFileSync(join(dir, file), 'utf8');
    if (!text.includes(`To: ${email}`)) continue;
    const match = text.match(/http:\/\/\S+\/auth\/v1\/verify\?\S+/);
    if (match && match[0].includes(`type=${type}`)) return { link: match[0], text };
  }
  throw new Error(`no ${type} mail for ${email}`);
}
