// `vorel assist`: help with a game played elsewhere (on a board, in another
// program). Each guess is entered with the answer it got; the assistant shows
// the candidates left, their statistics and the next guess its strategy
// suggests, refuses an answer that no candidate gives, and can take entries
// back. With the history on the command line it prints the same once, as
// text or as JSON.
#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "candidate_view.h"
#include "command_errors.h"
#include "command_setup.h"
#include "common_options.h"
#include "console_input.h"
#include "history_entry.h"
#include "terminal.h"
#include "text_wrap.h"

namespace vorel::app {
namespace {

// Listing the answers still possible means scoring every candidate.
constexpr int32_t answer_list_most = 100'000;
// Caps a page of text; with --json a page holds as many codes as --show asks for.
constexpr int32_t page_most = 10;

const char* const help_text =
    "Type each guess with the answer it got, exact hits then colour hits:\n"
    "  BBAA 1 0     BBAA was answered 1 exact hit and no colour hit (also 'BBAA 10', 'BBAA=1,0')\n"
    "  undo         take the last entry back ('back' too)\n"
    "  list         the next page of candidates ('list back' for the previous one)\n"
    "  stats        which colours are still possible where\n"
    "  history      the entries so far\n"
    "  help, ?      this text\n"
    "  quit, q, exit\n";

// Keeps one game's session, a pager over its candidates and the candidate count after each entry.
// add and undo change the session but leave the counts alone: record_count has to follow an add
// that succeeded, and forget_count an undo that did, before turn_text, history_text or json reads
// the counts. A refused add leaves the session with the turns it had, so nothing is recorded then.
// Text and JSON read the same session but differ in page size and in when they give colour bounds.
class Assistant {
public:
    explicit Assistant(const AssistOptions& options) : options_(options), game_(options.common, 0) {
        // The page size is worked out from the engine's candidate count, so the session has to be
        // started before the pager is set.
        game_.session.start();
        reset_pager();
    }

    // Adds an entry; empty when it was taken, else why it was refused.
    std::string add(const Turn& turn) {
        // A guess repeated with the same answer gets past this check and is played as an entry of
        // its own; a different answer for the same guess is refused before the session changes.
        for (const Turn& earlier : game_.session.turns())
            if (earlier.guess == turn.guess && earlier.answer != turn.answer)
                return fmt::format("{} was answered {} before", code_text(turn.guess), format_answer(earlier.answer));
        game_.session.play(turn);
        reset_pager();
        if (report().count > 0) return {};
        // Has to come before refusal, which counts and scores the candidates that stood before
        // this entry; with the entry still in place there would be none.
        game_.session.undo();
        return refusal(turn);
    }

    bool undo() {
        reset_pager();
        return game_.session.undo();
    }

    size_t turns() const { return game_.session.turns().size(); }

    bool solved() const {
        const auto& turns = game_.session.turns();
        return !turns.empty() && turns.back().answer == winning_answer(shape());
    }

    // number runs from 1 to turns(). record_count must have run for that entry, or counts_ has no
    // element for it.
    std::string turn_text(size_t number) const {
        const Turn& turn = game_.session.turns()[number - 1];
        return turn_line(static_cast<int64_t>(number), code_text(turn.guess), turn.answer, counts_[number - 1], "",
                         text_columns()) +
               "\n";
    }

    // resize fills the new places and keeps the earlier counts: with {256} and a second entry that
    // leaves 46, the result is {256, 46}. It has to run after each entry, as two entries recorded
    // together would both get the later count.
    void record_count() { counts_.resize(game_.session.turns().size(), report().count); }
    void forget_count() { counts_.resize(game_.session.turns().size()); }

    std::string history_text() const {
        if (game_.session.turns().empty()) return "No entries yet.\n";
        std::string out;
        for (size_t n = 1; n <= game_.session.turns().size(); ++n) out += turn_text(n);
        return out;
    }

