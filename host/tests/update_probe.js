// Asks for the update itself, then waits for what the client's banner ends up saying.
const bridge = window.__PRADELO__;
const outcome = async (promise) => {
  try {
    const answer = await promise;
    return { ok: answer === null ? null : answer.version };
  } catch (error) {
    return { error: String(error) };
  }
};
const check = await outcome(bridge.invoke('plugin:updater|check', {}));
let banner = null;
for (let attempt = 0; check.ok && banner === null && attempt < 600; attempt++) {
  await new Promise((resolve) => setTimeout(resolve, 50));
  banner = document.querySelector('.update-banner [role="alert"]')?.textContent ?? null;
}
return { check, banner };
