// The shared sheets are cleaned by the server already; they are cleaned again here, because
// the page must not trust what any server answers, and shown in a frame that runs no script,
// has no origin of its own and may load nothing but inline images.
import DOMPurify from 'dompurify';

const frameCsp = "default-src 'none'; img-src data:; style-src 'unsafe-inline'; font-src 'none'; form-action 'none'; base-uri 'none'";

// How a sheet reads on a phone: the sheets' own classes keep the print look from the clinic.
const frameStyle = `
  body { margin: 0; padding: 12px; font: 15px/1.45 system-ui, -apple-system, "Segoe UI", sans-serif; color: #1d2433; background: #fff; }
  img, svg { max-width: 100%; height: auto; }
  table { border-collapse: collapse; width: 100%; }
  th, td { border-bottom: 1px solid #dfe5e1; padding: 4px 6px; text-align: left; vertical-align: top; }
  .no-print { display: none !important; }
  .print-sheet, .sheet { margin: 0 0 24px; }
  .pd-sheet { margin: 0 0 24px; }
  .pd-sheet h1 { font-size: 20px; margin: 0 0 8px; }
  .pd-sheet-head { display: flex; justify-content: space-between; gap: 12px; margin: 0 0 12px; padding-bottom: 8px; border-bottom: 2px solid #2c6a51; }
  .pd-sheet-clinic { display: flex; align-items: center; gap: 8px; }
  .pd-sheet-clinic-name, .pd-sheet-clinic-contacts { display: block; }
  .pd-sheet-clinic-contacts { color: #4b5a55; font-size: 13px; }
  .pd-sheet-logo { max-height: 48px; max-width: 120px; }
  .pd-sheet-patient { display: grid; grid-template-columns: repeat(auto-fit, minmax(120px, 1fr)); gap: 6px 12px; margin: 0 0 12px; padding: 8px 10px; border: 1px solid #c9d6d0; border-radius: 6px; background: #f8faf9; }
  .pd-sheet-patient dt { font-size: 12px; color: #4b5a55; }
  .pd-sheet-patient dd { margin: 0; font-weight: 600; overflow-wrap: anywhere; }
  .pd-sheet-signature { display: flex; flex-direction: column; align-items: center; width: 220px; max-width: 100%; margin: 28px auto 0; text-align: center; }
  .pd-sheet-signature-image { max-width: 180px; max-height: 60px; }
  .pd-sheet-signature-line { align-self: stretch; border-top: 1px solid #1f2a30; margin-bottom: 4px; }
  .pd-document-text { white-space: pre-wrap; }
`;

const allowedUri = /^(?:https?:|mailto:|tel:|data:image\/(?:png|jpeg|webp);base64,)/i;

const inlineImage = /^data:image\/(?:png|jpeg|webp);base64,/i;

// Links may lead out (http, mail, phone); images only come inline, so opening the sheets tells
// no one else that they were opened.
let imageRuleAdded = false;
function addImageRule() {
  if (imageRuleAdded) return;
  imageRuleAdded = true;
  DOMPurify.addHook('afterSanitizeAttributes', (node) => {
    if (node.nodeName === 'IMG' && !inlineImage.test(node.getAttribute('src') ?? '')) node.removeAttribute('src');
  });
}

/** The sheets' markup, cleaned for a frame without scripts. Needs a DOM (the page's window). */
export function cleanSheets(html: string): string {
  addImageRule();
  return DOMPurify.sanitize(html, {
    ALLOWED_URI_REGEXP: allowedUri,
    FORBID_TAGS: ['style', 'form', 'input', 'button', 'select', 'textarea', 'iframe', 'frame', 'object', 'embed', 'foreignObject', 'use', 'image', 'link', 'meta', 'base'],
    FORBID_ATTR: ['id', 'srcset', 'action', 'formaction', 'xlink:href'],
    ALLOW_DATA_ATTR: false,
  });
}

/** The whole document of the frame: its own restrictive policy, the look, the cleaned sheets. */
export function sheetDocument(html: string, lang: string): string {
  return `<!DOCTYPE html><html lang="${lang}"><head><meta charset="utf-8">`
    + `<meta http-equiv="Content-Security-Policy" content="${frameCsp}">`
    + '<meta name="viewport" content="width=device-width, initial-scale=1">'
    + `<style>${frameStyle}</style></head><body>${cleanSheets(html)}</body></html>`;
}
