/*
 * Turns a table of solved sets into a self-describing byte string and back. encode_state() writes
 * a tag, a version, the game, the entry count, the entries and a checksum over all of it;
 * decode_state() checks these in turn before it fills the table. Its result is an empty string on
 * success, else a message, with the table left empty.
 */
#include "strategy_library/optimal_state.h"

#include <cstring>

namespace vorel::strategy_library::detail {
namespace {

constexpr char tag[8] = {'v', 'o', 'r', 'e', 'l', 'o', 'p', 't'};
constexpr uint32_t version = 1;
// Tag, version, four game numbers and entry count, 36 bytes in all; the offsets 8, 12 to 24 and 28
// in decode_state() follow this layout and must change with it.
constexpr size_t head_bytes = 8 + 4 + 4 * 4 + 8;
constexpr size_t entry_bytes = 32;

uint64_t checksum(std::string_view bytes) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    return hash;
}

// Lowest byte first whatever the machine's own byte order, so get() reads the same value back
// anywhere.
void put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

uint64_t get(std::string_view in, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    return value;
}

std::string game_text(const StateGame& g) {
    return std::to_string(g.positions) + " positions, " + std::to_string(g.colours) + " colours, repeat " +
           std::to_string(g.max_repeat) + ", limit " + (g.guess_limit > 0 ? std::to_string(g.guess_limit) : "none");
}

}  // namespace

std::string encode_state(const StateGame& game, const SolvedSets& solved) {
    std::string out(tag, sizeof tag);
    put(out, version, 4);
    for (const int32_t v : {game.positions, game.colours, game.max_repeat, game.guess_limit})
        put(out, static_cast<uint32_t>(v), 4);
    size_t kept = 0;
    // Must use the same test as the loop below skips by, or the count would not match the entries
    // written.
    for (const auto& [key, entry] : solved) kept += entry.exact >= 0 || entry.lower > 0;
    put(out, kept, 8);
    for (const auto& [key, entry] : solved) {
        if (entry.exact < 0 && entry.lower <= 0) continue;
        put(out, key.a, 8);
        put(out, key.b, 8);
        // An unknown cost, -1, is written as 64 one bits, and the cast in decode_state() turns it
        // back into -1.
        put(out, static_cast<uint64_t>(entry.exact), 8);
        put(out, static_cast<uint64_t>(entry.lower), 8);
    }
    put(out, checksum(out), 8);
    return out;
}

std::string decode_state(std::string_view bytes, const StateGame& game, SolvedSets& solved) {
    solved.clear();
    // The size is tested first, so the fixed offsets read below lie inside the bytes.
    if (bytes.size() < head_bytes + 8 || std::memcmp(bytes.data(), tag, sizeof tag) != 0)
        return "not a state file of the optimal search";
    if (get(bytes, 8, 4) != version) return "a state file of another version";
    const StateGame found{static_cast<int32_t>(get(bytes, 12, 4)), static_cast<int32_t>(get(bytes, 16, 4)),
                          static_cast<int32_t>(get(bytes, 20, 4)), static_cast<int32_t>(get(bytes, 24, 4))};
    if (!(found == game)) return "the state file is for another game (" + game_text(found) + ")";
    const uint64_t count = get(bytes, 28, 8);
    // The division bounds `count` before it is multiplied, so a huge count cannot wrap around and
    // match. Two entries need exactly 36 + 64 + 8 = 108 bytes.
    if (count > (bytes.size() - head_bytes - 8) / entry_bytes || head_bytes + count * entry_bytes + 8 != bytes.size())
        return "the state file is cut short or too long";
    if (get(bytes, bytes.size() - 8, 8) != checksum(bytes.substr(0, bytes.size() - 8)))
        return "the state file is damaged (its checksum does not match)";
    solved.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = head_bytes + static_cast<size_t>(i) * entry_bytes;
        const SetKey key{get(bytes, at, 8), get(bytes, at + 8, 8)};
        const int64_t exact = static_cast<int64_t>(get(bytes, at + 16, 8));
        const int64_t lower = static_cast<int64_t>(get(bytes, at + 24, 8));
        // Costs of sets of three or more: at least 5 (2m - 1), below unbounded_cost.
        const bool exact_ok = exact == -1 || (exact >= 5 && exact < unbounded_cost);
        // A lower bound may equal unbounded_cost, the proof that no strategy fits the depth, and
        // may not exceed a known exact cost.
        const bool lower_ok = lower >= 0 && lower <= unbounded_cost && (exact == -1 || lower <= exact);
        if (!exact_ok || !lower_ok || (exact == -1 && lower == 0) || solved.count(key) != 0) {
            solved.clear();
            return "the state file holds an entry no search writes";
        }
        solved[key] = {exact, lower};
    }
    return {};
}

}  // namespace vorel::strategy_library::detail
