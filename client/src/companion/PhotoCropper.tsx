// Choosing the pet's photo: a square taken from the picture (moved and zoomed by the owner),
// drawn to a JPEG, sent under the link's token, then set as the pet's photo.
import { useEffect, useRef, useState } from 'react';
import { translate as t } from '../i18n';
import { sendOwnerFile, setPetPhoto } from './companionData';
import { useOwnerPage } from './ownerContext';

const side = 720;

export function PhotoCropper({ file, onClose }: { file: File; onClose: () => void }) {
  const { token, pet, reload, notify } = useOwnerPage();
  const [url] = useState(() => URL.createObjectURL(file));
  const [image, setImage] = useState<HTMLImageElement | null>(null);
  const [zoom, setZoom] = useState(1);
  const [x, setX] = useState(0.5);
  const [y, setY] = useState(0.5);
  const [busy, setBusy] = useState(false);
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => () => URL.revokeObjectURL(url), [url]);
  useEffect(() => {
    const img = new Image();
    img.onload = () => setImage(img);
    img.onerror = () => { notify(t('Não foi possível trocar a foto agora.')); onClose(); };
    img.src = url;
  }, [url, notify, onClose]);
  useEffect(() => {
    const context = canvas.current?.getContext('2d');
    if (!image || !context) return;
    const square = Math.min(image.naturalWidth, image.naturalHeight) / zoom;
    const left = (image.naturalWidth - square) * x;
    const top = (image.naturalHeight - square) * y;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, side, side);
    context.drawImage(image, left, top, square, square, 0, 0, side, side);
  }, [image, zoom, x, y]);

  const use = async () => {
    const drawn = canvas.current;
    if (!drawn) return;
    setBusy(true);
    try {
      const blob = await new Promise<Blob>((resolve, reject) => drawn.toBlob((b) => (b ? resolve(b) : reject(new Error('canvas'))), 'image/jpeg', 0.82));
      const path = await sendOwnerFile(token, new File([blob], 'foto.jpg', { type: 'image/jpeg' }));
      await setPetPhoto(token, path);
      await reload();
      notify(t('Foto de {pet} atualizada.', { pet }));
      onClose();
    } catch {
      notify(t('Não foi possível trocar a foto agora.'));
      setBusy(false);
    }
  };

  return (
    <div className="owner-overlay" role="dialog" aria-modal="true" aria-labelledby="owner-crop-title">
      <div className="owner-sheet">
        <h2 id="owner-crop-title">{t('Foto de {pet}', { pet })}</h2>
        <canvas ref={canvas} width={side} height={side} className="owner-crop" aria-label={t('Prévia da foto')} role="img" />
        <label>{t('Zoom')}<input type="range" min={1} max={3} step={0.05} value={zoom} onChange={(e) => setZoom(Number(e.target.value))} /></label>
        <label>{t('Mover na horizontal')}<input type="range" min={0} max={1} step={0.01} value={x} onChange={(e) => setX(Number(e.target.value))} /></label>
        <label>{t('Mover na vertical')}<input type="range" min={0} max={1} step={0.01} value={y} onChange={(e) => setY(Number(e.target.value))} /></label>
        <div className="owner-actions">
          <button type="button" className="owner-secondary" onClick={onClose} disabled={busy}>{t('Cancelar')}</button>
          <button type="button" className="owner-primary" onClick={use} disabled={!image || busy}>{t('Usar esta foto')}</button>
        </div>
      </div>
    </div>
  );
}
