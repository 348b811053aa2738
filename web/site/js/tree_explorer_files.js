// The page's side of the explorer's file worker (tree_explorer_file_worker.js).

let worker = null;
let nextId = 1;
const pending = new Map();

function send(op, fields, transfer = []) {
  if (!worker) {
    worker = new Worker(new URL('./tree_explorer_file_worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data }) => {
      const request = pending.get(data.id);
      pending.delete(data.id);
      if (data.error !== undefined) request.reject(new Error(data.error));
      else request.resolve(data);
    };
  }
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, op, ...fields }, transfer);
  });
}

/** A tree file (a Blob, a File or the text) read into a table; rejects with the reason. */
export async function readTreeFile(file) {
  return (await send('parse', { file })).table;
}

/** The whole tree as the JSON file. @returns {Promise<Blob>} */
export async function treeFile(table) {
  return (await send('json', { table })).file;
}

/** The shown rows of a subtree as an SVG file. @returns {Promise<Blob>} */
export async function subtreeSvgFile(table, rows, style) {
  return (await send('svg', { table, rows, style })).file;
}
