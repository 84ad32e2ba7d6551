// The sections of the patient form; each shows part of the state and reports changes.
import { useState, type ReactNode } from 'react';
import type { Species } from '../../engine';
import { ChartLinks, ScoreBoard } from '../../weights/components/ScoreBoard';
import { translate as t } from '../../i18n';
import { Field } from '../../ui/Field';
import { helpTipFor } from '../../ui/helpTips';
import { ageText, formatNumber } from '../../ui/format';
import { conditionLabels, conditionOrder, sizeLabels } from '../labels';
import { birthHintParts, breedHint, conditionOffered, isPuppy, newTutorChoice, type FormErrors, type FormField, type PatientFormState } from '../patientForm';
import type { BreedRow, TutorOption } from '../patientsData';

export interface SectionProps {
  state: PatientFormState;
  update(patch: Partial<PatientFormState>): void;
  errors: FormErrors;
}

const errorOf = (errors: FormErrors, field: FormField): ReactNode =>
  errors[field]?.length ? errors[field]!.map((message) => <span key={message} className="pd-error-line">{message}</span>) : undefined;

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <fieldset className="pd-form-section">
      <legend>{t(title)}</legend>
      <div className="pd-form-grid">{children}</div>
    </fieldset>
  );
}

function BirthHint({ text }: { text: string }) {
  const parts = birthHintParts(text);
  if (!parts) return <>{t('Não sabe a data? Escreva só a idade: 3 anos, 8 anos e 4 meses ou 6 meses.')}</>;
  const date = parts.approximate ? t('Data aproximada: {d}', { d: parts.date }) : parts.date;
  return <>{`${date} · ${ageText(parts.iso)}`}</>;
}

export interface IdentityProps extends SectionProps {
  breeds: readonly BreedRow[];
  onBirthText(text: string): void;
  onSpecies(species: 'cao' | 'gato'): void;
}

export function IdentitySection({ state, update, errors, breeds, onBirthText, onSpecies }: IdentityProps) {
  const speciesBreeds = breeds.filter((breed) => breed.species === state.species && (breed.active || breed.id === state.breedId));
  const breed = breeds.find((candidate) => candidate.id === state.breedId) ?? null;
  return (
    <Section title="Identificação">
      <Field label="Nome *" error={errorOf(errors, 'name')}>
        <input value={state.name} onChange={(event) => update({ name: event.target.value })} autoComplete="off" />
      </Field>
      <Field label="Microchip" hint={t('Opcional. Sai nas impressões quando preenchido.')}>
        <input value={state.microchip} maxLength={40} placeholder={t('Número do microchip')} onChange={(event) => update({ microchip: event.target.value })} />
      </Field>
      <div className="pd-field" role="group" aria-labelledby="pd-especie-rotulo" data-invalid={errors.species?.length ? '' : undefined}>
        <span id="pd-especie-rotulo" className="pd-field-label">{t('Espécie *')}</span>
        <div className="pd-toggle">
          {(['cao', 'gato'] as const).map((code) => (
            <button key={code} type="button" aria-pressed={state.species === code} onClick={() => onSpecies(code)}>
              {code === 'cao' ? t('Cão') : t('Gato')}
            </button>
          ))}
        </div>
        {errors.species?.length ? <p className="pd-field-error">{errors.species.join(' ')}</p> : null}
      </div>
      <Field label="Sexo">
        <select value={state.sex} onChange={(event) => update({ sex: event.target.value as PatientFormState['sex'] })}>
          <option value="">{t('Não informado')}</option>
          <option value="femea">{t('Fêmea')}</option>
          <option value="macho">{t('Macho')}</option>
        </select>
      </Field>
      <Field label="Data de nascimento ou idade (ex.: 3 anos)" help={null} error={errorOf(errors, 'birthText')} hint={<BirthHint text={state.birthText} />}>
        <input value={state.birthText} placeholder={t('dd/mm/aaaa ou idade')} onChange={(event) => onBirthText(event.target.value)} autoComplete="off" />
      </Field>
      <Field label="Fase de vida" hint={t('Preenchida pela idade; pode trocar.')}>
        <select value={state.lifeStage} onChange={(event) => update({ lifeStage: event.target.value as PatientFormState['lifeStage'] })}>
          <option value="adulto">{t('Adulto')}</option>
          <option value="filhote">{t('Filhote')}</option>
        </select>
      </Field>
      <Field label="Raça" hint={breedHint(breed) || undefined}>
        <select value={state.breedId} disabled={!state.species} onChange={(event) => update({ breedId: event.target.value })}>
          <option value="">{state.species ? t('Sem raça definida') : t('Escolha a espécie primeiro')}</option>
          {speciesBreeds.map((entry) => (
            <option key={entry.id} value={entry.id}>
              {entry.name}
            </option>
          ))}
        </select>
      </Field>
      {state.species === 'cao' ? (
        <Field label="Porte">
          <select value={state.breedSize} onChange={(event) => update({ breedSize: event.target.value as PatientFormState['breedSize'] })}>
            <option value="">{breed?.size ? t('Da raça ({p})', { p: t(sizeLabels[breed.size]) }) : t('Não informado')}</option>
            {(Object.keys(sizeLabels) as (keyof typeof sizeLabels)[]).map((size) => (
              <option key={size} value={size}>
                {t(sizeLabels[size])}
              </option>
            ))}
          </select>
        </Field>
      ) : null}
    </Section>
  );
}

