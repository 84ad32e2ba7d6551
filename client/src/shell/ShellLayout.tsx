// The clinic area: side menu beside the current screen, with the banners above it.
import { Suspense, useEffect, useRef, useState } from 'react';
import { ErrorBoundary } from '../errors/ErrorBoundary';
import { startBlankScreenWatch } from '../errors/blankScreenWatch';
import { UpdateBanner } from '../host/UpdateBanner';
import { translate as t } from '../i18n';
import { readLocal, writeLocal } from '../platform/storage';
import { useSession } from '../session/SessionProvider';
import { VersionGate } from '../session/VersionGate';
import { Loading } from '../ui/Loading';
import { Placeholder } from './Placeholder';
import { clinicRoutes, fallbackRoute, matchRoute, screenFor } from '../routing/routes';
import { navigate, useRoute } from '../routing/router';
import { SideMenu } from './SideMenu';
import { bannerSlots } from './bannerSlots';
import './shell.css';

const collapsedKey = 'pd-menu-recolhido';
const operatorsHome = '/painel';

function useResolvedRoute(operatorsOnly: boolean) {
  const route = useRoute();
  const { platformAdmin } = useSession();
  const routes = operatorsOnly ? clinicRoutes.filter((entry) => entry.operatorsOnly) : clinicRoutes;
  const match = matchRoute(route, routes);
  const allowed = match !== null && (!match.entry.operatorsOnly || platformAdmin);
  const home = operatorsOnly ? operatorsHome : fallbackRoute;
  useEffect(() => {
    if (!allowed) navigate(home, { replace: true });
  }, [allowed, home]);
  return { route, match: allowed ? match : null };
}

function CurrentScreen({ operatorsOnly }: { operatorsOnly: boolean }) {
  const { match } = useResolvedRoute(operatorsOnly);
  if (!match) return <Loading />;
  const Screen = screenFor(match.entry);
  if (!Screen) return <Placeholder screen={match.entry.screen} />;
  return (
    <Suspense fallback={<Loading />}>
      <Screen params={match.params} />
    </Suspense>
  );
}

export default function ShellLayout({ operatorsOnly = false }: { operatorsOnly?: boolean }) {
  const { clinic } = useSession();
  const route = useRoute();
  const [collapsed, setCollapsed] = useState(() => readLocal(collapsedKey) === '1');
  const [narrowOpen, setNarrowOpen] = useState(false);
  const main = useRef<HTMLElement>(null);

  useEffect(() => setNarrowOpen(false), [route]);
  useEffect(() => startBlankScreenWatch(() => main.current, () => window.location.hash.slice(1) || window.location.pathname), []);

  const setMenuCollapsed = (value: boolean) => {
    setCollapsed(value);
    writeLocal(collapsedKey, value ? '1' : '0');
  };

  return (
    <div className={collapsed ? 'shell shell-collapsed' : 'shell'}>
      <button type="button" className="menu-toggle" aria-expanded={narrowOpen} onClick={() => setNarrowOpen((open) => !open)}>
        {narrowOpen ? t('Fechar') : t('Menu')}
      </button>
      {collapsed ? (
        <button type="button" className="menu-restore" title={t('Mostrar o menu')} aria-label={t('Mostrar o menu')} onClick={() => setMenuCollapsed(false)}>
          »
        </button>
      ) : (
        <aside className={narrowOpen ? 'side-menu open' : 'side-menu'}>
          <SideMenu onCollapse={() => setMenuCollapsed(true)} />
        </aside>
      )}
      <main className="shell-main" ref={main}>
        <UpdateBanner />
        <VersionGate />
        {bannerSlots.map((Banner, index) => (
          <Banner key={index} />
        ))}
        {clinic?.role === 'auxiliar' ? (
          <p className="read-only-notice" role="note">
            {t('Acesso só leitura: você pode ver e imprimir as dietas, mas não alterar.')}
          </p>
        ) : null}
        <ErrorBoundary key={`${clinic?.clinicId ?? '-'}|${route}`}>
          <CurrentScreen operatorsOnly={operatorsOnly} />
        </ErrorBoundary>
      </main>
    </div>
  );
}
