// Decision trees that come with the page, so that their strategy's guesses
// are looked up instead of searched: the optimal strategy on 4 positions and
// 6 colours takes seconds to solve, its tree loads in milliseconds. Each
// file is what `vorel evaluate --tree` writes for that game and strategy
// (made by web/trees/make-shipped-trees.sh from the native front end).

/** @type {{positions: number, colours: number, maxRepeat: number, strategy: string, file: string}[]} */
export const SHIPPED_TREES = [
  { positions: 4, colours: 6, maxRepeat: 4, strategy: 'optimal', file: 'optimal-4x6.json' },
];

/** The file name of the shipped tree of a game and strategy, or null. */
export function shippedTreeFile(shape, strategy) {
  const tree = SHIPPED_TREES.find((t) => t.strategy === strategy && t.positions === shape.positions &&
                                         t.colours === shape.colours &&
                                         Math.min(t.maxRepeat, t.positions) === Math.min(shape.maxRepeat, shape.positions));
  return tree ? tree.file : null;
}
