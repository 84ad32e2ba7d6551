// The text rules of clinic documents: default texts from the patient's data, the bracketed
// markers still to complete, and filling a template's {fields}. Pure: screens call these.
import { markForTranslation as m, translate as t } from '../i18n';

export const documentKinds = ['encaminhamento', 'atestado', 'declaracao', 'livre'] as const;
export type DocumentKind = (typeof documentKinds)[number];

const kindLabels: Record<DocumentKind, string> = {
  encaminhamento: m('Encaminhamento'),
  atestado: m('Atestado'),
  declaracao: m('Declaração'),
  livre: m('Documento livre'),
};

/** The label of a kind; an unknown kind shows as itself. */
export function kindLabel(kind: string): string {
  return kind in kindLabels ? t(kindLabels[kind as DocumentKind]) : kind;
}

export const specialtySuggestions = [
  m('Cardiologia'), m('Dermatologia'), m('Endocrinologia'), m('Gastroenterologia'), m('Nefrologia e urologia'), m('Oncologia'),
  m('Neurologia'), m('Oftalmologia'), m('Ortopedia'), m('Odontologia'), m('Fisioterapia e reabilitação'), m('Comportamento'),
  m('Cirurgia'), m('Diagnóstico por imagem'), m('Medicina felina'), m('Nutrição clínica'), m('Acupuntura'), m('Clínica geral'),
];

/** The patient's data a document is written from; empty text where the program has none. */
export interface PatientFacts {
  paciente: string;
  especie: string;
  raca: string;
  sexo: string;
  idade: string;
  tutor: string;
  peso: string;
  patologias: string;
  cardapio: string;
  prescricao: string;
}

export type DocumentData = PatientFacts & { resumo_nutricional: string; especialidade: string; data: string };

/** The marker a referral's text holds until a specialty is typed. */
export const specialtyMarker = () => t('[especialidade]');

/** One line per item the program has, each after "- "; a line saying so when it has none. */
export function nutritionSummary(facts: PatientFacts): string {
  const lines = [
    facts.peso ? t('Peso: {v}', { v: facts.peso }) : '',
    facts.patologias ? t('Patologias registradas: {v}', { v: facts.patologias }) : '',
    facts.cardapio ? t('Cardápio atual: {v}', { v: facts.cardapio }) : '',
    facts.prescricao ? t('Última prescrição: {v}', { v: facts.prescricao }) : '',
  ].filter(Boolean);
  if (lines.length === 0) return `- ${t('Sem cardápio nem prescrição registrados no programa.')}`;
  return lines.map((line) => `- ${line}`).join('\n');
}

/** The data of a document: the facts, the summary, the specialty (or its marker) and today (dd/mm/yyyy). */
export function documentData(facts: PatientFacts, specialty: string, today: string): DocumentData {
  return { ...facts, resumo_nutricional: nutritionSummary(facts), especialidade: specialty.trim() || specialtyMarker(), data: today };
}

function who(facts: PatientFacts): string {
  return [facts.paciente, facts.especie, facts.raca, facts.sexo, facts.idade].filter((part) => part.trim()).join(', ');
}

function owner(facts: PatientFacts): string {
  return facts.tutor.trim() ? t(', de propriedade de {tutor}', { tutor: facts.tutor.trim() }) : '';
}

/** The title and text a new document of the kind starts with. */
export function defaultDocument(kind: DocumentKind, data: DocumentData): { title: string; body: string } {
  const values = { who: who(data), owner: owner(data) };
  switch (kind) {
    case 'encaminhamento':
      return {
        title: t('Encaminhamento'),
        body: [
          t('Encaminho o paciente {who}{owner}, para avaliação em {esp}.', { ...values, esp: data.especialidade }),
          '',
          t('Motivo do encaminhamento: [descreva o motivo]'),
          '',
          t('Acompanhamento nutricional:'),
          data.resumo_nutricional,
          '',
          t('Fico à disposição para trocar informações sobre o caso.'),
        ].join('\n'),
      };
    case 'atestado':
      return {
        title: t('Atestado'),
        body: t('Atesto, para os devidos fins, que examinei nesta data o animal {who}{owner}, e que [descreva o estado clínico ou a finalidade do atestado].', values),
      };
    case 'declaracao':
      return {
        title: t('Declaração'),
        body: t('Declaro, para os devidos fins, que o animal {who}{owner}, está em acompanhamento nutricional sob meus cuidados desde [data].', values),
      };
    case 'livre':
      return { title: t('Documento'), body: '' };
  }
}

