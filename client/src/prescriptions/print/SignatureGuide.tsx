// How to sign the prescription with the government's free electronic signature. Shown only in the
// Portuguese interface: the service is Brazilian, so its steps stay in Portuguese.
import { useId, useState } from 'react';
import { openExternal } from '../../platform/external';
import { printCurrentScreen } from '../../platform/print';
import { govSignatureUrlSetting, govValidationUrlSetting } from '../../settings';
import { Button } from '../../ui/Button';

export function SignatureGuide() {
  const [open, setOpen] = useState(false);
  const panelId = useId();
  return (
    <div className="pd-rxp-sign-guide">
      <Button aria-expanded={open} aria-controls={panelId} onClick={() => setOpen((shown) => !shown)}>Assinar com gov.br</Button>
      {open ? (
        <section id={panelId} className="pd-rxp-sign-panel" aria-label="Assinatura eletrônica gov.br">
          <h2>Assine a receita de graça com a sua conta gov.br</h2>
          <ol>
            <li>Clique em imprimir e escolha salvar como PDF.</li>
            <li>
              Abra o assinador do governo ({govSignatureUrlSetting.replace(/^https:\/\//, '')}), entre com uma conta gov.br de nível prata
              ou ouro e envie o PDF.
            </li>
            <li>
              Baixe o PDF assinado e mande ao tutor ou à farmácia, que pode conferir a assinatura em{' '}
              {govValidationUrlSetting.replace(/^https:\/\//, '')}.
            </li>
          </ol>
          <p>
            A assinatura eletrônica avançada do gov.br vale para nutracêuticos e manipulados não controlados. Medicamentos
            controlados precisam de certificado digital ICP-Brasil.
          </p>
          <div className="pd-rxp-sign-actions">
            <Button variant="primary" onClick={() => void printCurrentScreen().catch(() => undefined)}>1. Salvar em PDF</Button>
            <Button onClick={() => void openExternal(govSignatureUrlSetting)}>2. Abrir o assinador gov.br</Button>
            <Button onClick={() => setOpen(false)}>Fechar</Button>
          </div>
        </section>
      ) : null}
    </div>
  );
}
