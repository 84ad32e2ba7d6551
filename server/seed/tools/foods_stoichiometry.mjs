// Supplements and salts whose composition follows from their chemical formula: the mass fraction
// of each element is its share of the formula mass (standard atomic weights, IUPAC, abridged to
// three decimals), per 100 g of the pure substance.
import { parseDecimal, roundDecimal } from './foods_decimal.mjs';

const ATOMIC_WEIGHTS = { H: 1.008, C: 12.011, O: 15.999, Na: 22.99, Mg: 24.305, P: 30.974, Cl: 35.453, K: 39.098, Ca: 40.078, I: 126.904 };
// Element → catalog code (mass in mg per 100 g, iodine in mcg).
const ELEMENT_CODES = { Ca: ['calcio', 1], P: ['fosforo', 1], Na: ['sodio', 1], Cl: ['cloro', 1], K: ['potassio', 1], Mg: ['magnesio', 1], I: ['iodo', 1000] };

const STOICHIOMETRY = 'composição estequiométrica da fórmula química (massas atômicas IUPAC)';

// key (stable, part of the row id), Portuguese name, kind, formula as element counts, fixed extra
// amounts, and the source text.
export const SUPPLEMENTS = [
    { key: 'carbonato-de-calcio', name: 'Carbonato de cálcio (CaCO3)', kind: 'suplemento',
      formula: { Ca: 1, C: 1, O: 3 }, source: `Carbonato de cálcio puro: ${STOICHIOMETRY}.` },
    { key: 'fosfato-bicalcico', name: 'Fosfato bicálcico di-hidratado (CaHPO4·2H2O)', kind: 'suplemento',
      formula: { Ca: 1, H: 5, P: 1, O: 6 }, source: `Fosfato bicálcico di-hidratado puro: ${STOICHIOMETRY}. O produto anidro tem mais cálcio e fósforo; confira o rótulo.` },
    { key: 'farinha-de-ossos-calcinada', name: 'Farinha de ossos calcinada (hidroxiapatita)', kind: 'suplemento',
      formula: { Ca: 10, P: 6, O: 26, H: 2 }, source: `Calculada como hidroxiapatita pura, Ca10(PO4)6(OH)2: ${STOICHIOMETRY}. A farinha de ossos comercial varia (resíduo orgânico, umidade); confira o rótulo.` },
    { key: 'citrato-de-calcio', name: 'Citrato de cálcio tetra-hidratado', kind: 'suplemento',
      formula: { Ca: 3, C: 12, H: 18, O: 18 }, source: `Citrato de cálcio tetra-hidratado, Ca3(C6H5O7)2·4H2O: ${STOICHIOMETRY}.` },
    { key: 'cloreto-de-potassio', name: 'Cloreto de potássio (KCl)', kind: 'suplemento',
      formula: { K: 1, Cl: 1 }, source: `Cloreto de potássio puro: ${STOICHIOMETRY}.` },
    { key: 'oxido-de-magnesio', name: 'Óxido de magnésio (MgO)', kind: 'suplemento',
      formula: { Mg: 1, O: 1 }, source: `Óxido de magnésio puro: ${STOICHIOMETRY}.` },
    { key: 'iodeto-de-potassio', name: 'Iodeto de potássio (KI)', kind: 'suplemento',
      formula: { K: 1, I: 1 }, source: `Iodeto de potássio puro: ${STOICHIOMETRY}. Use diluído; a dose é de microgramas.` },
    { key: 'sal-iodado', name: 'Sal, refinado, iodado', kind: 'alimento',
      formula: { Na: 1, Cl: 1 }, extra: { iodo: '3000' },
      source: `Sódio e cloro: cloreto de sódio puro, ${STOICHIOMETRY}. Iodo: 30 mg/kg, meio da faixa de 15 a 45 mg/kg exigida do sal para consumo humano no Brasil (Anvisa, RDC nº 23/2013); o teor real varia por lote.` },
    { key: 'taurina', name: 'Taurina (pó)', kind: 'suplemento',
      formula: null, extra: { taurina: '100000' }, source: 'Taurina pura (100 g por 100 g).' },
    { key: 'l-carnitina', name: 'L-carnitina (pó)', kind: 'suplemento',
      formula: null, extra: { carnitina: '100000' }, source: 'L-carnitina pura (100 g por 100 g).' },
];

// Pure inorganic salts carry no energy, protein, fat or carbohydrate: true zeros, not missing data.
const INORGANIC_ZEROS = ['energia', 'proteina', 'gordura_total', 'carboidrato'];

// → Map code → decimal (catalog units per 100 g).
export function supplementAmounts(supplement) {
    const amounts = new Map();
    if (supplement.formula) {
        const mass = Object.entries(supplement.formula).reduce((sum, [element, count]) => sum + ATOMIC_WEIGHTS[element] * count, 0);
        for (const [element, count] of Object.entries(supplement.formula)) {
            const target = ELEMENT_CODES[element];
            if (!target) continue;
            // mg per 100 g = fraction × 100 000; kept to 1 mg (iodine to 1 mcg).
            const amount = Math.round((ATOMIC_WEIGHTS[element] * count / mass) * 100000 * target[1]);
            amounts.set(target[0], parseDecimal(String(amount)));
        }
        for (const code of INORGANIC_ZEROS) amounts.set(code, parseDecimal('0'));
    }
    for (const [code, amount] of Object.entries(supplement.extra ?? {})) amounts.set(code, roundDecimal(parseDecimal(amount), 3));
    return amounts;
}