    std::string page_text(bool forward) {
        const auto page = pager_.turn(game_.engine, forward);
        return candidate_page_line(game_.engine, pager_, page, shape(), format()) + "\n";
    }

    // Colour counts in the text only when tracked: at the start they are
    // known anyway, and showing them then would promise them later.
    std::string stats_text() const {
        return statistics_text(report(), shape(), format(), game_.prepared.session.flags.track_colour_bounds);
    }

    // Candidates, statistics and the suggestion, after an entry or at the start.
    std::string state_text() {
        if (solved()) return fmt::format("Solved: the secret is {}.\n", code_text(game_.session.turns().back().guess));
        // Back to the first page, with a size that suits the present count, whose heading may be
        // longer or shorter than the last one. 'list' at the prompt then goes on with the second
        // page.
        reset_pager();
        std::string out = page_text(true) + stats_text();
        const Proposal proposal = game_.session.propose(game_.prepared.strategy);
        out += fmt::format("suggested guess: {}  ({})\n", code_text(proposal.code), proposal_source(proposal));
        return out;
    }

    std::string json();

    const GameShape& shape() const { return game_.prepared.session.shape; }
    const Prepared& prepared() const { return game_.prepared; }
    const Report& report() const { return game_.session.report(); }

private:
    const CodeFormat& format() const { return game_.prepared.format; }
    std::string code_text(int32_t code) const { return format_code(shape(), code, format()); }
    // JSON takes --show as it is. For text it is first brought into 1 to page_most: page_size_for
    // clamps between 1 and this value, and std::clamp needs its bounds in order, so a 0 must not
    // reach it.
    void reset_pager() {
        pager_.reset(options_.json ? options_.show
                                   : page_size_for(game_.engine, text_columns(), code_width(),
                                                   std::clamp(options_.show, 1, page_most)));
    }
    int32_t code_width() const { return format().code_width(shape().positions); }
    bool bounds_known() const {
        // The bounds are known at the start, and later only when the filter tracks them.
        return game_.prepared.session.flags.track_colour_bounds || game_.session.turns().empty();
    }

    // Why an answer was refused: the answers the candidates do give, when
    // they are few enough to score.
    std::string refusal(const Turn& turn) {
        std::string why =
            fmt::format("no candidate gives {} the answer {}", code_text(turn.guess), format_answer(turn.answer));
        const auto candidates = all_candidates(game_.engine, answer_list_most);
        if (!candidates) return why;
        // Each candidate is scored as if it were the secret; the set drops repeats, so a long list
        // of candidates comes down to the different answers among them.
        std::set<Answer> possible;
        for (const int32_t code : *candidates) possible.insert(score(shape(), turn.guess, code));
        std::string list;
        for (const Answer answer : possible)
            list += fmt::format("{}{} {}", list.empty() ? "" : ", ", answer.exact_hits, answer.colour_hits());
        return why + fmt::format(" (the {} left can give: {})", count_text(report().count, "candidate"), list);
    }

