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
}

export interface LabelGroup {
  key: string;
  heading: string;
  subtitle: string;
  fields: LabelField[];
}

export const labelGroups: LabelGroup[] = [
  {
    key: 'produto',
    heading: m('1. Produto'),
    subtitle: m('Identifica o alimento'),
    fields: [
      { key: 'classificacao', label: m('Classificação') },
      { key: 'produto', label: m('Nome do produto') },
      { key: 'marca', label: m('Marca') },
      { key: 'peso_liquido', label: m('Peso líquido'), placeholder: m('Ex.: 1 kg') },
      { key: 'especie', label: m('Espécie') },
      { key: 'coadjuvante_tipos', label: m('Indicações do alimento coadjuvante') },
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
      { key: 'fases', label: m('Fases da vida') },
      { key: 'modo_uso', label: m('Modo de usar') },
      { key: 'cuidados', label: m('Cuidados') },
    ],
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

export function filledCount(group: LabelGroup, info: LabelInfo): number {
  return group.fields.filter((field) => Boolean(info[field.key])).length;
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

export interface GuaranteeInput {
  code: string;
  perKg: number | null;
  partial: boolean;
}

export interface PrintedGuarantee<Row extends GuaranteeInput> {
  row: Row;
  /** The declared value as typed (replacing the calculated one), or null. */
  declared: string | null;
}

/** The guarantees the label prints: those taken off are left out, a declared value replaces the calculated. */
export function printedGuarantees<Row extends GuaranteeInput>(rows: readonly Row[], info: LabelInfo): PrintedGuarantee<Row>[] {
  return rows.filter((row) => info[`gar_off:${row.code}`] !== 'sim').map((row) => ({ row, declared: info[`gar:${row.code}`]?.trim() || null }));
}
