// Loads the strategy library's module of a built site in node, as the
// library's worker does in the page, with the shipped trees read from disk.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { siteModule } from './load_engine.mjs';

/**
 * @param {string} siteDir the built site (build/wasm/web/site)
 * @param {{shippedTrees?: boolean}} options without the shipped trees every game is searched
 */
export async function libraryService(siteDir, { shippedTrees = true } = {}) {
  const glue = await import(pathToFileURL(join(siteDir, 'library', 'vorel_strategies.js')).href);
  const wasmBinary = readFileSync(join(siteDir, 'library', 'vorel_strategies.wasm'));
  const { StrategyLibrary } = await siteModule(siteDir, 'library_module.js');
  const { LibraryService } = await siteModule(siteDir, 'library_service.js');
  const library = new StrategyLibrary(await glue.default({ wasmBinary }));
  const load = async (file) => readFileSync(join(siteDir, 'trees', file), 'utf8');
  return new LibraryService(library, shippedTrees ? load : null);
}

/** The game of a `vorel evaluate --json` line or tree file. */
export const shapeOf = (json) => ({ positions: json.positions, colours: json.colours, maxRepeat: json.repeat });
