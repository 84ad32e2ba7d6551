// Pages opened from links outside the clinic area.
import { Placeholder } from './Placeholder';

export function VerificationPage({ code }: { code: string }) {
  return (
    <main className="public-page">
      <Placeholder screen="Verificação de receita" />
      <p className="public-code">{code}</p>
    </main>
  );
}

export function CompanionPage(_props: { token: string }) {
  return (
    <main className="public-page">
      <Placeholder screen="Página do tutor" />
    </main>
  );
}
