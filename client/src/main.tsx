import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { loadEngine } from './engine';
import { App } from './shell/App';
import './styles.css';

const root = createRoot(document.getElementById('root')!);

loadEngine().then(
  () =>
    root.render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  () => root.render(<p role="alert">Não foi possível carregar o motor de cálculo. Recarregue a página.</p>),
);
