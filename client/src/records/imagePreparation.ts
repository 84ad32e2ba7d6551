// Photos are shrunk before upload: large camera pictures would make uploads slow on clinic
// connections. Small JPEG files and anything that is not a picture go as they are.

export interface PreparedFile {
  blob: Blob;
  type: string;
  extension: string;
}

export interface DecodedImage {
  width: number;
  height: number;
  source: CanvasImageSource;
}

/** Decoding and encoding of pictures; the browser's canvas unless a test gives another. */
export interface ImageCodec {
  decode(file: Blob): Promise<DecodedImage>;
  /** Paints the image on white at the given size and encodes it as JPEG. */
  encodeJpeg(image: DecodedImage, width: number, height: number, quality: number): Promise<Blob>;
}

export const longestSide = 1600;
export const jpegQuality = 0.82;
const smallJpegBytes = 450 * 1024;
const pictureTypes = new Set(['image/jpeg', 'image/png', 'image/webp', 'image/heic', 'image/heif']);

export function extensionOf(name: string, type: string): string {
  const dot = name.lastIndexOf('.');
  const fromName = dot >= 0 ? name.slice(dot + 1).toLowerCase().replace(/[^a-z0-9]/g, '') : '';
  if (fromName.length >= 1 && fromName.length <= 5) return fromName;
  if (type === 'image/png') return 'png';
  if (type === 'image/webp') return 'webp';
  if (type === 'application/pdf') return 'pdf';
  return 'jpg';
}

/** Whether the file is worth shrinking at all. */
export function worthShrinking(type: string, size: number): boolean {
  if (!pictureTypes.has(type)) return false;
  return !(type === 'image/jpeg' && size <= smallJpegBytes);
}

/** The size that fits the longest side, never enlarged, each side at least one pixel. */
export function fittedSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, longestSide / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

export async function prepareImage(file: File, codec: ImageCodec = browserCodec): Promise<PreparedFile> {
  const type = file.type || 'application/octet-stream';
  const original: PreparedFile = { blob: file, type, extension: extensionOf(file.name, type) };
  if (!worthShrinking(type, file.size)) return original;
  try {
    const image = await codec.decode(file);
    const size = fittedSize(image.width, image.height);
    const shrunk = await codec.encodeJpeg(image, size.width, size.height, jpegQuality);
    return shrunk.size < file.size ? { blob: shrunk, type: 'image/jpeg', extension: 'jpg' } : original;
  } catch {
    // A picture the browser cannot read (some HEIC files) still goes, as it is.
    return original;
  }
}

export const browserCodec: ImageCodec = {
  async decode(file) {
    const bitmap = await createImageBitmap(file);
    return { width: bitmap.width, height: bitmap.height, source: bitmap };
  },
  encodeJpeg(image, width, height, quality) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    if (!context) return Promise.reject(new Error('canvas'));
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    context.drawImage(image.source, 0, 0, width, height);
    return new Promise((resolve, reject) => canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('canvas'))), 'image/jpeg', quality));
  },
};
