import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ErrorBoundary } from './errors/ErrorBoundary';
import { installGlobalErrorHandlers } from './errors/handlers';
import { startLanguage } from './i18n';
import { installStartup } from './platform/startup';
import { TopLevel } from './shell/TopLevel';
import './styles.css';

startLanguage();
installStartup({ reportErrors: installGlobalErrorHandlers });

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ErrorBoundary>
      <TopLevel />
    </ErrorBoundary>
  </StrictMode>,
);
