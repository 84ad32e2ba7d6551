// A QR code drawn at 220 px (error correction M, no margin) and shown small: sharp on paper.
import QRCode from 'qrcode';
import { useEffect, useState } from 'react';

export function QrImage({ text, label }: { text: string; label: string }) {
  const [source, setSource] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    QRCode.toDataURL(text, { errorCorrectionLevel: 'M', margin: 0, width: 220 }).then(
      (url) => {
        if (current) setSource(url);
      },
      () => {
        if (current) setSource(null);
      },
    );
    return () => {
      current = false;
    };
  }, [text]);
  if (!source) return null;
  return <img className="pd-rxp-qr" src={source} alt={label} width={64} height={64} />;
}
