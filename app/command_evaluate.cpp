// `vorel evaluate`: every secret of a game (or a sample) played with one
// strategy, reported as a histogram of the guesses needed.
#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include <fmt/format.h>

#include "command_errors.h"
#include "command_setup.h"
#include "common_options.h"
#include "evaluation.h"
#include "evaluation_report.h"
#include "file_output.h"
#include "interrupt.h"
#include "library_strategies.h"
#include "parallel_walk.h"
#include "progress.h"

namespace vorel::app {
namespace {

// Distinct admissible codes drawn uniformly, in increasing order, without
// listing the whole code space.
std::vector<int32_t> draw_sample(const GameShape& shape, int64_t count, uint32_t seed) {
    std::mt19937 draw(seed);
    std::uniform_int_distribution<int32_t> any_code(0, shape.code_space() - 1);
    std::set<int32_t> chosen;
    while (static_cast<int64_t>(chosen.size()) < count) {
        const int32_t code = any_code(draw);
        if (is_admissible(shape, code)) chosen.insert(code);
    }
    return {chosen.begin(), chosen.end()};
}

// The two files of --tree FILE: FILE.dot and FILE.json (FILE may carry
// either extension already).
struct TreeFiles {
    std::string dot;
    std::string json;
};

TreeFiles tree_files(const std::string& name) {
    std::string stem = name;
    for (const std::string ext : {".dot", ".json"})
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            stem = name.substr(0, name.size() - ext.size());
    // "dir/" would write the hidden files dir/.dot and dir/.json.
    if (const std::string problem = output_name_problem(stem); !problem.empty()) throw UsageError("--tree: " + problem);
    if (const std::string problem = output_folder_problem(stem); !problem.empty())
        throw UsageError("--tree: " + problem);
    TreeFiles files{stem + ".dot", stem + ".json"};
    for (const std::string& file : {files.dot, files.json})
        if (const std::string problem = output_name_problem(file); !problem.empty())
            throw UsageError("--tree: " + problem);
    // A name too long for its folder, or a folder that takes no new file,
    // fails here with the write's own message, not after the walk.
    for (const std::string& file : {files.dot, files.json}) check_writable(file);
    return files;
}

// Every admissible code, or a sample of them when fewer are asked for.
std::vector<int32_t> admissible_codes_limited(const GameShape& shape, int64_t sample, uint32_t seed) {
    const int64_t count = admissible_count(shape);
    if (sample > 0 && sample <= count / 2) return draw_sample(shape, sample, seed);
    std::vector<int32_t> all = admissible_codes(shape);
    if (sample <= 0 || count <= sample) return all;
    std::mt19937 draw(seed);
    std::shuffle(all.begin(), all.end(), draw);
    all.resize(static_cast<size_t>(sample));
    std::sort(all.begin(), all.end());
    return all;
}

// One worker per core this process may run on (its CPU affinity, which
// taskset, cgroups and batch systems narrow), not per core of the machine.
int32_t default_jobs() {
    if (!parallel_walk_available()) return 1;
    unsigned cores = 0;
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    if (cores == 0) cores = std::thread::hardware_concurrency();
    return static_cast<int32_t>(std::clamp(cores, 1u, static_cast<unsigned>(max_jobs)));
}

const char* const evaluate_examples =
    "Examples:\n"
    "  vorel evaluate                        every secret of 4 x 6 with auto\n"
    "  vorel evaluate -n 5 -q 8 -s codes -j 1\n"
    "  vorel evaluate --json --tree run      figures as JSON, tree in run.dot/.json\n"
    "  vorel evaluate --tree - | jq .root.guess\n";

}  // namespace

void define_evaluate_options(CommandLine& line, EvaluateOptions& options) {
    define_common_options(line, options.common, evaluate_guess_limit);
    line.option("--sample", options.sample, "play this many secrets drawn at random (default: all)");
    line.option("-j,--jobs", options.jobs,
                fmt::format("worker processes, at most {} (default: one per core this process may use)", max_jobs));
    line.flag("--json", options.json, "machine-readable output");
    line.option("--tree", options.tree,
                "write the decision tree to FILE.dot and FILE.json; - writes it to stdout "
                "(the summary then goes to stderr). A whole tree is large: draw it as SVG "
                "(dot -Tsvg FILE.dot -o FILE.svg) or fold it with --tree-depth, not as PNG");
    line.option_with_default("--tree-format", options.tree_format, "what --tree - writes: json or dot");
    line.option("--tree-depth", options.tree_depth,
                "levels of the tree drawn in the DOT file (default: 0, every level)");
    line.needs("--tree-format", "--tree");
    line.needs("--tree-depth", "--tree");
    line.flag("--quiet", options.quiet, "no progress display");
    line.flag("--one-by-one", options.one_by_one,
              "play each game in turn instead of walking the decision tree (a cross-check)");
    line.option("--state", options.state,
                "optimal: keep what the search proves in FILE (every few minutes and when stopped) and go on "
                "from it when FILE exists");
    line.footer(command_footer(evaluate_examples) + "\n" + strategies_text);
}

int run_evaluate(const EvaluateOptions& options) {
    const Prepared prepared = prepare(options.common, evaluate_guess_limit);
    const GameShape& shape = prepared.session.shape;
    if (options.sample < 0) throw UsageError("the sample size must be positive");
    if (options.jobs < 0 || options.jobs > max_jobs)
        throw UsageError(fmt::format("the number of jobs must be 0 (one per core) to {}", max_jobs));
    if (options.tree && (options.common.randomize || options.one_by_one))
        throw UsageError("--tree needs the tree walk (no --random, no --one-by-one)");
    const bool tree_to_stdout = options.tree && *options.tree == "-";
    if (options.tree_format != "json" && options.tree_format != "dot")
        throw UsageError(fmt::format("unknown tree format {} (json or dot)", quoted_input(options.tree_format)));
    if (tree_to_stdout && options.json)
        throw UsageError("--tree - and --json would both write to stdout: give --tree a file name");
    if (options.tree_depth < 0) throw UsageError("--tree-depth must be 0 (every level) or more");
    // Checked before the walk, which may take long: a name that cannot be
    // written fails now, not after the work.
    const std::optional<TreeFiles> tree =
        options.tree && !tree_to_stdout ? std::optional(tree_files(*options.tree)) : std::nullopt;
    const uint32_t seed = prepared.seed;
    if (options.state) {
        if (prepared.strategy.library != strategy_library::Strategy::optimal)
            throw UsageError("--state keeps the optimal search's state: use it with -s optimal");
        if (options.tree || options.sample > 0 || options.one_by_one)
            throw UsageError(
                "--state needs the whole game in the library's driver (no --tree, --sample, --one-by-one)");
        if (const std::string problem = output_name_problem(*options.state); !problem.empty())
            throw UsageError("--state: " + problem);
        check_writable(*options.state);
    }

    std::vector<int32_t> secrets = admissible_codes_limited(shape, options.sample, seed);
    // A sample as big as the game is the whole game.
    const bool complete = options.sample == 0 || options.sample >= admissible_count(shape);

    Progress progress("evaluate", static_cast<int64_t>(secrets.size()), !options.quiet);
    EvaluationOptions evaluation;
    evaluation.session = prepared.session;
    evaluation.strategy = prepared.strategy;
    evaluation.limit = prepared.limit;
    evaluation.randomize = options.common.randomize;
    evaluation.seed = static_cast<int32_t>(seed);
    const int32_t jobs = options.jobs > 0 ? options.jobs : default_jobs();
    // The optimal chooser solves the whole game at the root and keeps every
    // solved set: worker processes would each search their subtrees afresh,
    // and a search begun part way down can settle on other guesses than the
    // root's solution. The tree walk of optimal stays in this process.
    const bool optimal = prepared.strategy.library == strategy_library::Strategy::optimal;
    evaluation.jobs = optimal ? 1 : jobs;
    evaluation.keep_tree = options.tree.has_value();
    evaluation.complete = complete;
    evaluation.one_by_one = options.one_by_one;
    evaluation.on_done = [&](int64_t done) { progress.advance(done); };

    if (optimal && !options.quiet && admissible_count(shape) > 1'296)
        std::fputs(fmt::format("optimal: an exhaustive search of {} codes; past 1,296 it may take hours (Ctrl-C "
                               "stops it with the bounds proven so far)\n",
                               grouped(admissible_count(shape)))
                       .c_str(),
                   stderr);
    install_interrupt_handler();
    EngineClient engine(batch_budgets());  // no frame to keep: longer calls, less overhead
    engine.set_tick(throw_if_interrupted);
    const auto started = std::chrono::steady_clock::now();
    // A library strategy plays a whole game faster with the library's own
    // driver (threads instead of worker processes); a
    // sample, a tree or one game at a time take the front end's walk. Its
    // threads need no fork: one per core also where worker processes are not
    // available (0 lets the library count the cores there).
    const int32_t driver_threads = options.jobs > 0 || parallel_walk_available() ? jobs : 0;
    const bool library_driver =
        prepared.strategy.library && complete && !options.tree && !options.one_by_one && !prepared.session.tree;
    const EvaluationResult result =
        library_driver ? evaluate_with_library(shape, *prepared.strategy.library, prepared.limit, driver_threads,
                                               evaluation.on_done, !options.quiet, options.state)
                       : evaluate(engine, evaluation, std::move(secrets));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    progress.finish();

    EvaluationSummary summary{
        shape, prepared.strategy.name(), prepared.limit, options.common.randomize, complete ? 0 : options.sample,
        seed,  elapsed.count(),          &result};
    const std::string report = options.json ? summary_json(summary) : summary_text(summary);
    const TreeDrawing drawing{options.tree_depth};
    if (tree_to_stdout) {
        // stdout carries the tree alone, for a pipe; the summary goes beside it.
        std::fputs(report.c_str(), stderr);
        if (!result.totals.interrupted)
            fmt::print("{}", options.tree_format == "dot" ? tree_dot(shape, result.tree, drawing)
                                                          : tree_json(shape, result.tree));
    } else {
        fmt::print("{}", report);
    }
    if (tree && !result.totals.interrupted) {
        // Both or neither: never a new DOT file beside an old JSON file.
        FileReplacements files;
        files.add(tree->dot, tree_dot(shape, result.tree, drawing));
        files.add(tree->json, tree_json(shape, result.tree));
        files.commit();
    }
    return result.totals.interrupted ? interrupted_exit_status() : exit_ok;
}

}  // namespace vorel::app
