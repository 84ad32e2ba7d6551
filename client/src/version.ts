// The running client's version and the date of its build, shown in the menu and sent to the server.
export const appVersion = '0.1.95';
export const buildDate = '09/12/2026';
