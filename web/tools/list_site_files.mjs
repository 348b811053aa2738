// Lists every file of the built site for the service worker to cache on the
// first visit, so that the page, the engine and everything the page loads
// later (a mode opened for the first time offline) are there without the
// network.
//   node list_site_files.mjs SITE_FOLDER
import { readdirSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';

const LIST_NAME = 'site_files.json';
const site = process.argv[2];
if (!site) {
  console.error('usage: node list_site_files.mjs SITE_FOLDER');
  process.exit(2);
}

function filesUnder(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    return entry.isDirectory() ? filesUnder(path) : [path];
  });
}

const files = filesUnder(site).map((path) => relative(site, path).split(sep).join('/'))
  .filter((name) => name !== LIST_NAME && name !== 'package.json').sort();
writeFileSync(join(site, LIST_NAME), `${JSON.stringify({ files }, null, 1)}\n`);
