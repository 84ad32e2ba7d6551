// "Excluir minha conta": the word typed, compared trimmed and upper-cased (the server does the same).
import { useState } from 'react';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { deleteMyAccount } from '../accountData';

export const confirmsDeletion = (word: string) => word.trim().toUpperCase() === 'EXCLUIR';

export function DeleteAccountCard() {
  const { signOut } = useSession();
  const [word, setWord] = useState('');
  const submit = useSubmit(async () => {
    await deleteMyAccount(word);
    try {
      window.sessionStorage.setItem('pd-conta-excluida', '1');
    } catch {
      // Without storage the sign-in screen simply does not say the account was deleted.
    }
    await signOut();
  });
  const ready = confirmsDeletion(word);
  return (
    <Card title="Excluir minha conta">
      <p>{t('Apaga o seu login, o seu perfil e a sua assinatura digital. Depois disso não dá para entrar de novo com esta conta.')}</p>
      <p>
        {t(
          'Os pacientes, cardápios e prescrições pertencem à clínica e continuam guardados com ela (prontuário veterinário). Para apagar também os dados da clínica, fale com o suporte do Pradelo.',
        )}
      </p>
      <form onSubmit={(event) => void submit.onSubmit(event)} data-enter="submit">
        <Field label="Para confirmar, digite EXCLUIR" help={null} error={word && !ready ? t('Digite EXCLUIR para confirmar.') : undefined}>
          <input value={word} onChange={(event) => setWord(event.target.value)} autoComplete="off" />
        </Field>
        {submit.errorAlert}
        <Button type="submit" variant="danger" busy={submit.busy} disabled={!ready}>
          {t('Excluir minha conta')}
        </Button>
      </form>
    </Card>
  );
}
