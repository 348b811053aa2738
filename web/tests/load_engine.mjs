// Loads the engine module of a built site in node: node's fetch refuses local
// files, so the module gets its wasm bytes handed in.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

/** @param {string} siteDir the built site (build/wasm/web/site) */
export async function engineFactory(siteDir) {
  const glue = await import(pathToFileURL(join(siteDir, 'engine', 'vorel_engine.js')).href);
  const wasmBinary = readFileSync(join(siteDir, 'engine', 'vorel_engine.wasm'));
  return () => glue.default({ wasmBinary });
}

/** The site's own modules (the client and the walk), as the worker loads them. */
export async function siteModule(siteDir, name) {
  return import(pathToFileURL(join(siteDir, 'js', name)).href);
}
