// A screen whose route exists but whose work is not in this version yet: say so, never a blank page.
import { translate as t } from '../i18n';

export function Placeholder({ screen }: { screen: string }) {
  return (
    <section className="placeholder-screen">
      <h1>{t(screen)}</h1>
      <p>{t('Esta tela ainda não está disponível nesta versão do Pradelo.')}</p>
    </section>
  );
}
