// "Minhas especialidades": each change writes the whole list at once.
import { useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { specialties } from '../../patients/labels';
import { Alert } from '../../ui/Alert';
import { Card } from '../../ui/Card';
import { useSpecialties } from '../useSpecialties';

export function SpecialtiesCard({ userId }: { userId: string }) {
  const { store, codes } = useSpecialties(userId);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const toggle = (code: string, on: boolean) => {
    if (!store) return;
    setError(null);
    setSaved(false);
    const next = on ? [...codes, code] : codes.filter((item) => item !== code);
    store.change(next).then(
      () => setSaved(true),
      (failure: unknown) => setError(errorText(failure)),
    );
  };

  return (
    <Card title="Minhas especialidades" actions={saved ? <span className="account-saved">{t('Salvo')}</span> : null}>
      <p>
        {t(
          'Marque as áreas em que você mais atende. As patologias e os nutracêuticos delas aparecem primeiro no cadastro do paciente, no cardápio e na prescrição. Não esconde nada: o resto continua lá.',
        )}
      </p>
      {error ? <Alert tone="error">{error}</Alert> : null}
      <div className="account-checks">
        {specialties.map((specialty) => (
          <label key={specialty.code}>
            <input
              type="checkbox"
              disabled={!store}
              checked={codes.includes(specialty.code)}
              onChange={(event) => toggle(specialty.code, event.target.checked)}
            />{' '}
            {t(specialty.label)}
          </label>
        ))}
      </div>
    </Card>
  );
}
