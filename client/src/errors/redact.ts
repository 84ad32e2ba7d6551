// What leaves the page in an error report must not carry patient data, addresses or access secrets.

const uuid = /[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/gi;

/** Owner-link tokens, verification codes and session tokens, wherever they appear. */
export function redactSecrets(text: string): string {
  return text
    .replace(/\/p\/[0-9a-f]{40,}/gi, '/p/…')
    .replace(/\/v\/[0-9a-f][0-9a-f-]*/gi, '/v/…')
    .replace(/((?:access|refresh)_token=)[^&#\s"']*/gi, '$1…');
}

/** The message redactions, without the length cut (also used on stack traces, which repeat the message). */
export function redactText(text: string): string {
  return redactSecrets(text)
    .replace(/\(([^()]*)\)=\([^()]*\)/g, '($1)=(…)')
    .replace(/"[^"]{1,200}"/g, '"…"')
    .replace(/'[^']{1,200}'/g, "'…'")
    .replace(/[^\s"'()<>[\]{},;@]+@[^\s"'()<>[\]{},;@]+/g, '…@…');
}

export function redactReportMessage(text: string): string {
  return redactText(text).slice(0, 2000);
}

/** A route as reported: record ids become ":id" so the same screen reads the same for every patient. */
export function redactPath(path: string): string {
  return redactSecrets(path).replace(uuid, ':id').slice(0, 300);
}
