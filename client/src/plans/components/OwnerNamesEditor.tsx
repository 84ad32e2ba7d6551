// "Nomes dos alimentos para o tutor": each food of the menu with its catalog name and the name the
// owner reads; saving writes the clinic's own name, or removes it when left blank.
import { useState } from 'react';
import { errorText } from '../../errors/errorText';
import { saveOwnerFoodName } from '../../foods/foodsData';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';

export interface OwnerNamesEditorProps {
  clinicId: string;
  foods: readonly { foodId: string; catalogName: string; ownerName: string }[];
  writes: boolean;
  onSaved(foodId: string, name: string): void;
}

export function OwnerNamesEditor({ clinicId, foods, writes, onSaved }: OwnerNamesEditorProps) {
  const [texts, setTexts] = useState<Record<string, string>>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const save = async (foodId: string) => {
    setBusy(foodId);
    const name = texts[foodId] ?? '';
    const saved = await saveOwnerFoodName(clinicId, foodId, name);
    setBusy(null);
    if (saved.error) return setFailure(errorText(saved.error));
    setFailure(null);
    onSaved(foodId, name.trim());
  };
  return (
    <details className="pd-plan-once pd-plan-names">
      <summary>{t('Nomes dos alimentos para o tutor')}</summary>
      <p className="pd-muted">{t('O nome vale para todos os cardápios da clínica. Em branco: sai o nome simplificado do cadastro.')}</p>
      {foods.map((food) => (
        <div key={food.foodId} className="pd-label-field">
          <label>
            {food.catalogName}
            <input value={texts[food.foodId] ?? food.ownerName} disabled={!writes} onChange={(event) => setTexts({ ...texts, [food.foodId]: event.target.value })} />
          </label>
          {writes ? (
            <Button busy={busy === food.foodId} disabled={texts[food.foodId] === undefined} onClick={() => void save(food.foodId)}>
              {t('Salvar nome')}
            </Button>
          ) : null}
        </div>
      ))}
      {failure ? <Alert tone="error">{failure}</Alert> : null}
    </details>
  );
}
