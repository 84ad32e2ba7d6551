// "Proteína ideal": the menu's essential amino acids raised to their ideal proportion to lysine,
// and the choice of taking them to the prescription in that proportion.
import type { IdealAminoAcids } from '../../engine';
import { translate as t } from '../../i18n';
import { formatNumber } from '../../ui/format';
import { reachesMinimum } from './prescriptionRows';
import { tableNumber } from './tableFormat';

export function AminoAcidsPanel({ amino, names, proteinLow, equimolar, onEquimolar }: {
  amino: IdealAminoAcids;
  names: ReadonlyMap<string, string>;
  proteinLow: { low: boolean; min: number; percent: number } | null;
  equimolar: boolean;
  onEquimolar(on: boolean): void;
}) {
  return (
    <section className="pd-results-amino" aria-labelledby="pd-results-amino-title">
      <h3 id="pd-results-amino-title">{t('Proteína ideal: aminoácidos em proporção (lisina = 100%)')}</h3>
      {proteinLow?.low ? (
        <p className="pd-results-warn">
          {t('Proteína abaixo do mínimo da espécie: {p}% das calorias (mínimo {m}%).', { p: formatNumber(proteinLow.percent, 1), m: formatNumber(proteinLow.min, 0) })}
        </p>
      ) : null}
      {amino.missing.length > 0 ? (
        <p className="pd-muted">{t('Sem dado de {n} nos alimentos do cardápio.', { n: amino.missing.map((code) => names.get(code) ?? code).join(', ') })}</p>
      ) : (
        <table className="pd-results-nutrients">
          <thead>
            <tr>
              <th scope="col">{t('Aminoácido')}</th>
              <th scope="col">{t('% da lisina')}</th>
              <th scope="col">{t('Cardápio')}</th>
              <th scope="col">{t('Total na proporção')}</th>
              <th scope="col">{t('Suplementar')}</th>
              <th scope="col">{t('Mínimo')}</th>
              <th scope="col">{t('Chega ao mínimo?')}</th>
            </tr>
          </thead>
          <tbody>
            {amino.rows.map((row) => {
              const reaches = reachesMinimum(row);
              return (
                <tr key={row.code} className={reaches === false ? 'pd-results-out' : undefined}>
                  <th scope="row">{names.get(row.code) ?? row.code}{row.limiting ? ` · ${t('limitante')}` : ''}</th>
                  <td>{formatNumber(row.proportion, 0)}%</td>
                  <td>{tableNumber(row.current)}</td>
                  <td>{tableNumber(row.final)}</td>
                  <td>{tableNumber(row.supplement)}</td>
                  <td>{tableNumber(row.target)}</td>
                  <td>{reaches === null ? '—' : reaches ? t('Sim') : t('Não')}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      <label>
        <input type="checkbox" checked={equimolar} onChange={(event) => onEquimolar(event.target.checked)} /> {t('Levar estes aminoácidos para o receituário')}
      </label>
    </section>
  );
}
