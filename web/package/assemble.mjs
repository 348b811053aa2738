// Puts the npm package together from the built site: the modules the
// worker, the protocol client and the package's entry reach by their
// imports (the page's own modules stay out), the engine's and the library's
// WebAssembly modules, the shipped trees, and the files of this folder.
//   node assemble.mjs <built site folder> <package folder> <license file>
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';

const [site, out, license] = process.argv.slice(2).map((p) => resolve(p));
const here = dirname(new URL(import.meta.url).pathname);

for (const folder of ['js', 'engine', 'library', 'trees']) rmSync(join(out, folder), { recursive: true, force: true });
for (const folder of ['engine', 'library', 'trees']) cpSync(join(site, folder), join(out, folder), { recursive: true });
cpSync(join(here, 'index.js'), join(out, 'index.js'));
cpSync(join(here, 'README.md'), join(out, 'README.md'));
cpSync(license, join(out, 'LICENSE'));

// Relative module paths in static imports and in new URL(..., import.meta.url).
const REFERENCE = /(?:from\s+|import\s*\(\s*|new URL\(\s*)'(\.{1,2}\/[^'$]+\.js)'/g;
const reached = new Set();
const visit = (file) => {
  if (reached.has(file)) return;
  reached.add(file);
  for (const [, path] of readFileSync(file, 'utf8').matchAll(REFERENCE)) {
    const target = resolve(dirname(file), path);
    if (relative(site, target).startsWith('js/') && existsSync(target)) visit(target);
  }
};
const entries = ['engine_worker.js', 'library_worker.js', 'engine_client.js', 'strategy.js', 'game_rules.js'];
for (const entry of entries) visit(join(site, 'js', entry));
// The entry's own imports name the site's modules by the package's layout.
for (const [, path] of readFileSync(join(here, 'index.js'), 'utf8').matchAll(REFERENCE))
  if (path.startsWith('./js/')) visit(join(site, path));
mkdirSync(join(out, 'js'), { recursive: true });
for (const file of reached) cpSync(file, join(out, 'js', relative(join(site, 'js'), file)));
console.log(`package in ${out}: ${[...reached].map((f) => relative(site, f)).sort().join(', ')}`);
