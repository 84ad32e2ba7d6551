// "Guia rápido": how the menu screen is meant to be used, in a few steps.
import { useId } from 'react';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Modal } from '../../ui/Modal';

const steps = [
  m('Em Parâmetros, confira a meta de energia (ela vem da situação do paciente) e, se quiser, escolha a distribuição calórica ou um protocolo.'),
  m('Busque os alimentos com 2 letras ou mais; cada um entra no topo com 0 g e o campo de gramas já selecionado.'),
  m('Digite as gramas na proporção que você quer (ou use % e "Calcular as gramas").'),
  m('Clique em Easy: tudo muda na mesma proporção até as calorias baterem com a meta; os suplementos ficam como estão.'),
  m('Clique em Arredondar para deixar as quantidades como saem na impressão.'),
  m('Confira as relações, a avaliação e a tabela de nutrientes; use as % para suplementar.'),
  m('Salve, imprima ou envie ao tutor. Para reaproveitar a receita, use "Salvar como modelo".'),
];

export function QuickGuide({ onClose }: { onClose(): void }) {
  const titleId = useId();
  return (
    <Modal labelledBy={titleId} onCancel={onClose}>
      <h2 id={titleId}>{t('Guia rápido')}</h2>
      <ol className="pd-menu-guide">
        {steps.map((step) => (
          <li key={step}>{t(step)}</li>
        ))}
      </ol>
      <p className="pd-muted">{t('Todos os números vêm do motor de cálculo e mudam a cada alteração; nada é salvo até você clicar em "Salvar cardápio".')}</p>
      <Button variant="primary" autoFocus onClick={onClose}>
        {t('Fechar')}
      </Button>
    </Modal>
  );
}
