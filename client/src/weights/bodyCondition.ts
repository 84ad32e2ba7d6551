// Texts and picture places of the body condition board and the muscle assessment.
import type { Species } from '../engine';
import { markForTranslation as m } from '../i18n';
import type { MuscleLevel, MuscleRegion } from './assessment';

export const scoreGroups = [
  { key: 'magro', label: m('Muito magro'), scores: [1, 2, 3] },
  { key: 'ideal', label: m('Ideal'), scores: [4, 5] },
  { key: 'acima', label: m('Acima do peso ideal'), scores: [6] },
  { key: 'sobre', label: m('Sobrepeso'), scores: [7] },
  { key: 'obeso', label: m('Obeso'), scores: [8, 9] },
] as const;

export const scoreDescriptions: Record<Species, readonly (readonly string[])[]> = {
  cao: [
    [m('Costelas, vértebras lombares, ossos da pelve e outras saliências ósseas aparecem de longe.'), m('Nenhuma gordura corporal perceptível.'), m('Perda evidente de massa muscular.')],
    [m('Costelas, vértebras lombares e ossos da pelve bem visíveis.'), m('Sem gordura ao toque.'), m('Algumas saliências ósseas aparecem de longe.'), m('Pouca perda de massa muscular.')],
    [m('Costelas fáceis de sentir e que podem aparecer, sem gordura ao toque.'), m('Topo das vértebras lombares visível; ossos da pelve começando a aparecer.'), m('Cintura e abdômen recolhido bem marcados.')],
    [m('Costelas fáceis de sentir, com fina camada de gordura.'), m('Cintura bem visível olhando de cima.'), m('Abdômen recolhido evidente.')],
    [m('Costelas sentidas sem excesso de gordura por cima.'), m('De cima, a cintura aparece logo atrás das costelas.'), m('De lado, o abdômen é recolhido.')],
    [m('Costelas sentidas com leve excesso de gordura.'), m('De cima, a cintura é percebida, mas pouco marcada.'), m('Abdômen recolhido discreto.')],
    [m('Costelas difíceis de sentir sob gordura grossa.'), m('Acúmulo de gordura na região lombar e na base da cauda.'), m('Cintura ausente ou quase imperceptível.'), m('Abdômen recolhido pode faltar.')],
    [m('Costelas não são sentidas sob muita gordura, ou só com pressão firme.'), m('Muita gordura na região lombar e na base da cauda.'), m('Sem cintura e sem abdômen recolhido.'), m('Pode haver abdômen distendido.')],
    [m('Grandes acúmulos de gordura no tórax, na coluna e na base da cauda.'), m('Sem cintura e sem abdômen recolhido.'), m('Gordura no pescoço e nos membros.'), m('Abdômen claramente distendido.')],
  ],
  gato: [
    [m('Costelas, coluna e ossos pélvicos facilmente visíveis em gatos de pelo curto.'), m('Cintura muito estreita.'), m('Pequena quantidade de músculos.'), m('Sem gordura palpável na caixa torácica.'), m('Reentrância abdominal severa.')],
    [m('Costelas facilmente visíveis em gatos de pelo curto.'), m('Cintura muito estreita.'), m('Perda de massa muscular.'), m('Sem gordura palpável na caixa torácica.'), m('Reentrância abdominal muito evidente.')],
    [m('Costelas visíveis em gatos de pelo curto.'), m('Cintura evidente.'), m('Pequena quantidade de gordura abdominal.'), m('Reentrância abdominal evidente.')],
    [m('Costelas não estão visíveis, mas são facilmente palpadas.'), m('Cintura evidente.'), m('Mínima quantidade de gordura abdominal.')],
    [m('Bem proporcionado.'), m('Costelas não estão visíveis, mas são facilmente palpadas.'), m('Cintura evidente.'), m('Pequena quantidade de gordura abdominal.'), m('Reentrância abdominal leve.')],
    [m('Costelas não estão visíveis, mas são palpáveis.'), m('Vista de cima, a cintura não é bem definida.'), m('Reentrância abdominal muito leve.')],
    [m('Costelas sob camada de gordura são de difícil palpação.'), m('Cintura pouco evidente.'), m('Sem reentrância abdominal.'), m('Abdômen arredondado com moderado depósito de gordura.')],
    [m('Costelas sob camada de gordura não são palpáveis.'), m('Cintura não visível.'), m('Leve distensão abdominal.')],
    [m('Costelas não palpáveis sob espessa camada de gordura.'), m('Cintura ausente.'), m('Distensão abdominal óbvia.'), m('Abdômen com grandes depósitos de gordura.')],
  ],
};

/** Pictures drawn for this program (SVG), under public/avaliacao/. */
export const scorePicture = (species: Species, score: number) => `avaliacao/${species}-ecc-${score}.svg`;
export const musclePicture = (species: Species) => `avaliacao/musculo-${species}.svg`;
export const musclePictureSize: Record<Species, { width: number; height: number }> = {
  cao: { width: 566, height: 374 },
  gato: { width: 452, height: 280 },
};
export const catCrossSection = (level: MuscleLevel) => `avaliacao/musculo-gato-corte-${level}.svg`;

export const muscleLevelLabels: Record<MuscleLevel, string> = {
  normal: m('Normal'),
  leve: m('Perda leve'),
  moderado: m('Perda moderada'),
  grave: m('Perda grave'),
};

export const palpationHints: Record<MuscleLevel, string> = {
  normal: m('Como apertar a maçã do rosto'),
  leve: m('Como apertar a bochecha'),
  moderado: m('Como apertar o queixo'),
  grave: m('Como apertar a testa'),
};

export const muscleLevelColours: Record<MuscleLevel, string> = {
  normal: '#2e7d32',
  leve: '#c9a400',
  moderado: '#e07b00',
  grave: '#c62828',
};

export const muscleRegions: readonly { key: MuscleRegion; label: string; at: Record<Species, [number, number]> }[] = [
  { key: 'temporal', label: m('Ossos temporais'), at: { cao: [79, 14], gato: [86, 15] } },
  { key: 'escapula', label: m('Escápulas'), at: { cao: [66, 40], gato: [72, 38] } },
  { key: 'lombar', label: m('Ossos lombares'), at: { cao: [38, 32], gato: [49, 30] } },
  { key: 'pelvico', label: m('Ossos pélvicos'), at: { cao: [19, 40], gato: [31, 40] } },
];

/** The tape marks on the muscle picture, in its pixels. */
export const measurementMarks: Record<Species, { circumference: string; ellipse: [number, number, number, number]; line: [number, number, number, number] }> = {
  cao: { circumference: m('Circunferência pélvica'), ellipse: [126, 184, 17, 60], line: [90, 260, 52, 305] },
  gato: { circumference: m('Circunferência torácica (9ª costela)'), ellipse: [282, 122, 14, 52], line: [156, 178, 130, 219] },
};

/** The official charts' links all open the guidelines page: the PDFs themselves are not ours to ship. */
export const chartLinks: Record<Species, readonly string[]> = {
  cao: [m('Escore corporal (cão)'), m('Massa muscular (cão)')],
  gato: [m('Escore corporal (gato)'), m('Massa muscular (gato, em espanhol)')],
};

export const fatClassLabels = {
  abaixo: m('Abaixo do ideal'),
  ideal: m('Ideal'),
  acima: m('Acima do ideal'),
  obeso: m('Obeso'),
} as const;

export const fatClassTones = { abaixo: 'info', ideal: 'ok', acima: 'warn', obeso: 'error' } as const;