    const AssistOptions& options_;
    CommandGame game_;
    CandidatePager pager_;
    std::vector<int64_t> counts_;  // candidates left after each entry
};

// The default format has letters and no colour, whatever the user chose, so codes bring no escape
// sequences into the JSON.
std::string json_code(const GameShape& shape, int32_t code) { return format_code(shape, code, CodeFormat{}); }

// The JSON is put together as text with no escaping step. Codes are plain letters; the strategy
// name and the proposal source go in as they are, and so must hold no quote or backslash.
std::string Assistant::json() {
    const GameShape& s = shape();
    std::string history;
    for (size_t i = 0; i < game_.session.turns().size(); ++i) {
        const Turn& turn = game_.session.turns()[i];
        history +=
            fmt::format("{}{{\"guess\": \"{}\", \"code\": {}, \"exact\": {}, \"colour\": {}, \"candidates\": {}}}",
                        i == 0 ? "" : ", ", json_code(s, turn.guess), turn.guess, turn.answer.exact_hits,
                        turn.answer.colour_hits(), counts_[i]);
    }
    reset_pager();
    std::string listed;
    // With --show 0 the pager is not asked at all: its page size is at least 1, so it would still
    // list a code.
    for (const int32_t code : options_.show > 0 ? pager_.turn(game_.engine, true) : std::vector<int32_t>{})
        listed += fmt::format("{}\"{}\"", listed.empty() ? "" : ", ", json_code(s, code));
    std::string possible;
    for (int32_t p = 0; p < s.positions; ++p) {
        std::string colours;
        for (int32_t c = 0; c < s.colours; ++c)
            if (report().cells[static_cast<size_t>(p)][static_cast<size_t>(c)] > 0)
                colours += colour_symbol(PegStyle::letters, c);
        // A value equal to s.colours means the position is not fixed and becomes null;
        // colour_symbol would give a letter outside the game for it.
        const int32_t fixed = report().fixed_colour[static_cast<size_t>(p)];
        possible += fmt::format(
            "{}{{\"position\": {}, \"colours\": \"{}\", \"fixed\": {}}}", p == 0 ? "" : ", ", p + 1, colours,
            fixed == s.colours ? std::string("null") : fmt::format("\"{}\"", colour_symbol(PegStyle::letters, fixed)));
    }
    // Stays null when there are entries and the bounds are not tracked. Otherwise it is an object
    // like {"A": [0, 4], "B": [0, 4]}, fewest then most, whose opening brace comes with colour 0.
    std::string bounds = "null";
    if (bounds_known()) {
        bounds.clear();
        for (int32_t c = 0; c < s.colours; ++c)
            bounds +=
                fmt::format("{}\"{}\": [{}, {}]", c == 0 ? "{" : ", ", colour_symbol(PegStyle::letters, c),
                            report().colour_min[static_cast<size_t>(c)], report().colour_max[static_cast<size_t>(c)]);
        bounds += "}";
    }
    std::string suggestion = "null";
    if (!solved()) {
        const Proposal proposal = game_.session.propose(game_.prepared.strategy);
        suggestion = fmt::format("{{\"guess\": \"{}\", \"code\": {}, \"source\": \"{}\"}}", json_code(s, proposal.code),
                                 proposal.code, proposal_source(proposal));
    }
    return fmt::format(
        "{{\"positions\": {}, \"colours\": {}, \"repeat\": {}, \"strategy\": \"{}\", \"history\": [{}], "
        "\"candidates\": {}, \"solved\": {}, \"listed\": [{}], \"possible\": [{}], \"colour_bounds\": {}, "
        "\"suggestion\": {}}}\n",
        s.positions, s.colours, s.max_repeat, game_.prepared.strategy.name(), history, report().count, solved(), listed,
        possible, bounds, suggestion);
}

std::string title(const Assistant& assistant) {
    return fmt::format("Game: {}; strategy {}.\n", game_title(assistant.shape()), assistant.prepared().strategy.name());
}

// The history from the command line: every entry must parse (a usage error
// otherwise) and be possible (a failure otherwise).
int assist_from_arguments(Assistant& assistant, const AssistOptions& options) {
    for (const std::string& text : options.history) {
        const Parsed<Turn> entry = parse_entry(assistant.shape(), text);
        if (!entry.value) throw UsageError(entry.error);
        // Tested ahead of add, so an entry after the winning one stops the run for this reason,
        // even if the candidates would allow it.
        if (assistant.solved())
            throw BadInput(fmt::format("{}: the game was solved by the entry before", quoted_input(text)));
        if (const std::string refused = assistant.add(*entry.value); !refused.empty())
            throw BadInput(fmt::format("{}: {}", quoted_input(text), refused));
        // Inside the loop, as the count has to be taken before the next entry narrows the
        // candidates.
        assistant.record_count();
    }
    if (options.json) {
        fmt::print("{}", assistant.json());
        return exit_ok;
    }
    show("{}{}{}", title(assistant), assistant.history_text(), assistant.state_text());
    return exit_ok;
}

int assist_interactively(Assistant& assistant) {
    const bool terminal = is_terminal(0);
    show("{}Type each guess with its answer (like 'BBAA 1 0'), 'undo', or 'help'.\n{}", title(assistant),
         assistant.state_text());
    for (;;) {
        const auto line = read_line(fmt::format("entry {}> ", assistant.turns() + 1));
        if (!line) return exit_ok;
        if (line->empty()) continue;
        const std::string& text = *line;
        if (text == "quit" || text == "q" || text == "exit") return exit_ok;
        if (text == "help" || text == "?") {
            show("{}", help_text);
        } else if (text == "undo" || text == "back") {
            if (!assistant.undo()) {
                show("There is no entry to take back.\n");
                continue;
            }
            // Without this, the next entry would bring the turns back to the old number,
            // record_count would find counts_ already that long, and the new entry would show the
            // count of the one taken back.
            assistant.forget_count();
            show("Took back the last entry: {} left.\n{}", count_text(assistant.report().count, "candidate"),
                 assistant.state_text());
        } else if (text == "list" || text == "list back") {
            show("{}", assistant.page_text(text == "list"));
        } else if (text == "stats") {
            show("{}", assistant.stats_text());
        } else if (text == "history") {
            show("{}", assistant.history_text());
        } else {
            // Whatever is not a command is read as an entry. The checks keep this order because
            // add changes the session, and entry.value may be read only when parsing gave one.
            const Parsed<Turn> entry = parse_entry(assistant.shape(), text);
            std::string problem = entry.value ? std::string() : entry.error;
            if (problem.empty() && assistant.solved()) problem = "the game is solved: 'undo' takes the last entry back";
            if (problem.empty()) problem = assistant.add(*entry.value);
            if (!problem.empty()) {
                // Input that is not a terminal stops at the first refused entry, since the lines
                // after it would be applied to a history that lacks it. At a terminal the user is
                // told why and asked again.
                if (!terminal) throw BadInput(problem);
                show("refused: {}\n", problem);
                continue;
            }
            // Before turn_text, which reads the new entry's count.
            assistant.record_count();
            show("{}{}", assistant.turn_text(assistant.turns()), assistant.state_text());
        }
    }
}

const char* const assist_examples =
    "Entries: GUESS=EXACT,COLOUR on the command line, like BBAA=1,0 (or 'BBAA 1 0' in quotes); typed at the prompt "
    "as 'BBAA 1 0', 'BBAA 10' or 'BBAA=1,0', with undo, list, list back, stats, history, help (?) and quit (q).\n"
    "\n"
    "Examples:\n"
    "  vorel assist                          type the guesses and answers one by one\n"
    "  vorel assist BBAA=1,0 CDDE=0,2        the state after these two answers\n"
    "  vorel assist --json BBAA=1,0          the same for programs\n";

}  // namespace

void define_assist_options(CommandLine& line, AssistOptions& options) {
    define_common_options(line, options.common, 0);
    line.option("entries", options.history,
                "the guesses so far with their answers, like BBAA=1,0 (none: type them one by one)");
    line.flag("--json", options.json, "machine-readable output (with the entries as arguments)");
    line.option_with_default("--show", options.show, "most candidates listed");
    line.footer(command_footer(assist_examples) + "\n" + strategies_text);
}

int run_assist(const AssistOptions& options) {
    if (options.show < 0 || options.show > 10'000) throw UsageError("--show must be 0 to 10,000");
    Assistant assistant(options);
    // --json without entries prints the starting state once; the prompt is used when there are
    // neither entries nor --json.
    if (!options.history.empty() || options.json) return assist_from_arguments(assistant, options);
    return assist_interactively(assistant);
}

}  // namespace vorel::app
