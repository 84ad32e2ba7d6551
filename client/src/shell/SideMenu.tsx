// The side menu: brand, clinic, navigation, help, account and version.
import { useId } from 'react';
import { translate as t } from '../i18n';
import { useFeatures } from '../session/features';
import { useSession } from '../session/SessionProvider';
import { Badge } from '../ui/Badge';
import { buildDate, appVersion } from '../version';
import { AccountCard } from './AccountCard';
import { HelpLinks } from './HelpLinks';
import { isActive, menuSections, type MenuEntry } from './navigation';
import { useRoute } from '../routing/router';
import { useFollowupCount } from './useFollowupCount';

function ClinicChoice() {
  const { memberships, clinic, selectClinic } = useSession();
  const selectId = useId();
  if (memberships.length > 1) {
    return (
      <div className="menu-clinic">
        <label htmlFor={selectId}>{t('Clínica')}</label>
        <select id={selectId} value={clinic?.clinicId ?? ''} onChange={(event) => selectClinic(event.target.value)}>
          {memberships.map((item) => (
            <option key={item.clinicId} value={item.clinicId}>
              {item.clinicName}
            </option>
          ))}
        </select>
      </div>
    );
  }
  return <p className="menu-clinic menu-clinic-name">{clinic ? clinic.clinicName : t('Painel Pradelo')}</p>;
}

function EntryLink({ entry, route, followups, testing }: { entry: MenuEntry; route: string; followups: number | null; testing: boolean }) {
  const active = isActive(entry, route);
  return (
    <a href={`#${entry.path}`} className={active ? 'menu-entry active' : 'menu-entry'} aria-current={active ? 'page' : undefined}>
      <span>{t(entry.label)}</span>
      {testing ? <Badge tone="info">{t('teste')}</Badge> : null}
      {entry.badge === 'followups' && followups ? (
        <span className="menu-count" aria-label={t('{n} contatos para hoje', { n: followups })} title={t('{n} contatos para hoje', { n: followups })}>
          {followups}
        </span>
      ) : null}
    </a>
  );
}

export function SideMenu({ onCollapse }: { onCollapse: () => void }) {
  const { clinic, platformAdmin } = useSession();
  const features = useFeatures();
  const route = useRoute();
  const followups = useFollowupCount(clinic?.clinicId ?? null, route.startsWith('/retornos'));
  const sections = menuSections({
    clinicSelected: clinic !== null,
    platformAdmin,
    reviewer: features.reviewer,
    features: features.on,
  });

  return (
    <div className="side-menu-inner">
      <div className="menu-top">
        <p className="menu-brand">
          <span className="menu-brand-mark" aria-hidden="true">P</span> Pradelo
        </p>
        <button type="button" className="menu-collapse" title={t('Recolher o menu')} aria-label={t('Recolher o menu')} onClick={onCollapse}>
          «
        </button>
      </div>
      <ClinicChoice />
      <nav aria-label={t('Menu principal')}>
        {sections.map((section) => (
          <div key={section.key} className={section.heading ? 'menu-section' : 'menu-section menu-divided'}>
            {section.heading ? <p className="menu-heading">{t(section.heading)}</p> : null}
            {section.entries.map((entry) => (
              <EntryLink
                key={entry.path}
                entry={entry}
                route={route}
                followups={followups}
                testing={entry.feature !== undefined && features.testing.includes(entry.feature)}
              />
            ))}
          </div>
        ))}
      </nav>
      <HelpLinks />
      <div className="menu-bottom">
        <AccountCard />
        <p className="menu-version" title={t('Versão do Pradelo e data da última atualização')}>
          {t('Versão')} {appVersion} · {buildDate}
        </p>
      </div>
    </div>
  );
}
