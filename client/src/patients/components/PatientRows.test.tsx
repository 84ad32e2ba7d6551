// @vitest-environment happy-dom
import { expect, test } from 'vitest';
import { render } from '../../ui/testRender';
import type { PatientListRow } from '../patientList';
import { PatientRows } from './PatientRows';

const row = (index: number): PatientListRow => ({
  id: `p${index}`, clinic_id: 'c', tutor_id: null, name: `Pet ${index}`, species: index % 2 ? 'gato' : 'cao', sex: null,
  birth_date: null, condition: null, active: true, life_stage: 'adulto', diseases: [], next_return_on: null, tutorName: 'Ana', breedName: '',
});

test('20,000 patients draw only the rows in view, and the full height to scroll', async () => {
  const rows = Array.from({ length: 20000 }, (_, index) => row(index));
  const view = await render(<PatientRows rows={rows} activity={null} onDelete={null} label="Pacientes" />);
  const drawn = document.querySelectorAll('.pd-patient-row');
  expect(drawn.length).toBeGreaterThan(0);
  expect(drawn.length).toBeLessThan(40);
  expect(document.querySelector<HTMLElement>('.pd-patient-rows')!.style.height).toBe(`${20000 * 76}px`);
  expect(document.querySelector('.pd-patient-delete')).toBeNull();
  await view.unmount();
});