export interface ConditionProps extends SectionProps {
  editing: boolean;
  latestKg: number | null;
  suggestions: ReactNode;
}

function puppyHint(state: PatientFormState, editing: boolean, currentKg: number | null): string {
  if (state.unknownAdult) return t('Sem o peso adulto, a energia sai pela tabela por idade e porte (FEDIAF).');
  const formula =
    state.species === 'gato'
      ? t('Fórmula de crescimento: 100 × P^0,67 × 6,7 × [e^(−0,189p) − 0,66], com P = peso atual e p = peso atual ÷ peso adulto.')
      : t('Fórmula de crescimento: 130 × P^0,75 × 3,2 × [e^(−0,87p) − 0,1], com P = peso atual e p = peso atual ÷ peso adulto.');
  return editing && currentKg !== null ? `${formula} ${t('Peso atual: {k} kg.', { k: formatNumber(currentKg, 2) })}` : formula;
}

/** The score board behind a toggle: choosing a card fills the score field. */
function ScoreFigures({ species, score, onChoose }: { species: Species | null; score: number | null; onChoose(score: number): void }) {
  const [open, setOpen] = useState(false);
  if (!species) return null;
  return (
    <div className="pd-form-wide">
      <button type="button" className="pd-link-button" aria-expanded={open} onClick={() => setOpen(!open)}>
        {open ? t('Esconder as figuras do ECC') : t('Ver as figuras do ECC (1 a 9)')}
      </button>
      {open ? (
        <>
          <ScoreBoard species={species} score={score} onChoose={onChoose} />
          <ChartLinks species={species} />
        </>
      ) : null}
    </div>
  );
}

