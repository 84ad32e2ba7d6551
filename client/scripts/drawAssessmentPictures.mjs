// Draws the body-assessment pictures (our own simple line art) into public/avaliacao/.
// Run with `node scripts/drawAssessmentPictures.mjs` after changing a shape; the output is committed.
import { mkdirSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const folder = fileURLToPath(new URL('../public/avaliacao/', import.meta.url));
mkdirSync(folder, { recursive: true });

const ink = '#3b3f46';
const coat = '#d9c3a0';
const catCoat = '#b9b9c4';
const svg = (width, height, body) =>
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width} ${height}" width="${width}" height="${height}">\n${body}\n</svg>\n`;
const round = (value) => Math.round(value * 10) / 10;

// Side view; `score` 1–9 widens the belly, fills the waist and hides the ribs.
function dogScore(score) {
  const belly = 96 + (score - 5) * 5;
  const tuck = 78 + score * 3.2;
  const back = 52 - (score - 5) * 1.6;
  const body = `M60 ${round(back + 6)} C90 ${round(back)} 150 ${round(back - 2)} 170 ${round(back + 2)} L178 ${round(belly)} C150 ${round(belly + 6)} 110 ${round(tuck + 4)} 78 ${round(tuck)} C66 ${round(tuck - 8)} 58 ${round(back + 30)} 60 ${round(back + 6)} Z`;
  const ribs = score <= 3
    ? [0, 1, 2, 3].map((i) => `<path d="M${140 - i * 9} ${round(back + 8)} q-6 ${round((belly - back) / 2)} 0 ${round(belly - back - 14)}" fill="none" stroke="${ink}" stroke-opacity="${round((4 - score) / 3)}" stroke-width="1.5"/>`).join('')
    : '';
  return svg(240, 160, [
    `<rect width="240" height="160" fill="#fbfaf7"/>`,
    `<path d="M62 ${round(back + 8)} C40 ${round(back - 6)} 30 ${round(back - 20)} 24 ${round(back - 34)}" fill="none" stroke="${ink}" stroke-width="5" stroke-linecap="round"/>`,
    `<rect x="70" y="${round(tuck - 6)}" width="11" height="${round(150 - tuck)}" rx="4" fill="${coat}" stroke="${ink}"/>`,
    `<rect x="158" y="${round(belly - 10)}" width="11" height="${round(150 - belly + 10)}" rx="4" fill="${coat}" stroke="${ink}"/>`,
    `<path d="${body}" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M166 ${round(back + 4)} L186 ${round(back - 18)} L198 ${round(back - 12)} L184 ${round(back + 22)} Z" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<ellipse cx="200" cy="${round(back - 22)}" rx="18" ry="13" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M212 ${round(back - 26)} l18 6 l-16 8 Z" fill="${coat}" stroke="${ink}" stroke-width="1.5"/>`,
    `<path d="M192 ${round(back - 32)} l-4 18 l10 -4 Z" fill="#b89e78" stroke="${ink}"/>`,
    `<circle cx="206" cy="${round(back - 25)}" r="2" fill="${ink}"/>`,
    ribs,
  ].join('\n'));
}

function catScore(score) {
  const belly = 100 + (score - 5) * 5;
  const tuck = 84 + score * 2.6;
  const back = 60 - (score - 5) * 1.4;
  const body = `M62 ${round(back + 4)} C95 ${round(back - 4)} 140 ${round(back - 4)} 166 ${round(back + 2)} L172 ${round(belly - 4)} C150 ${round(belly + 8)} 100 ${round(tuck + 8)} 74 ${round(tuck)} C62 ${round(tuck - 10)} 56 ${round(back + 24)} 62 ${round(back + 4)} Z`;
  const ribs = score <= 3
    ? [0, 1, 2].map((i) => `<path d="M${142 - i * 10} ${round(back + 6)} q-5 ${round((belly - back) / 2)} 0 ${round(belly - back - 14)}" fill="none" stroke="${ink}" stroke-opacity="${round((4 - score) / 3)}" stroke-width="1.5"/>`).join('')
    : '';
  return svg(240, 160, [
    `<rect width="240" height="160" fill="#fbfaf7"/>`,
    `<path d="M64 ${round(back + 8)} C30 ${round(back + 10)} 20 ${round(back - 30)} 40 ${round(back - 40)}" fill="none" stroke="${ink}" stroke-width="5" stroke-linecap="round"/>`,
    `<rect x="72" y="${round(tuck - 6)}" width="10" height="${round(150 - tuck)}" rx="4" fill="${catCoat}" stroke="${ink}"/>`,
    `<rect x="152" y="${round(belly - 12)}" width="10" height="${round(150 - belly + 12)}" rx="4" fill="${catCoat}" stroke="${ink}"/>`,
    `<path d="${body}" fill="${catCoat}" stroke="${ink}" stroke-width="2"/>`,
    `<circle cx="188" cy="${round(back - 10)}" r="19" fill="${catCoat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M174 ${round(back - 22)} l2 -18 l12 12 Z M194 ${round(back - 26)} l10 -14 l4 18 Z" fill="${catCoat}" stroke="${ink}" stroke-width="1.5"/>`,
    `<circle cx="196" cy="${round(back - 12)}" r="2" fill="${ink}"/>`,
    `<path d="M204 ${round(back - 6)} l14 -2 M204 ${round(back - 3)} l14 3" stroke="${ink}" stroke-width="1"/>`,
    ribs,
  ].join('\n'));
}

