#include "strategy.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace vorel::app {
namespace {

struct NamedType {
    std::string_view name;
    int32_t type;
};

constexpr std::array<NamedType, 8> kNames = {{{"auto", Strategy::kAuto},
                                              {"patterns", VOREL_STRATEGY_PATTERNS_TABLE},
                                              {"patterns-sweep", VOREL_STRATEGY_PATTERNS_SWEEP},
                                              {"candidates", VOREL_STRATEGY_CANDIDATE_SCAN},
                                              {"codes", VOREL_STRATEGY_CODE_SPACE_SCAN},
                                              {"frequency", VOREL_STRATEGY_FREQUENCY},
                                              {"opening", VOREL_STRATEGY_OPENING},
                                              {"last-position", VOREL_STRATEGY_LAST_POSITION}}};

std::optional<Proposal> engine_proposal(EngineClient& engine, int32_t type) {
    const bool constructed = type == VOREL_STRATEGY_OPENING || type == VOREL_STRATEGY_LAST_POSITION;
    const std::optional<int32_t> code = constructed ? engine.construct(type) : engine.search(type);
    if (!code) return std::nullopt;
    return Proposal{*code, type, {}};
}

// The search auto uses once no constructed guess applies.
int32_t auto_search_type(const EngineClient& engine) {
    const int64_t count = engine.report().count;
    if (count * engine.shape().code_space() <= kAutoCodeSpaceScanWork) return VOREL_STRATEGY_CODE_SPACE_SCAN;
    if (count <= kAutoCandidateScanLimit) return VOREL_STRATEGY_CANDIDATE_SCAN;
    return VOREL_STRATEGY_FREQUENCY;
}

Proposal auto_proposal(EngineClient& engine) {
    for (const int32_t type : {VOREL_STRATEGY_OPENING, VOREL_STRATEGY_LAST_POSITION})
        if (auto proposal = engine_proposal(engine, type)) return *proposal;
    const int32_t type = auto_search_type(engine);
    if (auto proposal = engine_proposal(engine, type)) return *proposal;
    // Only the table of types 2 and 3 can be refused; the frequency scan needs none.
    Proposal fallback = *engine_proposal(engine, VOREL_STRATEGY_FREQUENCY);
    fallback.why = fmt::format("type {} refused: its table does not fit", type);
    return fallback;
}

Proposal explicit_proposal(EngineClient& engine, int32_t type) {
    if (auto proposal = engine_proposal(engine, type)) return *proposal;
    // Type 0 refused: the same patterns, evaluated without a table.
    const int32_t fallback_type =
        type == VOREL_STRATEGY_PATTERNS_TABLE ? VOREL_STRATEGY_PATTERNS_SWEEP : VOREL_STRATEGY_FREQUENCY;
    auto fallback = engine_proposal(engine, fallback_type);
    if (!fallback) throw EngineError(fmt::format("the engine made no guess with type {} either", fallback_type));
    const bool constructed = type == VOREL_STRATEGY_OPENING || type == VOREL_STRATEGY_LAST_POSITION;
    fallback->why = fmt::format("type {} {}", type, constructed ? "does not apply" : "refused");
    return *fallback;
}

}  // namespace

std::string Strategy::name() const {
    for (const auto& named : kNames)
        if (named.type == type) return std::string(named.name);
    return std::to_string(type);
}

std::optional<Strategy> parse_strategy(std::string_view text) {
    for (const auto& named : kNames)
        if (text == named.name) return Strategy{named.type};
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '6') return Strategy{text[0] - '0'};
    return std::nullopt;
}

std::string strategy_names() {
    std::string names;
    for (const auto& named : kNames) {
        names += names.empty() ? "" : ", ";
        names += named.name;
        if (named.type >= 0) names += fmt::format(" ({})", named.type);
    }
    return names;
}

Proposal propose_guess(EngineClient& engine, Strategy strategy, std::span<const int32_t> played) {
    const Report& report = engine.report();
    if (report.count == 0) throw EngineError("no candidate is left to propose");
    if (report.count == 1) return {report.lowest, -1, "the last candidate"};
    // Of two candidates one is the secret: guessing one of them ends the game
    // in one or two guesses, which no other guess can beat.
    if (strategy.is_auto() && report.count == 2) return {report.lowest, -1, "one of the last two"};
    Proposal proposal = strategy.is_auto() ? auto_proposal(engine) : explicit_proposal(engine, strategy.type);
    if (std::find(played.begin(), played.end(), proposal.code) != played.end())
        return {report.lowest, -1, fmt::format("type {} repeated a guess", proposal.type)};
    return proposal;
}

}  // namespace vorel::app
