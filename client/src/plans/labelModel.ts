// The product label form of a menu: its stored shape (a flat object of trimmed texts), the seven
// groups with their fields, the complementary-food checks, the start from the clinic's last label
// and the automatic composition text.
import { markForTranslation as m, translate as t } from '../i18n';

export type LabelInfo = Record<string, string>;

/** Every value trimmed, empty ones dropped; anything but text is left out. */
export function normalizeLabelInfo(raw: unknown): LabelInfo {
  if (raw === null || typeof raw !== 'object' || Array.isArray(raw)) return {};
  const info: LabelInfo = {};
  for (const [key, value] of Object.entries(raw as Record<string, unknown>)) {
    if (typeof value !== 'string') continue;
    const trimmed = value.trim();
    if (trimmed) info[key] = trimmed;
  }
  return info;
}

export interface LabelField {
  key: string;
  label: string;
  placeholder?: string;
  /** One of these, or "Outra categoria (escreva)" with the text in `otherKey`. */
  choices?: readonly string[];
  otherKey?: string;
  /** Any of these, stored joined by " | " in the list's order. */
  several?: readonly string[];
  /** Asked only while this key says "sim". */
  when?: string;
}

export interface LabelGroup {
  key: string;
  heading: string;
  subtitle: string;
  fields: LabelField[];
  /** Fields asked in another group and printed again here. */
  printedAlso?: string[];
}

/** The value of the classification's free choice. */
export const otherCategory = 'outra';

export const classifications = [m('Alimento completo'), m('Alimento específico'), m('Alimento complementar'), m('Suplemento')] as const;
export const labelSpecies = [m('Cães'), m('Gatos')] as const;
export const lifeStages = [m('Desmame'), m('Crescimento'), m('Manutenção'), m('Reprodução'), m('Gestação'), m('Lactação'), m('Idosos'), m('Todas as fases da vida')] as const;
export const specialDiets = [m('Dieta com restrição proteica'), m('Dieta low fat'), m('Dieta com moderada caloria'), m('Dieta pobre em purinas'), m('Dieta pobre em fósforo')] as const;
export const indications = [
  m('Renal'),
  m('Urinário'),
  m('Neuro'),
  m('Cardio'),
  m('Hepático'),
  m('Gastrointestinal low fat'),
  m('Gastrointestinal moderada caloria'),
  m('Pancreático'),
  m('Diabetes'),
  m('Metabólicos'),
  m('Obesidade'),
  m('Recuperação e convalescença'),
  m('Dermatológicos'),
  m('Neurológicos'),
  m('Oncológicos'),
] as const;

const separator = ' | ';

/** The choices held by a several-choice value. */
export function chosen(value: string | undefined): string[] {
  return (value ?? '')
    .split('|')
    .map((part) => part.trim())
    .filter(Boolean);
}

/** The value after ticking or unticking one choice; kept in the list's order, values outside it kept last. */
export function toggleChoice(value: string | undefined, choice: string, on: boolean, order: readonly string[]): string {
  const held = new Set(chosen(value));
  if (on) held.add(choice);
  else held.delete(choice);
  return [...order.filter((entry) => held.has(entry)), ...[...held].filter((entry) => !order.includes(entry))].join(separator);
}

/** The printed text of a field: choices in the interface language, the free category as written. */
export function fieldText(field: LabelField, info: LabelInfo): string | null {
  const value = info[field.key];
  if (!value) return null;
  if (field.several) return chosen(value).map((entry) => t(entry)).join(', ') || null;
  if (field.choices) return value === otherCategory ? info[field.otherKey ?? ''] ?? null : t(value);
  return value;
}

export const labelGroups: LabelGroup[] = [
  {
    key: 'produto',
    heading: m('1. Produto'),
    subtitle: m('Identifica o alimento'),
    fields: [
      { key: 'classificacao', label: m('Classificação'), choices: classifications, otherKey: 'categoria_outra' },
      { key: 'produto', label: m('Nome do produto') },
      { key: 'marca', label: m('Marca') },
      { key: 'peso_liquido', label: m('Peso líquido'), placeholder: m('Ex.: 1 kg') },
      { key: 'especie', label: m('Espécie'), several: labelSpecies },
      { key: 'fases', label: m('Fases da vida'), several: lifeStages },
      { key: 'finalidade', label: m('Dietas especiais'), several: specialDiets },
      { key: 'coadjuvante_tipos', label: m('Indicações do alimento coadjuvante'), several: indications, when: 'coadjuvante' },
    ],
  },
  {
    key: 'formula',
    heading: m('2. Fórmula'),
    subtitle: m('Informa do que o alimento é feito'),
    fields: [
      { key: 'aditivos', label: m('Aditivos') },
      { key: 'substitutivos', label: m('Substitutivos possíveis') },
    ],
  },
  { key: 'nutricao', heading: m('3. Nutrição'), subtitle: m('Apresenta as características nutricionais garantidas'), fields: [] },
  {
    key: 'utilizacao',
    heading: m('4. Utilização'),
    subtitle: m('Explica para quem e como oferecer'),
    fields: [
      { key: 'modo_uso', label: m('Modo de usar') },
      { key: 'cuidados', label: m('Cuidados') },
    ],
    printedAlso: ['fases', 'finalidade'],
  },
  {
    key: 'conservacao',
    heading: m('5. Conservação'),
    subtitle: m('Orienta como preservar o alimento'),
    fields: [
      { key: 'conservacao', label: m('Conservação'), placeholder: m('Ex.: Manter congelado a −18 °C ou menos.') },
      { key: 'abertura', label: m('Após aberto'), placeholder: m('Ex.: Após aberto, manter refrigerado entre 0 e 4 °C e consumir em até 24 horas.') },
      { key: 'descongelamento', label: m('Descongelamento'), placeholder: m('Ex.: Descongelar sob refrigeração, entre 0 e 4 °C. Não recongelar após o descongelamento.') },
    ],
  },
  {
    key: 'rastreabilidade',
    heading: m('6. Rastreabilidade'),
    subtitle: m('Permite identificar e acompanhar a produção'),
    fields: [
      { key: 'fabricacao', label: m('Data de fabricação') },
      { key: 'validade', label: m('Validade') },
      { key: 'lote', label: m('Lote') },
      { key: 'razao_social', label: m('Razão social') },
      { key: 'cnpj', label: m('CNPJ') },
      { key: 'endereco', label: m('Endereço') },
      { key: 'telefone', label: m('Telefone') },
      { key: 'origem', label: m('Origem') },
    ],
  },
  {
    key: 'regulatorio',
    heading: m('7. Regulatório'),
    subtitle: m('Demonstra o enquadramento perante o MAPA'),
    fields: [
      { key: 'registro', label: m('Número de registro') },
      { key: 'estabelecimento', label: m('Registro do estabelecimento') },
    ],
  },
];

