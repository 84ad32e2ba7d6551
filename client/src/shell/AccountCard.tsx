// The signed-in person at the foot of the menu, with their account, language and sign-out.
import { useEffect, useRef, useState } from 'react';
import { LanguageSelector, translate as t } from '../i18n';
import { useSession } from '../session/SessionProvider';
import { initials } from './initials';
import { useRoute } from '../routing/router';

export function AccountCard() {
  const { session, fullName, clinic, signOut } = useSession();
  const [open, setOpen] = useState(false);
  const route = useRoute();
  const card = useRef<HTMLDivElement>(null);
  const email = session?.user.email ?? '';
  const shownName = fullName || email;

  useEffect(() => setOpen(false), [route]);
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    const onClick = (event: MouseEvent) => {
      if (card.current && !card.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('mousedown', onClick);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('mousedown', onClick);
    };
  }, [open]);

  return (
    <div className="account-card" ref={card}>
      <button type="button" className="account-button" aria-expanded={open} onClick={() => setOpen((value) => !value)}>
        <span className="account-avatar" aria-hidden="true">
          {initials(shownName)}
        </span>
        <span className="account-names">
          <span className="account-name">{shownName}</span>
          {fullName ? <span className="account-email">{email}</span> : null}
        </span>
      </button>
      {open ? (
        <div className="account-menu" role="menu">
          {clinic ? (
            <a role="menuitem" href="#/conta">
              {t('Minha conta')}
            </a>
          ) : null}
          <div className="account-language">
            <LanguageSelector />
          </div>
          <button type="button" role="menuitem" onClick={() => void signOut()}>
            {t('Sair')}
          </button>
        </div>
      ) : null}
    </div>
  );
}
