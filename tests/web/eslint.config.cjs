// eslint.config.cjs - the JavaScript check of scripts/test: eslint's recommended rules over the
// page's modules (backends/web/site/, browser ES modules; the service worker a worker script)
// and the browser tests (tests/web/, node scripts). Run from the repository's root:
//   NODE_PATH=build-web/node/node_modules node build-web/node/node_modules/eslint/bin/eslint.js \
//     --config tests/web/eslint.config.cjs
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    files: ['backends/web/site/**/*.js'],
    ignores: ['backends/web/site/sw.js'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.browser, Module: 'readonly' },
    },
  },
  {
    files: ['backends/web/site/sw.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['tests/web/**/*.js', 'tests/web/**/*.cjs'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node } },
  },
  {
    // The tests' page functions run in the browser (page.evaluate and the like).
    files: ['tests/web/**/*.js'],
    languageOptions: { globals: { ...globals.browser, Module: 'readonly' } },
  },
  {
    rules: {
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
    },
  },
];
