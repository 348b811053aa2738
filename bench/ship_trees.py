#!/usr/bin/env python3
"""Writes src/strategy_library/shipped_tree_data.cpp, the decision trees that
`auto` follows (the strategy library's AutoChooser), from tree files of
`vorel evaluate --tree` (docs/evaluate-output.md):

    vorel evaluate -n 4 -q 6 -s deep --tree t46
    bench/ship_trees.py 4x6:deep:t46.json 5x8:deep:t58.json:3 \
        > src/strategy_library/shipped_tree_data.cpp

Each tree is stored as the guesses of its nodes of two secrets or more, depth
first, each node's children by answer (exact hits, then total hits), which is
the order src/strategy_library/tree_lookup.cpp reads them in. A fourth field
keeps only the nodes of fewer guesses than that; a node below is stored as -1 (the tree
stops there). A FILE that holds a JSON list is taken as the guesses
themselves, as bench/heuristic_guesses_tool.cpp lists them for a depth D and
a least number of candidates M, given as the fourth and fifth fields:

    vorel_heuristic_guesses 6 9 entropy --depth 3 --min-candidates 32 > t69.json
    bench/ship_trees.py ... 6x9:entropy:t69.json:3:32"""
import json
import sys


def guesses(node, depth, keep, out):
    if node["secrets"] < 2:
        return
    if keep and depth >= keep:
        out.append(-1)
        return
    out.append(node["code"])
    children = sorted(node.get("children", []), key=lambda c: (c["exact"], c["exact"] + c["colour"]))
    for child in children:
        guesses(child["node"], depth + 1, keep, out)


def main(arguments):
    print("// The decision trees that `auto` follows (shipped_trees.h). Made by")
    print("// bench/ship_trees.py from tree files of `vorel evaluate --tree`:")
    print("//   bench/ship_trees.py " + " ".join(":".join(a.split(":")[:2]) + ":FILE" + "".join(":" + f for f in a.split(":")[3:]) for a in arguments))
    print("// Do not edit by hand.")
    print('#include "strategy_library/shipped_trees.h"\n')
    print("namespace vorel::strategy_library::detail {\nnamespace {\n")
    tables = []
    for argument in arguments:
        fields = argument.split(":")
        game, strategy, path = fields[0], fields[1], fields[2]
        keep = int(fields[3]) if len(fields) > 3 else 0
        stored = None
        with open(path) as f:
            tree = json.load(f)
        if isinstance(tree, list):  # the guesses themselves (bench/heuristic_guesses_tool.cpp)
            out = tree
            n, q = (int(x) for x in game.split("x"))
            tree = {"positions": n, "colours": q, "repeat": n}
            if len(fields) > 4:
                stored = (int(fields[3]), int(fields[4]))
            keep = 0
        else:
            out = []
            guesses(tree["root"], 0, keep, out)
        name = "tree_{}x{}_{}".format(tree["positions"], tree["colours"], tree["repeat"])
        tables.append((tree, strategy, name, stored))
        if stored:
            what = ", every position of the first {} guesses and of {} candidates or more".format(*stored)
        else:
            what = ", the first {} guesses".format(keep) if keep else ""
        print("// {} {}: {} nodes{}.".format(game, strategy, len(out), what))
        print("constexpr int32_t {}[] = {{".format(name))
        for i in range(0, len(out), 16):
            print("    " + ", ".join(str(g) for g in out[i:i + 16]) + ",")
        print("};\n")
    print("}  // namespace\n")
    print("std::span<const ShippedTree> shipped_trees() {")
    print("    static constexpr ShippedTree trees[] = {")
    for tree, strategy, name, stored in tables:
        print('        {{{{{}, {}, {}}}, "{}", {}{}}},'.format(tree["positions"], tree["colours"], tree["repeat"],
                                                       strategy, name,
                                                       ", {{{}, {}}}".format(*stored) if stored else ""))
    print("    };\n    return trees;\n}\n")
    print("}  // namespace vorel::strategy_library::detail")


main(sys.argv[1:])
