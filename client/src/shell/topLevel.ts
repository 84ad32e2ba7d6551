// Which page the address asks for: a prescription check, an owner's page, or the application.

export type TopLevelPage =
  | { kind: 'verification'; code: string }
  | { kind: 'companion'; token: string }
  | { kind: 'app' };

const verificationPattern = /^\/v\/([0-9A-Fa-f-]{12,14})\/?$/;
const companionPattern = /^\/p\/([0-9a-f]{40})\/?$/;

/** Looks at the path first, then at the route in the fragment. */
export function chooseTopLevel(pathname: string, hash: string): TopLevelPage {
  const fragment = hash.replace(/^#/, '').split('?')[0] ?? '';
  for (const candidate of [pathname, fragment]) {
    const verification = verificationPattern.exec(candidate);
    if (verification) return { kind: 'verification', code: verification[1]!.replaceAll('-', '').toUpperCase() };
    const companion = companionPattern.exec(candidate);
    if (companion) return { kind: 'companion', token: companion[1]! };
  }
  return { kind: 'app' };
}
