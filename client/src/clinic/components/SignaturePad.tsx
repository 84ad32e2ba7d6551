// The 600 × 200 drawing pad of the signature: white paper, dark round strokes following the
// pointer (mouse, pen or finger).
import { useEffect, useRef, useState, type PointerEvent } from 'react';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { signatureHeight, signaturePng, signatureWidth } from '../signatureImage';

export function SignaturePad({ onSave, onCancel }: { onSave: (png: string) => void; onCancel: () => void }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const drawing = useRef(false);
  const [drawn, setDrawn] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);

  const paper = () => {
    const context = canvas.current?.getContext('2d');
    if (!context) return null;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, signatureWidth, signatureHeight);
    context.strokeStyle = '#1d2433';
    context.lineWidth = 3;
    context.lineCap = 'round';
    context.lineJoin = 'round';
    return context;
  };
  useEffect(() => void paper(), []);

  // The canvas may be shown smaller than its pixels; strokes follow the pointer on screen.
  const at = (event: PointerEvent<HTMLCanvasElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    return { x: ((event.clientX - box.left) * signatureWidth) / box.width, y: ((event.clientY - box.top) * signatureHeight) / box.height };
  };
  const down = (event: PointerEvent<HTMLCanvasElement>) => {
    const context = canvas.current?.getContext('2d');
    if (!context) return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    drawing.current = true;
    const point = at(event);
    context.beginPath();
    context.moveTo(point.x, point.y);
    context.lineTo(point.x + 0.01, point.y);
    context.stroke();
    setDrawn(true);
    setProblem(null);
  };
  const move = (event: PointerEvent<HTMLCanvasElement>) => {
    const context = canvas.current?.getContext('2d');
    if (!drawing.current || !context) return;
    const point = at(event);
    context.lineTo(point.x, point.y);
    context.stroke();
  };
  const up = () => {
    drawing.current = false;
  };

  const save = () => {
    if (!drawn || !canvas.current) {
      setProblem(t('Desenhe a assinatura no quadro.'));
      return;
    }
    onSave(signaturePng(canvas.current, signatureWidth, signatureHeight));
  };
  const clear = () => {
    paper();
    setDrawn(false);
  };

  return (
    <div className="pd-signature-pad">
      <canvas
        ref={canvas}
        width={signatureWidth}
        height={signatureHeight}
        role="img"
        aria-label={t('Quadro para desenhar a assinatura')}
        onPointerDown={down}
        onPointerMove={move}
        onPointerUp={up}
        onPointerLeave={up}
        onPointerCancel={up}
      />
      {problem ? <Alert tone="error">{problem}</Alert> : null}
      <div className="pd-clinic-buttons">
        <Button variant="primary" onClick={save}>{t('Salvar assinatura')}</Button>
        <Button onClick={clear}>{t('Limpar')}</Button>
        <Button onClick={onCancel}>{t('Cancelar')}</Button>
      </div>
    </div>
  );
}
