// One manipulated formula: its items, vehicle (with the remembered one), route, supply (days,
// doses per day, q.s.p. following them), title, the supply line, the per-dose table and dosage.
import type { ReactNode } from 'react';
import { automaticQsp, treatmentDates } from '../../engine/prescriptions';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { formatDate } from '../../ui/format';
import type { Engine } from '../../ui/hooks/useEngine';
import { perDoseTable, type Formula, type Item } from '../prescriptionModel';

const vehicles = [
  m('Pasta vet sem sabor'), m('Pasta vet sabor carne'), m('Cápsulas'), m('Cápsulas gastrorresistentes'),
  m('Biscoito palatável'), m('Suspensão oral'), m('Sachê em pó'),
];

export interface FormulaSectionProps {
  number: number;
  formula: Formula;
  items: readonly Item[];
  issuedOn: string;
  rememberedVehicle: string | null;
  engine: Engine;
  readOnly: boolean;
  highlighted: boolean;
  onChange(changes: Partial<Formula>): void;
  onRemove(): void;
  children: ReactNode;
}

export function FormulaSection(props: FormulaSectionProps) {
  const { number, formula, items, issuedOn, rememberedVehicle, engine, readOnly, highlighted, onChange, onRemove, children } = props;
  const supply = engine.calculate(() => treatmentDates({ issuedOn, days: formula.days, perDay: formula.perDay }))?.result ?? null;
  const table = perDoseTable(formula, items);

  // Days or doses per day changed: the q.s.p. follows the new total when it was the automatic one.
  const changeSupply = (changes: Pick<Partial<Formula>, 'days' | 'perDay'>) => {
    const next = { ...formula, ...changes };
    const qsp = engine.calculate(() => automaticQsp({ qsp: formula.qsp, days: next.days, perDay: next.perDay }))?.result;
    onChange({ ...changes, ...(typeof qsp === 'string' ? { qsp } : {}) });
  };

  const heading = formula.title.trim() ? `${t('Fórmula manipulada {n}', { n: number })} · ${formula.title.trim()}` : t('Fórmula manipulada {n}', { n: number });
  return (
    <section className="pd-rx-formula" aria-label={heading} data-formula={number}>
      <header className="pd-rx-formula-head">
        <span className="pd-badge">{t('MANIPULADO')}</span>
        <h3>{heading}</h3>
        <span className="pd-muted">{items.length === 1 ? t('1 ativo') : t('{n} ativos', { n: items.length })}</span>
        {readOnly ? null : <Button onClick={onRemove}>{t('Remover fórmula')}</Button>}
      </header>
      {items.length === 0 ? (
        <p className="pd-muted">{t('Sem ativos ainda: busque um nutracêutico acima ou, num item, toque em ⋯ e escolha esta fórmula.')}</p>
      ) : (
        <ol className="pd-rx-items">{children}</ol>
      )}
      <div className="pd-rx-formula-fields">
        <Field
          label={m('Veículo')}
          help={null}
          hint={!formula.vehicle.trim() && rememberedVehicle && !readOnly ? (
            <>
              {t('Último veículo usado:')}{' '}
              <button type="button" className="pd-link-button" onClick={() => onChange({ vehicle: rememberedVehicle })}>
                {t('usar "{v}"', { v: rememberedVehicle })}
              </button>
            </>
          ) : undefined}
        >
          <input list="pd-rx-vehicles" value={formula.vehicle} readOnly={readOnly} maxLength={200} placeholder={t('Ex.: Pasta vet sem sabor')} onChange={(event) => onChange({ vehicle: event.target.value })} />
        </Field>
        <datalist id="pd-rx-vehicles">{vehicles.map((vehicle) => <option key={vehicle} value={t(vehicle)} />)}</datalist>
        <Field label={m('Via')} help={null}>
          <select value={formula.route} disabled={readOnly} onChange={(event) => onChange({ route: event.target.value === 'topico' ? 'topico' : 'oral' })}>
            <option value="oral">{t('Uso oral')}</option>
            <option value="topico">{t('Uso tópico')}</option>
          </select>
        </Field>
        <Field label={m('Doses por dia')} help={null}>
          <select value={formula.perDay ?? ''} disabled={readOnly} onChange={(event) => changeSupply({ perDay: event.target.value ? Number(event.target.value) : null })}>
            <option value="">—</option>
            {[1, 2, 3, 4, 5, 6].map((n) => <option key={n} value={n}>{n}</option>)}
          </select>
        </Field>
        <Field label={m('Dias de tratamento')} help={null} hint={t('Vazio = uso contínuo.')}>
          <input
            inputMode="numeric"
            value={formula.days ?? ''}
            readOnly={readOnly}
            placeholder={t('Ex.: 30')}
            onChange={(event) => {
              const digits = event.target.value.replace(/\D/g, '').slice(0, 3);
              changeSupply({ days: digits ? Math.min(365, Math.max(1, Number(digits))) : null });
            }}
          />
        </Field>
        <Field label={m('Quantidade (q.s.p.)')} help={null}>
          <input value={formula.qsp} readOnly={readOnly} maxLength={100} placeholder={t('Ex.: 30 doses')} onChange={(event) => onChange({ qsp: event.target.value })} />
        </Field>
        <Field label={m('Título (opcional)')} help={null} hint={t('Sai na receita no lugar de "Fórmula 1".')}>
          <input value={formula.title} readOnly={readOnly} maxLength={80} placeholder={t('Ex.: Vitaminas, Enzimas digestivas')} onChange={(event) => onChange({ title: event.target.value })} />
        </Field>
      </div>
      {supply ? (
        <>
          <p className="pd-rx-supply" role="status">
            {t('Total a manipular: {n} doses ({d} dias × {p} ao dia). Tratamento até {fim}.', { n: supply.totalDoses, d: formula.days ?? 0, p: formula.perDay ?? 0, fim: formatDate(supply.endOn) })}
          </p>
          <label className="pd-check">
            <input type="checkbox" checked={!formula.hideEnd} disabled={readOnly} onChange={(event) => onChange({ hideEnd: !event.target.checked })} />
            {t('Mostrar a data de término na receita')}
          </label>
        </>
      ) : null}
      {table && table.rows.length + table.without.length > 0 ? (
        <div className="pd-rx-perdose">
          <table>
            <thead>
              <tr>
                <th scope="col">{t('Ativo')}</th>
                <th scope="col">{t('Por dia')}</th>
                {formula.perDay !== null && formula.perDay > 1 ? <th scope="col">{t('Por dose')}</th> : null}
                {formula.days !== null ? <th scope="col">{t('Total ({d} dias)', { d: formula.days })}</th> : null}
              </tr>
            </thead>
            <tbody>
              {table.rows.map((row, index) => (
                <tr key={index}>
                  <td>{row.name}</td>
                  <td>{row.perDay}</td>
                  {row.perDose !== null ? <td>{row.perDose}</td> : null}
                  {row.total !== null ? <td>{row.total}</td> : null}
                </tr>
              ))}
            </tbody>
          </table>
          {table.without.length > 0 ? <p className="pd-muted">{t('Sem quantidade: {itens}.', { itens: table.without.join(', ') })}</p> : null}
        </div>
      ) : null}
      <Field label={m('Posologia')} help={null} className={highlighted ? 'pd-rx-highlight' : undefined}>
        <textarea
          id={`pd-rx-dosage-${number}`}
          rows={2}
          value={formula.dosage}
          readOnly={readOnly}
          maxLength={1000}
          placeholder={t('Ex.: 1 dose ao dia, perto do horário de dormir, após a última refeição')}
          onChange={(event) => onChange({ dosage: event.target.value })}
        />
      </Field>
    </section>
  );
}
