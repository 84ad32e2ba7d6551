// Deleting a patient removes everything of it, so the user types its name first.
import { markForTranslation as m, translate as t } from '../i18n';
import { askConfirm, askText } from '../ui/dialogs';
import { normalizeForSearch } from '../ui/format';

/** Accents, case and outer blanks do not count. */
export function sameName(typed: string, name: string): boolean {
  return normalizeForSearch(typed).trim() === normalizeForSearch(name).trim();
}

export type DeleteOutcome = { done: true } | { done: false; message: string | null };

/**
 * Asks for the name and the last confirmation, then runs `remove` (false: nothing was deleted).
 * The message is what to show; null when the user cancelled.
 */
export async function confirmAndDeletePatient(name: string, remove: () => Promise<boolean>): Promise<DeleteOutcome> {
  const typed = await askText(
    t('Para excluir {n} e tudo dele (cardápios, prescrições, avaliações, anamneses, exames e fotos), digite o nome do paciente:', { n: name }),
    '',
    { ok: m('Continuar'), hint: m('Não dá para desfazer. Para só tirar da lista, use "Arquivar" na ficha.') },
  );
  if (typed === null) return { done: false, message: null };
  if (!sameName(typed, name)) return { done: false, message: t('O nome digitado não confere com "{n}". Nada foi excluído.', { n: name }) };
  const sure = await askConfirm(t('Excluir {n} de vez? Esta é a última confirmação.', { n: name }), { ok: m('Excluir'), danger: true });
  if (!sure) return { done: false, message: null };
  if (!(await remove())) {
    return { done: false, message: t('Não foi possível excluir {n}: sem permissão para alterar os pacientes desta clínica.', { n: name }) };
  }
  return { done: true };
}
