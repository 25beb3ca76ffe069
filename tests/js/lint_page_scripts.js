// Lints the page scripts with ESLint (Debian's eslint package): every .js file under the folders
// given, or the page-script folders of the tree. A template's placeholders (identifiers such as
// __INVOKE_KEY__, filled in when the shell builds the script) count as defined globals.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { CLIEngine } = require('eslint');

const root = path.resolve(__dirname, '..', '..');
const folders = [
  'bridge/scripts', 'platform/scripts', 'platform/gtk/scripts', 'platform/macos/scripts', 'services',
];

function scriptsUnder(folder) {
  const found = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) {
      found.push(...scriptsUnder(full));
    } else if (entry.name.endsWith('.js')) {
      found.push(full);
    }
  }
  return found;
}

const files = folders.flatMap((folder) => scriptsUnder(path.join(root, folder))).sort();
const placeholders = new Set();
for (const file of files) {
  for (const name of fs.readFileSync(file, 'utf8').match(/\b__[A-Z][A-Z0-9_]*__\b/g) || []) {
    placeholders.add(name);
  }
}

const engine = new CLIEngine({
  cwd: root,
  useEslintrc: false,
  baseConfig: { extends: 'eslint:recommended' },
  parserOptions: { ecmaVersion: 2020, sourceType: 'script' },
  envs: ['browser', 'es6'],
  globals: [...placeholders].map((name) => name + ':readonly'),
  rules: { 'no-unused-vars': ['error', { args: 'none' }] },
});
const report = engine.executeOnFiles(files);
// One line per finding, written here: ESLint's own formatters load packages (chalk, strip-ansi,
// text-table) that Debian's eslint only recommends.
for (const result of report.results) {
  for (const message of result.messages) {
    const where = `${path.relative(root, result.filePath)}:${message.line || 0}:${message.column || 0}`;
    const severity = message.severity === 2 ? 'error' : 'warning';
    console.log(`${where}: ${severity}: ${message.message} (${message.ruleId || 'parse'})`);
  }
}
console.log(
  `${files.length - report.results.filter((r) => r.errorCount > 0).length} passed, ` +
    `${report.results.filter((r) => r.errorCount > 0).length} failed`
);
process.exitCode = report.errorCount > 0 ? 1 : 0;
