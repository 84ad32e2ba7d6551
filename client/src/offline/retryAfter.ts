// When a busy server says to come back: its Retry-After, in seconds or as an HTTP date.

/** The time (milliseconds) before which no new request should go, or null when the answer names none ahead of `now`. */
export function retryAfterTime(headers: Headers, now: number): number | null {
  const value = headers.get('Retry-After')?.trim() ?? '';
  let at = Number.NaN;
  if (/^\d+$/.test(value)) at = now + Number(value) * 1000;
  else if (value !== '') {
    const date = Date.parse(value);
    // Measured on the server's own clock when it sends one, so a computer whose clock is off waits the time meant.
    const serverNow = Date.parse(headers.get('Date') ?? '');
    at = Number.isFinite(serverNow) ? now + (date - serverNow) : date;
  }
  return Number.isFinite(at) && at > now ? at : null;
}