/** The fields the form asks now: an indication only for a complementary food. */
export function askedFields(group: LabelGroup, info: LabelInfo): LabelField[] {
  return group.fields.filter((field) => !field.when || info[field.when] === 'sim');
}

export function filledCount(group: LabelGroup, info: LabelInfo): number {
  return askedFields(group, info).filter((field) => fieldText(field, info) !== null).length;
}

/** Every field by key, for the fields a group prints again. */
export function labelField(key: string): LabelField | undefined {
  return labelGroups.flatMap((group) => group.fields).find((field) => field.key === key);
}

export function checkedGroups(info: LabelInfo): number {
  return labelGroups.filter((group) => info[`ok:${group.key}`] === 'sim').length;
}

export interface LabelProblem {
  message: string;
  /** The group the form opens to fix it. */
  group: string;
}

/** A complementary food needs its registration number and at least one indication. */
export function complementaryProblems(info: LabelInfo): LabelProblem[] {
  if (info.coadjuvante !== 'sim') return [];
  const problems: LabelProblem[] = [];
  if (!info.registro) problems.push({ message: t('Alimento coadjuvante: preencha o número de registro do produto.'), group: 'regulatorio' });
  if (!info.coadjuvante_tipos) problems.push({ message: t('Alimento coadjuvante: escolha para qual indicação ele é.'), group: 'produto' });
  return problems;
}

const companyKeys = ['razao_social', 'cnpj', 'endereco', 'telefone', 'fabricante', 'origem'];

/**
 * A menu without label data starts from the clinic's last labelled menu: its company data and
 * the names and modes of its ingredients; the origin is "Indústria Brasileira" only when none.
 */
export function labelStart(previous: LabelInfo | null): LabelInfo {
  const start: LabelInfo = {};
  for (const [key, value] of Object.entries(previous ?? {})) {
    if (companyKeys.includes(key) || key.startsWith('nome:') || key.startsWith('modo:')) start[key] = value;
  }
  if (!start.origem) start.origem = 'Indústria Brasileira';
  return start;
}

export interface CompositionIngredient {
  foodId: string;
  grams: number;
  name: string;
  /** A supplement's component names, when it is listed by them. */
  components: string[] | null;
}

/** "do maior para o menor": each ingredient by its label name, a supplement by its components when so chosen. */
export function compositionText(ingredients: readonly CompositionIngredient[]): string {
  const ordered = [...ingredients].filter((item) => item.grams > 0).sort((a, b) => b.grams - a.grams);
  return ordered.map((item) => (item.components && item.components.length > 0 ? `${item.name} (${item.components.join(', ')})` : item.name)).join(', ');
}

/**
 * The edited composition keeps the automatic text it started from: when the recipe's text no
 * longer matches it, the ingredients changed after the edit.
 */
export const compositionBaseKey = 'composicao_auto';

export function compositionOutdated(info: LabelInfo, automatic: string): boolean {
  const base = info[compositionBaseKey];
  return info.composicao !== undefined && base !== undefined && base !== automatic;
}

export interface GuaranteeInput {
  code: string;
  kind: string;
  perKg: number | null;
  partial: boolean;
}

export interface DeclaredRange {
  min: string | null;
  max: string | null;
}

/** A range guarantee (minimum and maximum) is declared as "min | max"; either side may be empty. */
export function declaredRange(info: LabelInfo, code: string): DeclaredRange {
  const [min = '', max = ''] = (info[`gar:${code}`] ?? '').split('|').map((part) => part.trim());
  return { min: min || null, max: max || null };
}

export function rangeValue(min: string, max: string): string {
  return min.trim() || max.trim() ? `${min.trim()}${separator}${max.trim()}` : '';
}

export interface PrintedGuarantee<Row extends GuaranteeInput> {
  row: Row;
  /** The declared value as typed (replacing the calculated one), or null. */
  declared: string | null;
  /** For a range guarantee, the declared sides (each replacing its calculated side). */
  range: DeclaredRange | null;
}

/** The guarantees the label prints: those taken off are left out, a declared value replaces the calculated. */
export function printedGuarantees<Row extends GuaranteeInput>(rows: readonly Row[], info: LabelInfo): PrintedGuarantee<Row>[] {
  return rows
    .filter((row) => info[`gar_off:${row.code}`] !== 'sim')
    .map((row) => (row.kind === 'min_max' ? { row, declared: null, range: declaredRange(info, row.code) } : { row, declared: info[`gar:${row.code}`]?.trim() || null, range: null }));
}
