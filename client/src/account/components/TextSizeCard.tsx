// "Tamanho do texto": this computer only; printouts keep their size.
import { useState } from 'react';
import { translate as t } from '../../i18n';
import { setTextSize, storedTextSize, textSizeChoices } from '../../platform/textSize';
import { Card } from '../../ui/Card';

export function TextSizeCard() {
  const [size, setSize] = useState(storedTextSize);
  return (
    <Card title="Tamanho do texto" actions={<span className="account-note">{t('Só neste computador')}</span>}>
      <p>{t('Menor mostra mais informação de uma vez; maior facilita a leitura. A impressão não muda.')}</p>
      <div className="account-checks" role="radiogroup" aria-label={t('Tamanho do texto')}>
        {textSizeChoices.map((choice) => (
          <label key={choice.value}>
            <input
              type="radio"
              name="tamanho-texto"
              checked={size === choice.value}
              onChange={() => {
                setTextSize(choice.value);
                setSize(choice.value);
              }}
            />{' '}
            {t(choice.label)}
          </label>
        ))}
      </div>
    </Card>
  );
}
