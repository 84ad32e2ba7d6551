// Printed-prescription copies: publishing a 3-sheet, 30-item prescription (the server rebuilds the
// copy from the stored rows with the engine), and the public check answered one after another by
// one address, staying under its per-address limit (120 per window).
import { call, median, threeSheetPrescription, veterinarianWithClinic } from '../support.mjs';
import { startServer } from '../../tests/support/server.js';

const email = 'conferencia@bench.test';
const publishes = 15;
const checks = 110;

const server = await startServer();
try {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const { rx } = await threeSheetPrescription(server, token, clinicId);

  const publishTimes = [];
  let code = '';
  for (let run = 0; run < publishes; run++) {
    const started = performance.now();
    code = await call(server, '/rest/v1/rpc/rx_publish_verification', { method: 'POST', body: { p_rx: rx.id, p_snapshot: {} }, token });
    publishTimes.push(performance.now() - started);
  }
  console.log(`rx_publish_verification (3 sheets, 30 items): median ${median(publishTimes).toFixed(1)} ms over ${publishes} calls`);

  const checkTimes = [];
  const started = performance.now();
  for (let run = 0; run < checks; run++) {
    const at = performance.now();
    const answer = await call(server, '/rest/v1/rpc/rx_verify', { method: 'POST', body: { p_code: code } });
    if (answer.status !== 'ok') throw new Error(`rx_verify answered ${answer.status}`);
    checkTimes.push(performance.now() - at);
  }
  const seconds = (performance.now() - started) / 1000;
  console.log(`rx_verify: ${(checks / seconds).toFixed(0)} answers/s from one address, median ${median(checkTimes).toFixed(1)} ms over ${checks} calls (limit 120 per window)`);
} finally {
  await server.stop();
}
