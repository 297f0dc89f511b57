// serve_test.js - scripts/web --serve as a teacher runs it: by default the site is served on
// 127.0.0.1 alone; with --lan on every address of the machine (0.0.0.0), and the address the
// pupils type is printed. The test reaches the server only through 127.0.0.1 and reads where it
// listens from the kernel's socket table (/proc/net/tcp).
//   node tests/web/serve_test.js   (scripts/test runs it after the browser build)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawn } = require('child_process');
const { freePort } = require('./web_support');

const ROOT = path.resolve(__dirname, '..', '..');

// The local addresses (dotted) of the listening IPv4 sockets on `port`.
function listeningOn(port) {
  const hex = port.toString(16).toUpperCase().padStart(4, '0');
  return fs.readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)
    .map((l) => l.trim().split(/\s+/))
    .filter((f) => f.length > 3 && f[3] === '0A' && f[1].endsWith(`:${hex}`))
    .map((f) => {
      const a = f[1].split(':')[0];
      return [6, 4, 2, 0].map((i) => parseInt(a.substr(i, 2), 16)).join('.');
    });
}

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    }).on('error', reject);
  });
}

// Starts scripts/web with `args` and waits until it serves; resolves to { lines, stop }.
async function startServer(args, port) {
  const child = spawn(path.join(ROOT, 'scripts', 'web'), args, {
    env: { ...process.env, VORN_WEB_PORT: String(port) },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { out += d; });
  const stop = () => new Promise((resolve) => {
    if (child.exitCode !== null) return resolve();
    child.on('exit', resolve);
    child.kill('SIGTERM');
  });
  const start = Date.now();
  while (listeningOn(port).length === 0) {
    if (child.exitCode !== null) throw new Error(`scripts/web ${args.join(' ')} ended:\n${out}`);
    if (Date.now() - start > 300000) {
      await stop();
      throw new Error(`scripts/web ${args.join(' ')} did not serve within 300 s:\n${out}`);
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  return { lines: () => out.split('\n'), stop };
}

const cases = [
  { args: ['--serve'], listens: '127.0.0.1', pupils: false },
  { args: ['--serve', '--lan'], listens: '0.0.0.0', pupils: true },
];

(async () => {
  let failed = 0;
  for (const c of cases) {
    const name = `scripts/web ${c.args.join(' ')}`;
    const port = await freePort();
    const server = await startServer(c.args, port);
    try {
      const where = listeningOn(port);
      if (where.join() !== c.listens) throw new Error(`listens on ${where.join()}, not ${c.listens}`);
      const page = await get(`http://127.0.0.1:${port}/`);
      if (page.status !== 200 || !/<canvas/.test(page.body)) throw new Error(`the page: ${page.status}`);
      const urls = server.lines().filter((l) => l.startsWith("On the pupils' devices, open "));
      if (c.pupils) {
        const m = /open http:\/\/(\d+\.\d+\.\d+\.\d+):(\d+)\/ in the browser\.$/.exec(urls[0] || '');
        if (!m && server.lines().some((l) => /has no network address/.test(l))) {
          console.log(`ok: ${name}: listens on ${where} (this machine has no network address to print)`);
          continue;
        }
        if (!m || Number(m[2]) !== port) throw new Error(`no address for the pupils:\n${server.lines().join('\n')}`);
        console.log(`ok: ${name}: listens on ${where}, pupils open http://${m[1]}:${m[2]}/`);
      } else {
        if (urls.length) throw new Error(`an address for the pupils without --lan: ${urls[0]}`);
        console.log(`ok: ${name}: listens on ${where}`);
      }
    } catch (e) {
      failed++;
      console.error(`FAILED: ${name}: ${e.message}`);
    } finally {
      await server.stop();
    }
  }
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
