// Labels of the foods area: kinds, species and composition tables, with the table citations.
import type { FoodIndexEntry } from '../engine/foodText';
import { markForTranslation as m, translate as t } from '../i18n';

export const kindLabels: Record<string, string> = { alimento: m('Alimento'), racao: m('Ração'), suplemento: m('Suplemento') };

export const speciesLabels: Record<string, string> = { cao: m('Cão'), gato: m('Gato') };

export const tableLabels: Record<string, { long: string; short: string }> = {
  pradelo: { long: m('Tabela Pradelo'), short: m('Pradelo') },
  taco: { long: m('Tabela TACO'), short: m('TACO') },
  tbca: { long: m('Tabela USP (TBCA)'), short: m('USP') },
  tucunduva: { long: m('Tabela Tucunduva'), short: m('Tucunduva') },
  usda: { long: m('Tabela americana (USDA)'), short: m('USDA') },
  peru: { long: m('Tabela peruana'), short: m('Peru') },
  colombia: { long: m('Tabela colombiana'), short: m('Colômbia') },
};

export const tableCitations: Record<string, string> = {
  taco: 'NEPA/UNICAMP. Tabela Brasileira de Composição de Alimentos (TACO), 4ª ed., 2011.',
  peru: 'Instituto Nacional de Salud (Perú). Tablas peruanas de composición de alimentos, 10ª ed. Lima: INS/CENAN, 2017.',
  tucunduva: 'PHILIPPI, Sonia Tucunduva. Tabela de composição de alimentos: suporte para decisão nutricional. 2ª ed., 2002.',
};

export function kindLabel(food: { kind: string; product?: boolean }): string {
  return food.product ? t('Produto comercial') : t(kindLabels[food.kind] ?? food.kind);
}

export function tableLabel(table: string): string {
  return t(tableLabels[table]?.long ?? table);
}

/** A list row's sub-line parts: group or kind, species, clinic, and the table when tables show. */
export function foodSubLine(food: FoodIndexEntry, groupLabel: (code: string) => string, showTables: boolean): string {
  const parts = [food.group ? groupLabel(food.group) : kindLabel(food)];
  if (food.species) parts.push(t(speciesLabels[food.species] ?? food.species));
  if (food.clinic_id) parts.push(t('Da clínica'));
  if (showTables && food.clinic_id === null && food.kind === 'alimento') parts.push(tableLabel(food.table));
  return parts.join(' · ');
}
