// A signature image for printouts, from a photo or the drawing pad alike: fitted within
// 600 × 200 pixels (never enlarged), the paper made transparent, encoded as a PNG data URL.

export const signatureWidth = 600;
export const signatureHeight = 200;
/** Pixels lighter than this (mean of red, green and blue) are paper, not ink. */
export const paperThreshold = 215;

/** The size that fits within the pad, never enlarged, each side at least one pixel. */
export function signatureSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, signatureWidth / width, signatureHeight / height);
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** Clears, in place, every pixel whose mean of red, green and blue is above the threshold. */
export function clearPaper(rgba: Uint8ClampedArray): Uint8ClampedArray {
  for (let at = 0; at + 3 < rgba.length; at += 4) {
    if ((rgba[at]! + rgba[at + 1]! + rgba[at + 2]!) / 3 > paperThreshold) rgba[at + 3] = 0;
  }
  return rgba;
}

/** Draws the source at the fitted size, clears the paper and returns the PNG data URL. */
export function signaturePng(source: CanvasImageSource, width: number, height: number): string {
  const size = signatureSize(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('canvas');
  context.drawImage(source, 0, 0, size.width, size.height);
  const pixels = context.getImageData(0, 0, size.width, size.height);
  clearPaper(pixels.data);
  context.putImageData(pixels, 0, 0);
  return canvas.toDataURL('image/png');
}

/** A photo of the signature; a file that does not decode is refused. */
export async function signatureFromFile(file: Blob): Promise<string> {
  const bitmap = await createImageBitmap(file);
  try {
    return signaturePng(bitmap, bitmap.width, bitmap.height);
  } finally {
    bitmap.close();
  }
}
