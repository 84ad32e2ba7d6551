import { restingEnergy } from '../engine';
import { UpdateBanner } from '../host/UpdateBanner';
import { formatNumber } from '../ui/format';

const exampleWeightKg = 10;

function RestingEnergyExample() {
  let text: string;
  try {
    text = `${formatNumber(restingEnergy({ weightKg: exampleWeightKg }), 1)} kcal`;
  } catch (error) {
    text = error instanceof Error ? error.message : String(error);
  }
  return (
    <p>
      Energia de repouso de um paciente de {formatNumber(exampleWeightKg, 1)} kg: <strong>{text}</strong>
    </p>
  );
}

export function App() {
  return (
    <main className="app">
      <UpdateBanner />
      <h1>Pradelo</h1>
      <RestingEnergyExample />
    </main>
  );
}
