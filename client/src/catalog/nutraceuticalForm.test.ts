import { describe, expect, it } from 'vitest';
import { checkForm, emptyForm } from './nutraceuticalForm';

describe('nutraceutical form', () => {
  const filled = { ...emptyForm, name: 'Ômega 3', unit: 'mg' };
  it.each([
    ['a bad range', { ...filled, min: '3', max: '2' }, { max: 'A dose máxima não pode ser menor que a mínima.' }],
    ['a negative dose', { ...filled, min: '-1' }, { min: 'Use um número igual ou maior que zero.' }],
    ['a plain web link', { ...filled, lessonUrl: 'http://aula.test/x' }, { lessonUrl: 'Use um link que comece com https://' }],
    ['no name nor unit', emptyForm, { name: 'Informe o nome.', unit: 'Informe a unidade.' }],
  ])('refuses %s', (_name, form, errors) => {
    expect(checkForm(form).errors).toEqual(errors);
  });

  it('saves trimmed fields with decimal commas read', () => {
    expect(checkForm({ ...filled, min: '2,5', max: '2,5', lessonUrl: ' https://aula.test/x ' }).fields).toMatchObject({
      dose_min_per_kg: 2.5, dose_max_per_kg: 2.5, lesson_url: 'https://aula.test/x', species: null, notes: null,
    });
  });
});
