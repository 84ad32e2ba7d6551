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

// The owner's page of a shared printout lives with the rest of the owner's side.
export { CompanionPage } from '../companion/CompanionPage';
