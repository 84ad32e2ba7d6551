// Pieces of the evolution report: the weight chart, the exam picker and table, the comment box.
import { useId } from 'react';
import { translate as t } from '../../i18n';
import { formatDate, formatNumber } from '../../ui/format';
import { formatFixed } from '../../ui/format';
import { chartY, weightChartBox, type ExamTable, type WeightChart } from '../evolutionReport';

export function WeightChartSvg({ chart, idealKg }: { chart: WeightChart; idealKg: number | null }) {
  const box = weightChartBox;
  const right = box.width - box.right;
  const bottom = box.height - box.bottom;
  const path = chart.points.map((point, index) => `${index === 0 ? 'M' : 'L'}${point.x.toFixed(1)},${point.y.toFixed(1)}`).join(' ');
  return (
    <svg className="pd-report-chart" viewBox={`0 0 ${box.width} ${box.height}`} role="img" aria-label={t('Gráfico do peso ao longo do tempo')}>
      {chart.grid.map((kg, index) => (
        <g key={index}>
          <line className="pd-report-grid" x1={box.left} x2={right} y1={chartY(chart, kg)} y2={chartY(chart, kg)} />
          <text className="pd-report-tick" x={box.left - 5} y={chartY(chart, kg) + 4} textAnchor="end">
            {formatNumber(kg, 1)}
          </text>
        </g>
      ))}
      {chart.idealY !== null && idealKg !== null ? (
        <g>
          <line className="pd-report-ideal" x1={box.left} x2={right} y1={chart.idealY} y2={chart.idealY} strokeDasharray="6 4" />
          <text className="pd-report-ideal-label" x={right - 4} y={chart.idealY - 4} textAnchor="end">
            {t('meta: {kg} kg', { kg: formatNumber(idealKg, 2) })}
          </text>
        </g>
      ) : null}
      <path className="pd-report-line" d={path} />
      {chart.points.map((point, index) => (
        <circle key={index} className="pd-report-point" cx={point.x} cy={point.y} r={3.5}>
          <title>{`${formatDate(point.date)} · ${formatFixed(point.kg, 2)} kg`}</title>
        </circle>
      ))}
      <text className="pd-report-tick" x={box.left} y={bottom + 16} textAnchor="start">
        {formatDate(chart.firstDate)}
      </text>
      <text className="pd-report-tick" x={right} y={bottom + 16} textAnchor="end">
        {formatDate(chart.lastDate)}
      </text>
    </svg>
  );
}

export interface ExamPickerProps {
  analytes: { analyte: string; name: string }[];
  chosen: ReadonlySet<string>;
  onToggle: (analyte: string, on: boolean) => void;
}

export function ExamPicker({ analytes, chosen, onToggle }: ExamPickerProps) {
  const titleId = useId();
  return (
    <section className="pd-report-picker no-print" aria-labelledby={titleId}>
      <h2 id={titleId}>{t('Exames que entram no relatório ({n} de {m})', { n: analytes.filter((entry) => chosen.has(entry.analyte)).length, m: analytes.length })}</h2>
      <p className="pd-muted">
        {t('Escolha só o que faz sentido mostrar ao tutor. O programa não interpreta os exames: escreva a referência e explique no comentário.')}
      </p>
      <div className="pd-report-picker-boxes">
        {analytes.map((entry) => (
          <label key={entry.analyte} className="pd-print-check">
            <input type="checkbox" checked={chosen.has(entry.analyte)} onChange={(event) => onToggle(entry.analyte, event.target.checked)} />
            {entry.name}
          </label>
        ))}
      </div>
    </section>
  );
}

export interface ExamTableViewProps {
  table: ExamTable;
  references: Readonly<Record<string, string>>;
  onReference: (analyte: string, text: string) => void;
}

export function ExamTableView({ table, references, onReference }: ExamTableViewProps) {
  return (
    <table className="pd-report-exams">
      <thead>
        <tr>
          <th scope="col">{t('Exame')}</th>
          {table.dates.map((date) => (
            <th scope="col" key={date}>
              {formatDate(date)}
            </th>
          ))}
          <th scope="col">{t('Tendência')}</th>
          <th scope="col">{t('Referência')}</th>
        </tr>
      </thead>
      <tbody>
        {table.rows.map((row) => (
          <tr key={row.analyte}>
            <th scope="row">{row.unit ? `${row.name} (${row.unit})` : row.name}</th>
            {row.values.map((value, index) => (
              <td key={index}>{value ?? '—'}</td>
            ))}
            <td className="pd-report-trend">{row.trend}</td>
            <td>
              <input
                className="pd-report-reference"
                value={references[row.analyte] ?? ''}
                placeholder={t('escreva')}
                aria-label={t('Referência: {exame}', { exame: row.name })}
                onChange={(event) => onReference(row.analyte, event.target.value)}
              />
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

/** The veterinarian's note for one section: typed on screen, printed as typed, never stored. */
export function CommentBox({ value, onChange, section }: { value: string; onChange: (text: string) => void; section: string }) {
  return (
    <div className="pd-report-comment">
      <textarea
        className="no-print"
        rows={3}
        value={value}
        placeholder={t('Comentário do veterinário para o tutor (opcional): clique e escreva.')}
        aria-label={t('Comentário: {secao}', { secao: t(section) })}
        onChange={(event) => onChange(event.target.value)}
      />
      {value.trim() ? <p className="pd-report-comment-print">{value}</p> : null}
    </div>
  );
}
