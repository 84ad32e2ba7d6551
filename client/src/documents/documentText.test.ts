import { describe, expect, test } from 'vitest';
import {
  appendText, defaultDocument, documentChanges, documentData, fillTemplate, missingMarkers, nutritionSummary, patientFacts,
  replaceSpecialty, type PatientFacts,
} from './documentText';

const empty: PatientFacts = {
  paciente: '', especie: '', raca: '', sexo: '', idade: '', tutor: '', peso: '', patologias: '', cardapio: '', prescricao: '',
};
const thor: PatientFacts = { ...empty, paciente: 'Thor', especie: 'Cão', raca: 'Beagle', sexo: 'Macho', idade: '7 anos', tutor: 'Ana Souza' };

describe('default texts', () => {
  test('a referral names who the patient is, and the owner only when there is one', () => {
    const withTutor = defaultDocument('encaminhamento', documentData(thor, '', '03/01/2027'));
    expect(withTutor.title).toBe('Encaminhamento');
    expect(withTutor.body.split('\n')).toEqual([
      'Encaminho o paciente Thor, Cão, Beagle, Macho, 7 anos, de propriedade de Ana Souza, para avaliação em [especialidade].',
      '',
      'Motivo do encaminhamento: [descreva o motivo]',
      '',
      'Acompanhamento nutricional:',
      '- Sem cardápio nem prescrição registrados no programa.',
      '',
      'Fico à disposição para trocar informações sobre o caso.',
    ]);
    const alone = defaultDocument('encaminhamento', documentData({ ...thor, tutor: '', raca: '' }, 'Cardiologia', '03/01/2027'));
    expect(alone.body.split('\n')[0]).toBe('Encaminho o paciente Thor, Cão, Macho, 7 anos, para avaliação em Cardiologia.');
  });

  test.each([
    ['atestado', 'Atestado', 'Atesto, para os devidos fins, que examinei nesta data o animal Thor, Cão, Beagle, Macho, 7 anos, de propriedade de Ana Souza, e que [descreva o estado clínico ou a finalidade do atestado].'],
    ['declaracao', 'Declaração', 'Declaro, para os devidos fins, que o animal Thor, Cão, Beagle, Macho, 7 anos, de propriedade de Ana Souza, está em acompanhamento nutricional sob meus cuidados desde [data].'],
    ['livre', 'Documento', ''],
  ] as const)('%s', (kind, title, body) => {
    expect(defaultDocument(kind, documentData(thor, '', '03/01/2027'))).toEqual({ title, body });
  });

  test('the nutrition summary lists what the program has', () => {
    expect(nutritionSummary({ ...empty, peso: '12 kg em 01/01/2027', prescricao: '02/01/2027: Ômega 3' })).toBe(
      '- Peso: 12 kg em 01/01/2027\n- Última prescrição: 02/01/2027: Ômega 3',
    );
  });

  test('facts: weight, menu and prescription lines', () => {
    const facts = patientFacts(
      {
        name: 'Thor', speciesLabel: 'Cão', breed: null, sexLabel: null, age: '', tutor: null,
        latestWeight: { kg: 12.4, on: '2027-01-03' }, pathologyNames: ['Doença renal crônica', 'Obesidade'],
        menu: { name: 'Renal', targetKcal: 812.4, updatedAt: '2027-01-02' },
        prescription: { issuedOn: '2027-01-01', title: 'Suplementos', itemNames: ['Ômega 3', 'Probiótico'] },
      },
      (kg) => String(kg).replace('.', ','),
      (iso) => iso.split('-').reverse().join('/'),
    );
    expect(facts).toMatchObject({
      peso: '12,4 kg em 03/01/2027',
      patologias: 'Doença renal crônica, Obesidade',
      cardapio: 'Renal · 812 kcal/dia · atualizado em 02/01/2027',
      prescricao: '01/01/2027 [Suplementos]: Ômega 3, Probiótico',
      tutor: '',
    });
  });
});

describe('markers and templates', () => {
  test('a typed specialty replaces every marker, and later typing changes nothing', () => {
    const body = 'Para [especialidade]. Retorno à [especialidade].';
    const once = replaceSpecialty(body, ' Cardiologia ');
    expect(once).toBe('Para Cardiologia. Retorno à Cardiologia.');
    expect(replaceSpecialty(once, 'Dermatologia')).toBe(once);
    expect(replaceSpecialty(body, '  ')).toBe(body);
  });

  test.each([
    ['Motivo: [descreva o motivo] e [descreva o motivo]; [x]; [data]', ['[descreva o motivo]', '[data]']],
    ['Sem marcas', []],
    ['[quebra\nde linha]', []],
  ])('missing markers of %j', (body, markers) => {
    expect(missingMarkers(body)).toEqual(markers);
  });

  test('a template is filled in one pass; unknown names and missing values', () => {
    const data = documentData({ ...thor, tutor: 'Ana {paciente}', peso: '' }, '', '03/01/2027');
    expect(fillTemplate('{paciente} de {tutor}, {peso}kg, {desconhecido}, {Paciente}, {data}', data)).toBe(
      'Thor de Ana {paciente}, kg, {desconhecido}, {Paciente}, 03/01/2027',
    );
  });

  test('an inserted text after the existing one', () => {
    expect(appendText('Texto  \n\n ', '  Novo ')).toBe('Texto\n\nNovo');
    expect(appendText('   ', ' Novo ')).toBe('Novo');
  });

  test('a save keeps the table limits', () => {
    expect(documentChanges({ title: `  ${'t'.repeat(130)}`, specialty: '  ', recipient: ' Dra. Lia ', body: 'b'.repeat(12001), issuedOn: '2027-01-03' }))
      .toEqual({ title: 't'.repeat(120), specialty: null, recipient: 'Dra. Lia', body: 'b'.repeat(12000), issued_on: '2027-01-03' });
  });
});
