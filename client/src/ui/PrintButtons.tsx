import { useState } from 'react';
import { errorText } from '../host/bridge';
import { translate } from '../i18n';
import { printCurrentScreen, savePdf } from '../platform/print';
import { isWindowsDesktop } from '../platform/setting';
import { Alert, type AlertTone } from './Alert';
import { Button } from './Button';
import './print.css';

export interface PrintButtonsProps {
  /** Suggested PDF file name; the document title otherwise. */
  fileName?: string;
  /** Label of the single print button outside the Windows program. */
  label?: string;
}

export function pdfFileName(fileName: string | undefined, documentTitle: string): string {
  return fileName?.trim() || documentTitle.trim() || 'Pradelo';
}

interface Message {
  tone: AlertTone;
  text: string;
}

export function PrintButtons({ fileName, label }: PrintButtonsProps) {
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);

  const print = async () => {
    setMessage(null);
    try {
      await printCurrentScreen();
    } catch (error) {
      setMessage({ tone: 'error', text: translate('Não deu para abrir a impressão ({e}).', { e: errorText(error) }) });
    }
  };

  const saveAsPdf = async () => {
    setSaving(true);
    setMessage(null);
    try {
      const answer = await savePdf(pdfFileName(fileName, document.title));
      if (answer === null) await print();
      else if (answer !== 'cancelado') setMessage({ tone: 'ok', text: translate('PDF salvo em {p}', { p: answer }) });
    } catch (error) {
      setMessage({
        tone: 'error',
        text: translate('Não deu para salvar o PDF ({e}). Use "Imprimir" e escolha "Microsoft Print to PDF".', { e: errorText(error) }),
      });
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="pd-print-buttons">
      {isWindowsDesktop() ? (
        <>
          <Button variant="primary" busy={saving} onClick={() => void saveAsPdf()}>
            {translate(saving ? 'Salvando…' : 'Salvar em PDF')}
          </Button>
          <Button onClick={() => void print()}>{translate('Imprimir')}</Button>
        </>
      ) : (
        <Button variant="primary" onClick={() => void print()}>
          {translate(label ?? 'Imprimir ou salvar em PDF')}
        </Button>
      )}
      {message ? <Alert tone={message.tone}>{message.text}</Alert> : null}
    </div>
  );
}