/** Every "[especialidade]" becomes the typed specialty; nothing changes without one or without the marker. */
export function replaceSpecialty(body: string, specialty: string): string {
  const typed = specialty.trim();
  return typed ? body.split(specialtyMarker()).join(typed) : body;
}

/** The bracketed markers still in the text, once each, in order of appearance. */
export function missingMarkers(body: string): string[] {
  return [...new Set(body.match(/\[[^\]\r\n]{2,80}\]/g) ?? [])];
}

/**
 * A template with its {fields} filled from the document data, in one pass: a value that itself
 * holds "{tutor}" stays as it is, and a braced name that is no field stays as written.
 */
export function fillTemplate(template: string, data: DocumentData): string {
  return template.replace(/\{([a-z_]+)\}/g, (whole, name: string) =>
    Object.prototype.hasOwnProperty.call(data, name) ? (data as unknown as Record<string, string>)[name] ?? '' : whole,
  );
}

/** An inserted text after an existing one: its trailing blanks gone, a blank line, the insert trimmed. */
export function appendText(existing: string, inserted: string): string {
  const kept = existing.replace(/\s+$/, '');
  return kept ? `${kept}\n\n${inserted.trim()}` : inserted.trim();
}

/** What a document save writes, with the table's limits. */
export function documentChanges(input: { title: string; specialty: string; recipient: string; body: string; issuedOn: string }) {
  const orNull = (text: string, limit: number) => (text.trim() ? text.trim().slice(0, limit) : null);
  return {
    title: input.title.trim().slice(0, 120),
    specialty: orNull(input.specialty, 80),
    recipient: orNull(input.recipient, 160),
    body: input.body.slice(0, 12000),
    issued_on: input.issuedOn,
  };
}

export interface FactsInput {
  name: string;
  speciesLabel: string;
  breed: string | null;
  sexLabel: string | null;
  /** Empty when the birth date is unknown. */
  age: string;
  tutor: string | null;
  latestWeight: { kg: number; on: string } | null;
  pathologyNames: readonly string[];
  menu: { name: string; targetKcal: number | null; updatedAt: string } | null;
  prescription: { issuedOn: string; title: string | null; itemNames: readonly string[] } | null;
}

/** The patient's data as documents print it ("12,4 kg em 03/01/2027", menu and prescription lines). */
export function patientFacts(input: FactsInput, formatKg: (kg: number) => string, formatDay: (iso: string) => string): PatientFacts {
  const menu = input.menu;
  const rx = input.prescription;
  return {
    paciente: input.name,
    especie: input.speciesLabel,
    raca: input.breed ?? '',
    sexo: input.sexLabel ?? '',
    idade: input.age,
    tutor: input.tutor ?? '',
    peso: input.latestWeight ? t('{kg} kg em {d}', { kg: formatKg(input.latestWeight.kg), d: formatDay(input.latestWeight.on) }) : '',
    patologias: input.pathologyNames.join(', '),
    cardapio: menu
      ? [
          menu.name,
          menu.targetKcal ? t('{k} kcal/dia', { k: Math.round(menu.targetKcal) }) : '',
          t('atualizado em {d}', { d: formatDay(menu.updatedAt) }),
        ].filter(Boolean).join(' · ')
      : '',
    prescricao: rx
      ? `${formatDay(rx.issuedOn)}${rx.title ? ` [${rx.title}]` : ''}${rx.itemNames.length ? `: ${rx.itemNames.join(', ')}` : ''}`
      : '',
  };
}

/** The referral's line under the printed title: "Para {who} · Especialidade {name}", the parts present. */
export function recipientLine(recipient: string | null, specialty: string | null): string {
  return [
    recipient?.trim() ? `${t('Para')} ${recipient.trim()}` : null,
    specialty?.trim() ? `${t('Especialidade')} ${specialty.trim()}` : null,
  ].filter(Boolean).join(' · ');
}
