// Types of backendTypes.mjs, for the client's tests that call it.
export interface Column {
  name: string;
  type: string;
  required: boolean;
}
export const generatedPath: string;
export function readTables(sqlTexts: readonly string[]): Map<string, Column[]>;
export function readProcedureNames(cppTexts: readonly string[]): string[];
export function render(tables: Map<string, Column[]>, procedures: readonly string[]): string;
export function serverProcedureNames(): string[];
export function generate(): string;
