import { expect, test } from 'vitest';
import { latestApplicationIds, vaccineProblem } from './vaccineForm';

const draft = { vaccine: 'antirrabica', otherName: '', appliedOn: '2027-03-01', nextDueOn: '' };

test.each([
  [{ ...draft, vaccine: 'outra' }, 'Informe o nome da vacina.'],
  [{ ...draft, vaccine: 'outra', otherName: '  ', appliedOn: '' }, 'Informe o nome da vacina.'],
  [{ ...draft, appliedOn: '' }, 'Informe a data da aplicação.'],
  [{ ...draft, appliedOn: '2027-03-11' }, 'A data da aplicação não pode estar no futuro.'],
  [{ ...draft, nextDueOn: '2027-02-28' }, 'A próxima dose não pode ser antes da aplicação.'],
  [{ ...draft, nextDueOn: '2027-03-01' }, null],
  [{ ...draft, vaccine: 'outra', otherName: 'Coronavírus', appliedOn: '2027-03-10' }, null],
])('checks %o → %s', (input, message) => {
  expect(vaccineProblem(input, '2027-03-10')).toBe(message);
});

test('the badge goes on the first row of each vaccine, all other vaccines sharing one', () => {
  const rows = [
    { id: 'a', vaccine: 'antirrabica' },
    { id: 'b', vaccine: 'outra' },
    { id: 'c', vaccine: 'antirrabica' },
    { id: 'd', vaccine: 'outra' },
    { id: 'e', vaccine: 'felv' },
  ];
  expect([...latestApplicationIds(rows)]).toEqual(['a', 'b', 'e']);
});