export function ConditionSection({ state, update, errors, editing, latestKg, suggestions }: ConditionProps) {
  const puppy = isPuppy(state);
  const weightHint = editing
    ? [
        t('Preencha só se o peso mudou: entra no histórico com a data de hoje e os cálculos passam a usar este peso.'),
        latestKg !== null ? t('Último peso: {k} kg.', { k: formatNumber(latestKg, 2) }) : '',
      ]
        .filter(Boolean)
        .join(' ')
    : t('Entra no histórico de peso com a data de hoje.');
  return (
    <Section title="Condição e peso">
      <Field label="Condição especial" error={errorOf(errors, 'condition')}>
        <select value={state.condition} onChange={(event) => update({ condition: event.target.value as PatientFormState['condition'] })}>
          <option value="">{t('Nenhuma')}</option>
          {conditionOrder
            .filter((code) => conditionOffered(code, state))
            .map((code) => (
              <option key={code} value={code}>
                {t(conditionLabels[code])}
              </option>
            ))}
        </select>
      </Field>
      {state.condition === 'gestante' ? (
        <Field label="Semana de gestação" error={errorOf(errors, 'pregnantWeek')}>
          <input inputMode="numeric" value={state.pregnantWeek} onChange={(event) => update({ pregnantWeek: event.target.value })} />
        </Field>
      ) : null}
      {state.condition === 'lactante' ? (
        <>
          <Field label="Semana de lactação" error={errorOf(errors, 'lactationWeek')}>
            <input inputMode="numeric" value={state.lactationWeek} onChange={(event) => update({ lactationWeek: event.target.value })} />
          </Field>
          <Field label="Nº de filhotes" error={errorOf(errors, 'litterSize')}>
            <input inputMode="numeric" value={state.litterSize} onChange={(event) => update({ litterSize: event.target.value })} />
          </Field>
        </>
      ) : null}
      <Field
        label={editing ? 'Novo peso atual (kg)' : 'Peso atual (kg)'}
        help={helpTipFor('Peso atual (kg)') ?? null}
        error={errorOf(errors, 'weightText')}
        hint={weightHint}
      >
        <input inputMode="decimal" value={state.weightText} onChange={(event) => update({ weightText: event.target.value })} />
      </Field>
      <Field
        label="ECC (1 a 9)"
        error={errorOf(errors, 'scoreText')}
        hint={editing ? t('Opcional; vai junto com o peso novo.') : t('Escore de condição corporal. Opcional; ajuda a sugerir o peso ideal.')}
      >
        <input inputMode="numeric" value={state.scoreText} onChange={(event) => update({ scoreText: event.target.value })} />
      </Field>
      <ScoreFigures species={state.species || null} score={Number(state.scoreText) || null} onChoose={(score) => update({ scoreText: String(score) })} />
      <Field
        label={puppy ? 'Peso adulto esperado (kg)' : 'Peso ideal (kg)'}
        error={errorOf(errors, 'idealText')}
        hint={puppy ? puppyHint(state, editing, latestKg) : undefined}
      >
        <input
          inputMode="decimal"
          value={state.idealText}
          disabled={puppy && state.unknownAdult}
          onChange={(event) => update({ idealText: event.target.value })}
        />
      </Field>
      {puppy ? (
        <label className="pd-check">
          <input
            type="checkbox"
            checked={state.unknownAdult}
            onChange={(event) => update(event.target.checked ? { unknownAdult: true, idealText: '' } : { unknownAdult: false })}
          />
          {t('Não sei o peso adulto')}
        </label>
      ) : null}
      <div className="pd-form-wide">{suggestions}</div>
    </Section>
  );
}

export function TutorSection({ state, update, errors, tutors }: SectionProps & { tutors: readonly TutorOption[] }) {
  return (
    <Section title="Tutor">
      <div className="pd-field">
        <select aria-label={t('Tutor')} value={state.tutorChoice} onChange={(event) => update({ tutorChoice: event.target.value })}>
          <option value="">{t('Sem tutor')}</option>
          <option value={newTutorChoice}>{t('+ Cadastrar novo tutor')}</option>
          {tutors.map((tutor) => (
            <option key={tutor.id} value={tutor.id}>
              {tutor.full_name}
            </option>
          ))}
        </select>
      </div>
      {state.tutorChoice === newTutorChoice ? (
        <>
          <Field label="Nome do tutor *" error={errorOf(errors, 'tutorName')}>
            <input value={state.tutorName} onChange={(event) => update({ tutorName: event.target.value })} autoComplete="off" />
          </Field>
          <Field label="Telefone">
            <input type="tel" value={state.tutorPhone} onChange={(event) => update({ tutorPhone: event.target.value })} />
          </Field>
          <Field label="E-mail do tutor (opcional)" error={errorOf(errors, 'tutorEmail')}>
            <input type="email" value={state.tutorEmail} onChange={(event) => update({ tutorEmail: event.target.value })} />
          </Field>
        </>
      ) : null}
    </Section>
  );
}
