// The help section of the menu: the quick guide and the videos open outside the program.
import type { MouseEvent } from 'react';
import { translate as t } from '../i18n';
import { openExternal } from '../platform/external';
import { hostedBaseUrl, isAppShell } from '../platform/setting';
import { videoPlaylistUrl } from '../settings';

function ExternalLink({ href, label }: { href: string; label: string }) {
  const open = (event: MouseEvent) => {
    if (!isAppShell()) return;
    event.preventDefault();
    openExternal(href).catch(() => {});
  };
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" onClick={open}>
      {t(label)}
    </a>
  );
}

export function HelpLinks() {
  return (
    <nav className="menu-section" aria-label={t('Ajuda')}>
      <p className="menu-heading">{t('Ajuda')}</p>
      <ExternalLink href={`${hostedBaseUrl()}/guia-pradelo-2.0.pdf`} label="Guia rápido (PDF)" />
      <ExternalLink href={videoPlaylistUrl} label="Vídeos de como usar" />
    </nav>
  );
}
