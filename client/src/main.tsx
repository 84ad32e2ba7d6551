import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ErrorBoundary } from './errors/ErrorBoundary';
import { installGlobalErrorHandlers } from './errors/handlers';
import { startLanguage } from './i18n';
import { installOffline } from './offline';
import { readLocal } from './platform/storage';
import { installStartup } from './platform/startup';
import { backend } from './backend/client';
import { TopLevel } from './shell/TopLevel';
import './styles.css';

installStartup({ reportErrors: installGlobalErrorHandlers });
installOffline();

// With the offline test switch on, browser scenarios send requests through the page's own
// backend client, as the screens do.
if (readLocal('pd-teste-offline') === '1') {
  (window as unknown as { __pradeloBackend: unknown }).__pradeloBackend = backend();
}

const render = () =>
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <ErrorBoundary>
        <TopLevel />
      </ErrorBoundary>
    </StrictMode>,
  );

// Without its dictionary a Spanish page still opens, in Portuguese.
startLanguage().then(render, render);