// Side views whose bones sit where the palpation markers and the tape marks are placed.
function dogMuscle() {
  return svg(566, 374, [
    `<rect width="566" height="374" fill="#fbfaf7"/>`,
    `<path d="M96 128 C60 100 40 70 30 50" fill="none" stroke="${ink}" stroke-width="10" stroke-linecap="round"/>`,
    `<path d="M360 210 L352 356 L380 356 L392 214 Z" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M96 130 C90 170 104 215 112 240 L90 262 L52 305 L60 356 L84 356 L78 312 L122 262 L160 226 Z" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M96 130 C150 112 260 108 380 118 C410 150 420 200 400 232 C330 250 240 246 160 232 C120 220 100 180 96 130 Z" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M372 126 C390 96 410 74 424 60 L470 84 C450 110 430 150 410 170 Z" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<ellipse cx="450" cy="56" rx="46" ry="32" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M488 48 L540 66 L532 84 L482 82 Z" fill="${coat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M428 30 L418 84 L440 74 Z" fill="#b89e78" stroke="${ink}" stroke-width="2"/>`,
    `<circle cx="470" cy="50" r="4" fill="${ink}"/>`,
    `<path d="M120 126 C200 112 300 112 376 122" fill="none" stroke="${ink}" stroke-dasharray="4 6" stroke-opacity="0.5"/>`,
    `<path d="M350 130 L392 150 L372 196 Z" fill="none" stroke="${ink}" stroke-opacity="0.35"/>`,
    `<path d="M92 136 L138 150 L120 176 Z" fill="none" stroke="${ink}" stroke-opacity="0.35"/>`,
  ].join('\n'));
}

function catMuscle() {
  return svg(452, 280, [
    `<rect width="452" height="280" fill="#fbfaf7"/>`,
    `<path d="M128 100 C80 110 50 70 60 30" fill="none" stroke="${ink}" stroke-width="9" stroke-linecap="round"/>`,
    `<path d="M306 160 L300 268 L320 268 L330 164 Z" fill="${catCoat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M128 100 C120 130 130 160 150 172 L156 178 L130 219 L136 268 L154 268 L150 224 L182 180 L190 170 Z" fill="${catCoat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M128 100 C180 80 260 78 336 92 C352 120 350 160 334 174 C280 184 220 184 170 176 C140 168 124 140 128 100 Z" fill="${catCoat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M326 96 C340 80 356 66 366 56 L396 76 C380 100 364 120 350 130 Z" fill="${catCoat}" stroke="${ink}" stroke-width="2"/>`,
    `<circle cx="388" cy="48" r="30" fill="${catCoat}" stroke="${ink}" stroke-width="2"/>`,
    `<path d="M366 30 L368 4 L386 20 Z M394 18 L410 0 L414 28 Z" fill="${catCoat}" stroke="${ink}" stroke-width="2"/>`,
    `<circle cx="402" cy="44" r="3" fill="${ink}"/>`,
    `<path d="M414 56 l26 -4 M414 60 l26 4" stroke="${ink}" stroke-width="1.2"/>`,
    `<path d="M150 92 C210 80 270 80 330 92" fill="none" stroke="${ink}" stroke-dasharray="4 6" stroke-opacity="0.5"/>`,
  ].join('\n'));
}

// Cross-section of the back muscles over a vertebra; `scale` shrinks the muscle, `fat` the layer over it.
function catSection(scale, fat) {
  const rx = round(34 * scale + 6);
  const ry = round(26 * scale + 5);
  return svg(120, 80, [
    `<rect width="120" height="80" fill="#fbfaf7"/>`,
    `<path d="M6 ${round(40 - ry - fat)} Q60 ${round(40 - ry - fat * 2.4)} 114 ${round(40 - ry - fat)}" fill="none" stroke="#e8c66a" stroke-width="${fat}"/>`,
    `<ellipse cx="${round(60 - rx / 1.6)}" cy="40" rx="${rx / 1.6}" ry="${ry}" fill="#c96b5b" stroke="${ink}"/>`,
    `<ellipse cx="${round(60 + rx / 1.6)}" cy="40" rx="${rx / 1.6}" ry="${ry}" fill="#c96b5b" stroke="${ink}"/>`,
    `<circle cx="60" cy="52" r="9" fill="#f2efe6" stroke="${ink}" stroke-width="1.5"/>`,
    `<path d="M60 43 L60 ${round(40 - ry - 2)}" stroke="#f2efe6" stroke-width="5"/>`,
  ].join('\n'));
}

for (let score = 1; score <= 9; score += 1) {
  writeFileSync(`${folder}cao-ecc-${score}.svg`, dogScore(score));
  writeFileSync(`${folder}gato-ecc-${score}.svg`, catScore(score));
}
writeFileSync(`${folder}musculo-cao.svg`, dogMuscle());
writeFileSync(`${folder}musculo-gato.svg`, catMuscle());
const levels = [['normal', 1, 7], ['leve', 0.72, 5.5], ['moderado', 0.45, 4], ['grave', 0.18, 2.5]];
for (const [level, scale, fat] of levels) writeFileSync(`${folder}musculo-gato-corte-${level}.svg`, catSection(scale, fat));
