// The explorer's heavy lifting beside the page: reading a tree file (tens of
// milliseconds of JSON parsing on the largest trees), writing one, and
// drawing a subtree, so that the page's thread never blocks on them.
// Requests {id, op, ...}; answers {id, ...result} or {id, error}.

import { parseTreeJson, treeJson, TreeFileError } from './tree_json.js';
import { tableBuffers } from './tree_table.js';
import { subtreeSvg } from './tree_explorer_svg.js';

const operations = {
  /** @param {{file: Blob | string}} request */
  async parse({ file }) {
    const text = typeof file === 'string' ? file : await file.text();
    const table = parseTreeJson(text);
    return { result: { table }, transfer: tableBuffers(table) };
  },
  async json({ table }) {
    return { result: { file: new Blob([treeJson(table)], { type: 'application/json' }) } };
  },
  async svg({ table, rows, style }) {
    return { result: { file: new Blob([subtreeSvg(table, rows, style)], { type: 'image/svg+xml' }) } };
  },
};

onmessage = async ({ data }) => {
  try {
    const operation = operations[data.op];
    if (!operation) throw new Error(`unknown request '${data.op}'`);
    const { result, transfer = [] } = await operation(data);
    postMessage({ id: data.id, ...result }, transfer);
  } catch (error) {
    const known = error instanceof TreeFileError;
    postMessage({ id: data.id, error: known ? `not a decision tree file: ${error.message}` : String(error?.message ?? error) });
  }
};
