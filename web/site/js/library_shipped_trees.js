// Decision trees that come with the page, so that their strategy's guesses
// are looked up instead of searched: the optimal strategy on 4 positions and
// 6 colours takes seconds to solve, its tree loads in milliseconds. Each
// file is what `vorel evaluate --tree` writes for that game and strategy
// (made by web/trees/make-shipped-trees.sh from the native front end).
//
// Optimal depends on the guess limit: below the uncapped tree's worst case
// the best strategy within the limit is another tree. So a tree serves the
// limits from its `worst` up, or, made for one limit (`within`), that limit
// alone; other strategies' trees are cut at any limit, as they play.

/**
 * @type {{positions: number, colours: number, maxRepeat: number, strategy: string, file: string, worst: number,
 *   within?: number}[]}
 */
export const SHIPPED_TREES = [
  { positions: 4, colours: 6, maxRepeat: 4, strategy: 'optimal', file: 'optimal-4x6.json', worst: 6 },
  { positions: 4, colours: 6, maxRepeat: 4, strategy: 'optimal', file: 'optimal-4x6-within5.json', worst: 5,
    within: 5 },
];

/** The file name of the shipped tree of a game and strategy within `limit` guesses a game, or null. */
export function shippedTreeFile(shape, strategy, limit = Infinity) {
  const serves = (t) => strategy !== 'optimal' || (t.within === undefined ? t.worst <= limit : t.within === limit);
  const tree = SHIPPED_TREES.find((t) => t.strategy === strategy && t.positions === shape.positions &&
                                         t.colours === shape.colours &&
                                         Math.min(t.maxRepeat, t.positions) === Math.min(shape.maxRepeat, shape.positions) &&
                                         serves(t));
  return tree ? tree.file : null;
}
