#include "strategy.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "library_strategies.h"

namespace vorel::app {
namespace {

struct NamedType {
    std::string_view name;
    int32_t type;
};

constexpr std::array<NamedType, 8> named_types = {{{"auto", Strategy::auto_type},
                                                   {"patterns", VOREL_STRATEGY_PATTERNS_TABLE},
                                                   {"patterns-sweep", VOREL_STRATEGY_PATTERNS_SWEEP},
                                                   {"candidates", VOREL_STRATEGY_CANDIDATE_SCAN},
                                                   {"codes", VOREL_STRATEGY_CODE_SPACE_SCAN},
                                                   {"frequency", VOREL_STRATEGY_FREQUENCY},
                                                   {"opening", VOREL_STRATEGY_OPENING},
                                                   {"last-position", VOREL_STRATEGY_LAST_POSITION}}};

std::string type_name(int32_t type) { return Strategy{type}.name(); }

std::optional<Proposal> engine_proposal(EngineClient& engine, int32_t type) {
    const bool constructed = type == VOREL_STRATEGY_OPENING || type == VOREL_STRATEGY_LAST_POSITION;
    const std::optional<int32_t> code = constructed ? engine.construct(type) : engine.search(type);
    if (!code) return std::nullopt;
    return Proposal{*code, type, {}};
}

// The search auto makes: the full code-space scan (type 3) for the first
// guess, where the engine's symmetry shortcuts keep it cheap, and while code
// space x candidates stays small; the candidate scan (type 2) up to
// auto_candidate_scan_limit; nothing beyond (-1).
int32_t auto_search_type(const EngineClient& engine, bool first_guess) {
    const int64_t count = engine.report().count;
    if (first_guess || count * engine.shape().code_space() <= auto_code_space_scan_work)
        return VOREL_STRATEGY_CODE_SPACE_SCAN;
    if (count <= auto_candidate_scan_limit) return VOREL_STRATEGY_CANDIDATE_SCAN;
    return -1;
}

Proposal auto_proposal(EngineClient& engine, bool first_guess) {
    const int32_t type = auto_search_type(engine, first_guess);
    if (type >= 0)
        if (auto proposal = engine_proposal(engine, type)) return *proposal;
    // Too many candidates for a scan, or its table does not fit: a guess
    // built from what is known, else the frequency scan, which needs no table.
    for (const int32_t constructed : {VOREL_STRATEGY_OPENING, VOREL_STRATEGY_LAST_POSITION})
        if (auto proposal = engine_proposal(engine, constructed)) return *proposal;
    Proposal fallback = *engine_proposal(engine, VOREL_STRATEGY_FREQUENCY);
    if (type >= 0) fallback.why = fmt::format("{} refused: its table does not fit", type_name(type));
    return fallback;
}

Proposal explicit_proposal(EngineClient& engine, int32_t type) {
    if (auto proposal = engine_proposal(engine, type)) return *proposal;
    // Type 0 refused: the same patterns, evaluated without a table.
    const int32_t fallback_type =
        type == VOREL_STRATEGY_PATTERNS_TABLE ? VOREL_STRATEGY_PATTERNS_SWEEP : VOREL_STRATEGY_FREQUENCY;
    auto fallback = engine_proposal(engine, fallback_type);
    if (!fallback) throw EngineError(fmt::format("the engine made no guess with {} either", type_name(fallback_type)));
    const bool constructed = type == VOREL_STRATEGY_OPENING || type == VOREL_STRATEGY_LAST_POSITION;
    fallback->why = fmt::format("{} {}", type_name(type), constructed ? "does not apply" : "refused");
    return *fallback;
}

}  // namespace

std::string Strategy::name() const {
    if (library) return library_strategy_name(*library);
    for (const auto& named : named_types)
        if (named.type == type) return std::string(named.name);
    return std::to_string(type);
}

std::string proposal_source(const Proposal& proposal) {
    std::string source = proposal.type >= 0 ? type_name(proposal.type) : std::string();
    if (!proposal.why.empty()) source += (source.empty() ? "" : ": ") + proposal.why;
    return source;
}

std::optional<Strategy> parse_strategy(std::string_view text) {
    for (const auto& named : named_types)
        if (text == named.name) return Strategy{named.type};
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '6') return Strategy{text[0] - '0'};
    if (const auto library = parse_library_strategy(text)) return Strategy{Strategy::auto_type, *library};
    return std::nullopt;
}

std::string strategy_names() {
    std::string names;
    for (const auto& named : named_types) {
        names += names.empty() ? "" : ", ";
        names += named.name;
        if (named.type >= 0) names += fmt::format(" ({})", named.type);
    }
    return names + ", " + library_strategy_names();
}

Proposal propose_guess(EngineClient& engine, Strategy strategy, std::span<const int32_t> played) {
    const Report& report = engine.report();
    if (report.count == 0) throw EngineError("no candidate is left to propose");
    if (report.count == 1) return {report.lowest, -1, "the last candidate"};
    // Of two candidates one is the secret: guessing one of them ends the game
    // in one or two guesses, which no other guess can beat.
    if (strategy.is_auto() && report.count == 2) return {report.lowest, -1, "one of the last two"};
    Proposal proposal =
        strategy.is_auto() ? auto_proposal(engine, played.empty()) : explicit_proposal(engine, strategy.type);
    if (std::find(played.begin(), played.end(), proposal.code) != played.end())
        return {report.lowest, -1, fmt::format("{} repeated a guess", type_name(proposal.type))};
    return proposal;
}

}  // namespace vorel::app
