// Built-in help tips of the field component, keyed by the label's Portuguese text.
import { markForTranslation as m, sourceText } from '../i18n';

export const helpTips: ReadonlyMap<string, string> = new Map([
  [
    'Nascimento ou idade',
    m('Digite a data (10/05/2018), só mês e ano (05/2018), só o ano (2018) ou a idade (8 anos e 4 meses). Sem a data exata, o sistema usa uma data aproximada.'),
  ],
  ['Fase de vida', m('Preenchida pela idade. Filhote usa as fórmulas de crescimento; adulto, as de manutenção. Pode trocar se precisar.')],
  [
    'Condição especial',
    m('Muda a fórmula da necessidade energética: castrado, obeso (calcula pelo peso ideal), gestante e lactante (só fêmeas adultas) e exótico (gatos).'),
  ],
  ['Peso atual (kg)', m('Peso de hoje. Entra no histórico de peso do paciente.')],
  ['ECC (1 a 9)', m('Escore de condição corporal, de 1 (caquético) a 9 (obeso grave). 4 e 5 são o ideal. Ajuda a sugerir o peso ideal.')],
  ['ECC (1–9)', m('Escore de condição corporal, de 1 (caquético) a 9 (obeso grave). 4 e 5 são o ideal.')],
  [
    'Fator de atividade',
    m('Multiplica o peso metabólico na NEM do adulto (ex.: 95 para cão de atividade normal). Vem das tabelas FEDIAF; deixe em branco para usar o padrão.'),
  ],
  ['Porte', m('Porte da raça (pequeno a gigante). Usado nas tabelas de crescimento dos filhotes de cães.')],
  ['Meta de energia (kcal/dia)', m('Quantas kcal o cardápio deve fornecer por dia. Já vem com a NEM do paciente; pode ajustar à mão.')],
  [
    'Como calcular a meta de energia',
    m('Escolha a fórmula da NEM. "Pela situação do paciente" segue a idade, espécie e condição especial do cadastro.'),
  ],
  ['Simular outro fator energia', m('Só para comparar: mostra a NEM com outro fator sem mudar o cadastro do paciente.')],
  ['Peso usado', m('Peso que entra no cálculo da energia: o atual ou o ideal (para obesos, o ideal).')],
  ['Número de dias', m('Para quantos dias é a dieta. Sai na impressão (lista de compras com o total de cada alimento).')],
  ['Refeições por dia', m('Divide a porção diária nesse número de refeições na impressão.')],
  [
    'Fatores de Atwater',
    m('Calorias por grama de proteína, carboidrato e gordura. Modificado (NRC): 3,5 / 3,5 / 8,5, para rações e dietas caseiras. Padrão: 4 / 4 / 9.'),
  ],
  ['Fator hídrico (ml por kg por dia)', m('Água por kg de peso por dia, para estimar a necessidade hídrica do paciente.')],
  [
    'Distribuição calórica alvo',
    m('Faixas de proteína, carboidrato e gordura (% das calorias) para a patologia. O cardápio mostra se está dentro.'),
  ],
  ['Exigências nutricionais', m('Tabela de mínimos e máximos (NRC, FEDIAF, AAFCO…) usada na avaliação dos nutrientes do cardápio.')],
  ['Meta em % do mínimo', m('Quanto do mínimo da exigência você quer atingir com o ajuste (100% = exatamente o mínimo).')],
  ['Alimento para ajustar', m('Alimento do cardápio cuja quantidade será aumentada para corrigir o nutriente escolhido.')],
  ['Dose mínima por kg', m('Dose por kg de peso. A prescrição calcula a quantidade multiplicando pelo peso do paciente.')],
  ['Dose máxima por kg', m('Dose máxima por kg de peso. Acima disso a prescrição avisa.')],
  ['Peso usado na dose', m('Peso que multiplica a dose por kg: o atual ou o ideal.')],
  ['Semana de gestação', m('Na cadela, a partir da 5ª semana a energia aumenta (26 kcal × peso por dia a mais).')],
  ['Semana de lactação', m('A produção de leite muda ao longo das semanas; entra na fórmula da lactação.')],
  ['Nº de filhotes', m('Quantidade de filhotes mamando; entra na fórmula da lactação.')],
]);

/** The Portuguese help text for a shown label (Spanish labels are matched by their source). */
export function helpTipFor(label: string): string | undefined {
  return helpTips.get(sourceText(label));
}
