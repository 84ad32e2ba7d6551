// Print styling by browser engine: WebKit (and older Chromium) need an explicit A4 page
// with zero margins to lay print pages out as designed.

export interface PrintStyling {
  classes: string[];
  a4Rule: boolean;
}

// From this version on, Chromium lays the print pages out without the explicit page rule.
const firstChromiumWithoutPageRule = 120;

export function printStylingFor(userAgent: string): PrintStyling {
  const chromium = /\b(?:Chrome|Chromium)\/(\d+)/.exec(userAgent);
  if (chromium) {
    const version = Number(chromium[1]);
    return version < firstChromiumWithoutPageRule
      ? { classes: ['print-chromium', 'print-safari'], a4Rule: true }
      : { classes: ['print-chromium'], a4Rule: false };
  }
  if (userAgent.includes('AppleWebKit')) return { classes: ['print-safari'], a4Rule: true };
  return { classes: [], a4Rule: false };
}

const a4RuleId = 'pd-pagina-a4';

export function applyPrintStyling(userAgent: string): void {
  const styling = printStylingFor(userAgent);
  document.documentElement.classList.add(...styling.classes);
  if (!styling.a4Rule || document.getElementById(a4RuleId)) return;
  const style = document.createElement('style');
  style.id = a4RuleId;
  style.textContent = '@page { size: A4; margin: 0; }';
  document.head.append(style);
}
