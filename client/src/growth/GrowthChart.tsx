// The growth chart: the curve's nine percentile lines and the patient's points on them.
import { translate as t } from '../i18n';
import type { GrowthCurve, GrowthPoint } from '../engine/growth';
import { formatNumber } from '../ui/format';
import { chartBox, chartScale, lineStyle, percentileText, pointTitle, xTicks, yAxis } from './growthChart';

export interface GrowthChartProps {
  curve: GrowthCurve;
  /** Only the points on the curve. */
  points: readonly GrowthPoint[];
}

function linePath(values: readonly number[], startWeek: number, x: (week: number) => number, y: (kg: number) => number): string {
  return values.map((kg, index) => `${index === 0 ? 'M' : 'L'}${x(startWeek + index).toFixed(1)},${y(kg).toFixed(1)}`).join(' ');
}

export function GrowthChart({ curve, points }: GrowthChartProps) {
  const axis = yAxis(curve, points);
  const { x, y } = chartScale(curve, axis);
  const bottom = chartBox.height - chartBox.bottom;
  const right = chartBox.width - chartBox.right;
  const patientPath = points.map((point, index) => `${index === 0 ? 'M' : 'L'}${x(point.ageWeeks).toFixed(1)},${y(point.weightKg).toFixed(1)}`).join(' ');
  return (
    <svg
      className="pd-growth-chart"
      viewBox={`0 0 ${chartBox.width} ${chartBox.height}`}
      role="img"
      aria-label={t('Curva de crescimento: peso (kg) por idade em semanas')}
    >
      {xTicks(curve).map((week) => (
        <g key={`x${week}`}>
          <line className="pd-growth-grid" x1={x(week)} x2={x(week)} y1={chartBox.top} y2={bottom} />
          <text className="pd-growth-tick" x={x(week)} y={bottom + 14} textAnchor="middle">
            {week}
          </text>
        </g>
      ))}
      {axis.ticks.map((kg) => (
        <g key={`y${kg}`}>
          <line className="pd-growth-grid" x1={chartBox.left} x2={right} y1={y(kg)} y2={y(kg)} />
          <text className="pd-growth-tick" x={chartBox.left - 5} y={y(kg) + 4} textAnchor="end">
            {formatNumber(kg, 0)}
          </text>
        </g>
      ))}
      <text className="pd-growth-axis" x={(chartBox.left + right) / 2} y={chartBox.height - 4} textAnchor="middle">
        {t('Idade em semanas')}
      </text>
      <text className="pd-growth-axis" transform={`translate(11 ${(chartBox.top + bottom) / 2}) rotate(-90)`} textAnchor="middle">
        {t('Peso (kg)')}
      </text>
      {curve.kg.map((values, index) => {
        const style = lineStyle(index);
        const last = values[values.length - 1] ?? 0;
        return (
          <g key={`p${index}`}>
            <path
              className={style.emphasised ? 'pd-growth-line pd-growth-line-middle' : 'pd-growth-line'}
              d={linePath(values, curve.startWeek, x, y)}
              strokeDasharray={style.dashed ? '5 4' : undefined}
            />
            <text className="pd-growth-label" x={right + 4} y={y(last) + 4}>
              P{percentileText(curve.percentiles[index] ?? 0)}
            </text>
          </g>
        );
      })}
      {points.length > 1 ? <path className="pd-growth-patient" d={patientPath} /> : null}
      {points.map((point, index) => (
        <circle key={index} className={`pd-growth-point pd-growth-${point.status}`} cx={x(point.ageWeeks)} cy={y(point.weightKg)} r={4.5}>
          <title>{pointTitle(point)}</title>
        </circle>
      ))}
    </svg>
  );
}
