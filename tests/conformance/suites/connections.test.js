// The listener under connection pressure: out of descriptors it waits instead of spinning and
// answers again once idle connections time out; one address cannot take every connection; a
// body that keeps coming is not cut off like an idle connection.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { test } from 'node:test';
import { sleep, startTestServer } from '../support.js';

// Open connections that never send a byte; each knows when the server closed it.
async function openIdle(server, count, localAddress = '127.0.0.1') {
  const { hostname, port } = new URL(server.url);
  return Promise.all(Array.from({ length: count }, () => new Promise((resolve, reject) => {
    const socket = connect({ host: hostname, port: Number(port), localAddress });
    socket.closedAt = new Promise((closed) => socket.on('close', () => closed(Date.now())));
    socket.on('error', () => socket.destroy());
    socket.once('connect', () => resolve(socket));
    socket.once('error', reject);
  })));
}

// Sends a request from the given local address, its body in pieces a pause apart.
function send(server, { path, method = 'GET', localAddress = '127.0.0.1', pieces = [], pauseMs = 0 }) {
  const { hostname, port } = new URL(server.url);
  const length = pieces.reduce((sum, piece) => sum + piece.length, 0);
  return new Promise((resolve, reject) => {
    const outgoing = request({ host: hostname, port: Number(port), path, method, localAddress, agent: false,
      headers: length ? { 'Content-Length': length } : {} }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    });
    outgoing.on('error', reject);
    (async () => {
      for (const piece of pieces) {
        outgoing.write(piece);
        await sleep(pauseMs);
      }
      outgoing.end();
    })();
  });
}

// The process's processor time (user and system) in seconds.
function cpuSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

test('out of descriptors, the server waits for connections to end instead of spinning', async () => {
  const server = await startTestServer({}, { descriptorLimit: 64 });
  let idle = [];
  try {
    idle = await openIdle(server, 70);
    await sleep(500);
    const cpuBefore = cpuSeconds(server.pid);
    const wallBefore = Date.now();
    await sleep(4000);
    const cpu = cpuSeconds(server.pid) - cpuBefore;
    const wall = (Date.now() - wallBefore) / 1000;
    assert.ok(cpu < wall / 4, `${cpu} s of processor in ${wall} s`);

    const asked = Date.now();
    assert.equal(await send(server, { path: '/health' }), 200);
    // The connections ahead of it close in turn as their idle time runs out (10 s a round).
    const waited = (Date.now() - asked) / 1000;
    assert.ok(waited < 45, `/health answered after ${waited} s`);
  } finally {
    for (const socket of idle) socket.destroy();
    await server.stop();
  }
});

test('one address holds at most 128 connections, which close when idle; others are served meanwhile', async () => {
  const server = await startTestServer();
  let idle = [];
  try {
    const opened = Date.now();
    idle = await openIdle(server, 128);
    const [extra] = await openIdle(server, 1);
    const refusedAfter = (await extra.closedAt) - opened;
    assert.ok(refusedAfter < 5000, `the 129th connection closed after ${refusedAfter} ms`);
    assert.equal(await send(server, { path: '/health', localAddress: '127.0.0.2' }), 200);

    // A body arriving slowly but steadily over longer than the idle time still gets its answer
    // (the client's folder takes no posts: 405 once the body is read).
    const pieces = Array.from({ length: 14 }, () => Buffer.alloc(1024, 0x61));
    const slowPost = send(server, { path: '/', method: 'POST', localAddress: '127.0.0.3', pieces, pauseMs: 1000 });

    const lastClosed = Math.max(...await Promise.all(idle.map((socket) => socket.closedAt)));
    const idleFor = (lastClosed - opened) / 1000;
    assert.ok(idleFor < 25, `idle connections closed after ${idleFor} s`);
    assert.equal(await send(server, { path: '/health' }), 200);
    assert.equal(await slowPost, 405);
  } finally {
    for (const socket of idle) socket.destroy();
    await server.stop();
  }
});
