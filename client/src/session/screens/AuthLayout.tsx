// The frame of the screens before the clinic area: the brand beside the form.
import type { ReactNode } from 'react';
import { translate as t } from '../../i18n';
import './auth.css';

function Brand() {
  return (
    <p className="auth-brand">
      <span className="auth-brand-mark" aria-hidden="true">P</span> Pradelo
    </p>
  );
}

export function AuthLayout({ title, children, aside }: { title: string; children: ReactNode; aside?: ReactNode }) {
  return (
    <div className="auth-page">
      <section className="auth-card" aria-labelledby="auth-title">
        <Brand />
        <h1 id="auth-title">{t(title)}</h1>
        {children}
      </section>
      {aside ? <aside className="auth-aside">{aside}</aside> : null}
    </div>
  );
}

/** "Abrindo o Pradelo…" and the like, while nothing can be shown yet. */
export function StartScreen({ text = 'Abrindo o Pradelo…', children }: { text?: string; children?: ReactNode }) {
  return (
    <div className="auth-page auth-start" aria-busy={children ? undefined : true}>
      <Brand />
      <p className="loading">{t(text)}</p>
      {children}
    </div>
  );
}
