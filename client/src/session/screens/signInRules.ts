// Decisions of the sign-in screen that do not depend on how it is drawn.
import { translate } from '../../i18n';

export const minimumPasswordLength = 8;
const accountDeletedKey = 'pd-conta-excluida';

/** The server answers an existing e-mail with a user that has no identities and no session. */
export function signUpOutcome(data: { user: { identities?: unknown[] | null } | null; session: unknown }): 'existing' | 'confirm' | 'signed-in' {
  if (data.user && Array.isArray(data.user.identities) && data.user.identities.length === 0) return 'existing';
  return data.session ? 'signed-in' : 'confirm';
}

let accountDeleted: boolean | undefined;

function takeAccountDeletedMark(): boolean {
  try {
    const marked = window.sessionStorage.getItem(accountDeletedKey) === '1';
    if (marked) window.sessionStorage.removeItem(accountDeletedKey);
    return marked;
  } catch {
    return false;
  }
}

/** "Sua conta foi excluída." after the account was deleted in this tab; the mark is read once per page load. */
export function accountDeletedNotice(): string | null {
  accountDeleted ??= takeAccountDeletedMark();
  return accountDeleted ? translate('Sua conta foi excluída.') : null;
}
