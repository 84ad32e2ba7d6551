// Display names of the exam analytes stored in exam_results: a catalog code, or "x:" and a free name.
import { markForTranslation as m, translate as t } from '../i18n';

const catalog: readonly (readonly [string, string])[] = [
  ['hemacias', m('Hemácias')], ['hemoglobina', m('Hemoglobina')], ['hematocrito', m('Hematócrito')], ['vcm', 'VCM'], ['chcm', 'CHCM'],
  ['rdw', 'RDW'], ['leucocitos', m('Leucócitos')], ['neutrofilos', m('Neutrófilos segmentados')], ['bastonetes', m('Bastonetes')],
  ['linfocitos', m('Linfócitos')], ['monocitos', m('Monócitos')], ['eosinofilos', m('Eosinófilos')], ['plaquetas', m('Plaquetas')],
  ['proteina_plasmatica', m('Proteína plasmática total')],
  ['alt', 'ALT (TGP)'], ['ast', 'AST (TGO)'], ['fa', m('Fosfatase alcalina')], ['ggt', 'GGT'], ['bilirrubina_total', m('Bilirrubina total')],
  ['bilirrubina_direta', m('Bilirrubina direta')], ['bilirrubina_indireta', m('Bilirrubina indireta')], ['acidos_biliares', m('Ácidos biliares')],
  ['proteinas_totais', m('Proteínas totais')], ['albumina', m('Albumina')], ['globulinas', m('Globulinas')], ['relacao_ag', m('Relação A/G')],
  ['colesterol', m('Colesterol total')], ['triglicerideos', m('Triglicerídeos')],
  ['ureia', m('Ureia')], ['creatinina', m('Creatinina')], ['sdma', 'SDMA'], ['densidade_urinaria', m('Densidade urinária')],
  ['rpc', m('Relação proteína/creatinina urinária')],
  ['fosforo', m('Fósforo')], ['calcio_total', m('Cálcio total')], ['calcio_ionico', m('Cálcio iônico')], ['potassio', m('Potássio')],
  ['sodio', m('Sódio')], ['cloro', m('Cloro')], ['magnesio', m('Magnésio')],
  ['glicose', m('Glicose')], ['frutosamina', m('Frutosamina')],
  ['t4_total', m('T4 total')], ['t4_livre', m('T4 livre')], ['tsh', 'TSH'], ['cortisol', m('Cortisol')],
  ['cobalamina', m('Cobalamina (B12)')], ['folato', m('Folato')], ['vitamina_d', m('Vitamina D (25-OH)')],
  ['lipase_especifica', m('Lipase pancreática específica')], ['tli', 'TLI'],
];

const names = new Map(catalog);
const positions = new Map(catalog.map(([code], index) => [code, index]));

/** The catalog name (translated), the free name after "x:", or an unknown code as it is. */
export function analyteName(analyte: string): string {
  if (analyte.startsWith('x:')) return analyte.slice(2).trim() || analyte;
  const name = names.get(analyte);
  return name ? t(name) : analyte;
}

/** Catalog position; free and unknown analytes come after the catalog. */
export function analyteOrder(analyte: string): number {
  return positions.get(analyte) ?? catalog.length;
}
