// release_files_test.js - the files scripts/release made, as a maintainer and a user get them: every
// file is named by NEWS's version, SHA256SUMS holds for each of them, the archives and the
// Debian packages unpack (each archive into one folder of its own name), and the unpacked site,
// served on 127.0.0.1 and opened in headless Chromium, plays: the title page starts and its
// quiz button starts the quiz.
//   node tests/web/release_files_test.js build-release/VERSION   (scripts/test runs it, NODE_PATH set)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serveSite, launchBrowser, canvasPoint, waitForTrace } = require('./web_support');

const [releaseArg] = process.argv.slice(2);
if (!releaseArg) {
  console.error('usage: node release_files_test.js RELEASE_DIR');
  process.exit(2);
}
const releaseDir = path.resolve(releaseArg);
const ROOT = path.resolve(__dirname, '..', '..');
const version = /^(\d+\.\d+\.\d+) \(\d{4}-\d\d-\d\d\)$/m.exec(fs.readFileSync(path.join(ROOT, 'NEWS'), 'utf8'))[1];
const QUIZ_BUTTON = [350, 226];
const SETTLED_FRAME = 300; // the title page's buttons are in place by this frame
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-release-'));

function sha256(file) {
  return crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
}

// Unpacks a .tar.gz into a folder of scratch; returns the one folder it made.
function untar(archive) {
  const into = fs.mkdtempSync(path.join(scratch, 'tar-'));
  execFileSync('tar', ['-xzf', archive, '-C', into]);
  const top = fs.readdirSync(into);
  if (top.length !== 1) throw new Error(`${path.basename(archive)} unpacks into ${top.length} entries: ${top}`);
  return { name: top[0], dir: path.join(into, top[0]) };
}

function mustHold(dir, files, what) {
  for (const f of files)
    if (!fs.existsSync(path.join(dir, f))) throw new Error(`${what} has no ${f}`);
}

const checks = {
  namesAndSums() {
    const files = fs.readdirSync(releaseDir).sort();
    const want = [`spelkalaset-${version}.tar.gz`, `spelkalaset-data_${version}_all.deb`,
                  `spelkalaset-web-${version}.tar.gz`, 'SHA256SUMS'];
    const program = files.filter((f) => new RegExp(`^spelkalaset_${version.replace(/\./g, '\\.')}_[a-z0-9]+\\.deb$`).test(f));
    if (program.length !== 1) throw new Error(`no one program package of ${version}: ${files}`);
    if ([...want, ...program].sort().join() !== files.join()) throw new Error(`the files: ${files}`);
    const listed = fs.readFileSync(path.join(releaseDir, 'SHA256SUMS'), 'utf8').trim().split('\n')
      .map((l) => /^([0-9a-f]{64}) [ *](.+)$/.exec(l));
    if (listed.some((m) => !m)) throw new Error('SHA256SUMS has a line that is no checksum');
    const named = listed.map((m) => m[2]).sort();
    if (named.join() !== files.filter((f) => f !== 'SHA256SUMS').join()) throw new Error(`SHA256SUMS lists ${named}`);
    for (const [, sum, file] of listed)
      if (sha256(path.join(releaseDir, file)) !== sum) throw new Error(`the checksum of ${file} does not hold`);
    // What a user runs holds too.
    execFileSync('sha256sum', ['--check', '--quiet', 'SHA256SUMS'], { cwd: releaseDir });
  },

  sourceArchive() {
    const { name, dir } = untar(path.join(releaseDir, `spelkalaset-${version}.tar.gz`));
    if (name !== `spelkalaset-${version}`) throw new Error(`the source unpacks into ${name}`);
    mustHold(dir, ['CMakeLists.txt', 'NEWS', 'COPYING', 'COPYING.OFL', 'debian/copyright', 'scripts/release'], 'the source');
    if (!fs.readFileSync(path.join(dir, 'NEWS'), 'utf8').includes(`\n${version} (`)) throw new Error('its NEWS is not of this version');
    const built = fs.readdirSync(dir).filter((f) => /^build/.test(f));
    if (built.length) throw new Error(`the source holds build folders: ${built}`);
  },

  packages() {
    for (const deb of fs.readdirSync(releaseDir).filter((f) => f.endsWith('.deb'))) {
      const file = path.join(releaseDir, deb);
      const field = (f) => execFileSync('dpkg-deb', ['-f', file, f], { encoding: 'utf8' }).trim();
      if (field('Version') !== version) throw new Error(`${deb} is of version ${field('Version')}`);
      const into = fs.mkdtempSync(path.join(scratch, 'deb-'));
      execFileSync('dpkg-deb', ['-x', file, into]);
      const copyright = `usr/share/doc/${field('Package')}/copyright`;
      mustHold(into, [copyright, field('Package') === 'spelkalaset' ? 'usr/games/vorn' : 'usr/share/games/vorn/data/meny'], deb);
      if (!/\nLicense: GPL-3\.0-or-later\n/.test(fs.readFileSync(path.join(into, copyright), 'utf8')))
        throw new Error(`${deb}: its copyright names no GPL`);
    }
  },

  async siteServesAndPlays() {
    const { name, dir } = untar(path.join(releaseDir, `spelkalaset-web-${version}.tar.gz`));
    if (name !== `spelkalaset-web-${version}`) throw new Error(`the site unpacks into ${name}`);
    mustHold(dir, ['index.html', 'COPYING', 'COPYING.OFL'], 'the site');
    const server = await serveSite(dir);
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(`${server.url}?trace`, { waitUntil: 'load' });
      await waitForTrace(page, 'mode MenuMode setup');
      await page.waitForFunction((n) => Module._WebFramesRun() >= n, { timeout: 30000, polling: 50 }, SETTLED_FRAME);
      const [x, y] = await canvasPoint(page, QUIZ_BUTTON);
      await page.mouse.click(x, y);
      await waitForTrace(page, 'mode QuizMode setup');
      if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    } finally {
      await browser.close();
      server.close();
    }
  },
};

(async () => {
  let failed = 0;
  for (const [name, check] of Object.entries(checks)) {
    try {
      await check();
      console.log(`ok      Release.${name}`);
    } catch (e) {
      ++failed;
      console.log(`FAILED  Release.${name}: ${e.message}`);
    }
  }
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log(`release ${version}: ${Object.keys(checks).length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
