// The page the address asks for. Owner pages and prescription checks never load the clinic area.
import { lazy, Suspense } from 'react';
import { StartScreen } from '../session/screens/AuthLayout';
import { App } from './App';
import { chooseTopLevel } from './topLevel';

const VerificationPage = lazy(() => import('./publicPages').then((pages) => ({ default: pages.VerificationPage })));
const CompanionPage = lazy(() => import('./publicPages').then((pages) => ({ default: pages.CompanionPage })));

export function TopLevel() {
  const page = chooseTopLevel(window.location.pathname, window.location.hash);
  if (page.kind === 'app') return <App />;
  return (
    <Suspense fallback={<StartScreen text="Carregando…" />}>
      {page.kind === 'verification' ? <VerificationPage code={page.code} /> : <CompanionPage token={page.token} />}
    </Suspense>
  );
}
