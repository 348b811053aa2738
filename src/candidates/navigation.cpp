// Candidate navigation (tav3): moving to the next or previous candidate,
// cyclically, the one-way switch to list mode, and picking a list entry.
//
// In bitset mode a move is a marker pass over bytes: a step call looks at the
// rest of one byte, skip calls at whole bytes under a budget, with `cursor` as
// the byte cursor. In list mode a bisection of the descending candidate_list
// finishes every move in one call.
//
// Values from the caller and from `cursor` are bounded before use: the code
// moved from is clamped into 0 .. code_space-1, the byte cursor into the
// bitset, a pick number is reduced to 0 .. count-1 (a negative one as well),
// and only the bits of codes below code_space are ever looked at.
#include <algorithm>
#include <bit>
#include <cstring>

#include "candidates/candidate_calls.h"
#include "engine/descending_list.h"
#include "engine/engine_state.h"
#include "vorel.h"

namespace vorel {

namespace {

// The entries of candidate_list that hold candidates.
int32_t list_size() { return std::clamp(engine.candidate_count, 0, candidate_list_capacity); }

// Byte `index` of candidate_bits, without bits for codes at or above code_space.
uint32_t candidate_byte(int32_t index) {
    uint32_t byte = candidate_bits()[index];
    const int32_t past = engine.code_space - 8 * index;
    if (past < 8) byte &= (1u << past) - 1u;
    return byte;
}

void found(int32_t* status, int32_t code) {
    engine.current_code = code;
    status[VOREL_STATUS_RESULT] = engine.candidate_count;
    status[VOREL_STATUS_CODE] = code;
    engine.code_handed_back = code;
}

// A refused game has no codes at all: the move ends at once, finding nothing.
void no_game(int32_t* status) { status[VOREL_STATUS_RESULT] = 0; }

void step_call(int32_t* status, bool forward) {
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    const int32_t space = engine.code_space;
    if (space <= 0) return no_game(status);
    int32_t code = std::clamp(status[VOREL_STATUS_CODE], 0, space - 1);
    if (forward) {
        code = code + 1 == space ? 0 : code + 1;
    } else {
        code = code == 0 ? space - 1 : code - 1;
    }
    const int32_t byte_index = code >> 3;
    engine.cursor = byte_index;
    engine.navigation_lap_bytes = 0;
    const int32_t bit = code & 7;
    const uint32_t byte = candidate_byte(byte_index);
    if (forward) {
        const uint32_t ahead = byte & (0xFFu << bit);
        if (ahead != 0) return found(status, 8 * byte_index + std::countr_zero(ahead));
        engine.current_code = 8 * byte_index + 8;
    } else {
        const uint32_t behind = byte & (0xFFu >> (7 - bit));
        if (behind != 0) return found(status, 8 * byte_index + 31 - std::countl_zero(behind));
        engine.current_code = 8 * byte_index - 1;
    }
}

// Bytes that a skip call may pass over 32 at a time: the run after `index`
// (forward) or before it (backward), without wrapping and without the last
// byte, whose bits past code_space are masked one byte at a time. Returns the
// new byte cursor and lowers `units` by the bytes passed; stops before any
// group that holds a candidate.
int32_t pass_empty_groups(int32_t index, bool forward, int32_t bytes, int32_t& units) {
    constexpr int32_t group = 32;
    const uint8_t* bits = candidate_bits();
    auto empty = [bits](int32_t from) {
        uint64_t w[4];
        std::memcpy(w, bits + from, sizeof w);
        return (w[0] | w[1] | w[2] | w[3]) == 0;
    };
    if (forward) {
        while (units >= group && index + group < bytes - 1 && empty(index + 1)) index += group, units -= group;
    } else {
        while (units >= group && index - group >= 0 && empty(index - group)) index -= group, units -= group;
    }
    return index;
}

void skip_call(int32_t* status, bool forward) {
    int32_t units = status[VOREL_STATUS_RESULT];
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    const int32_t bytes = engine.bitset_bytes;
    if (bytes <= 0 || engine.code_space <= 0) return no_game(status);
    engine.current_code = std::clamp(status[VOREL_STATUS_CODE], 0, engine.code_space - 1);
    int32_t index = std::clamp(engine.cursor, 0, bytes - 1);
    // One lap examines every byte; should it find nothing, further units only
    // turn the cursor, which is done arithmetically so that no budget can hang.
    const int32_t beyond_lap = units > bytes ? units - bytes : 0;
    units -= beyond_lap;
    const int32_t lap_before = std::clamp(engine.navigation_lap_bytes, 0, bytes);
    engine.navigation_lap_bytes = std::min(bytes, lap_before + std::max(units, 0));
    while (units > 0) {
        index = pass_empty_groups(index, forward, bytes, units);
        if (units == 0) break;
        --units;
        if (forward) {
            index = index + 1 == bytes ? 0 : index + 1;
        } else {
            index = index == 0 ? bytes - 1 : index - 1;
        }
        const uint32_t byte = candidate_byte(index);
        if (byte == 0) continue;
        engine.cursor = index;
        const int32_t code = forward ? 8 * index + std::countr_zero(byte) : 8 * index + 31 - std::countl_zero(byte);
        return found(status, code);
    }
    const int32_t turn = beyond_lap % bytes;
    if (forward) {
        index = index + turn >= bytes ? index + turn - bytes : index + turn;
    } else {
        index = index - turn < 0 ? index - turn + bytes : index - turn;
    }
    engine.cursor = index;
    // A whole lap without a candidate: the set is empty, so end the move with a
    // count of 0 and word 1 left at the code moved from.
    if (engine.navigation_lap_bytes >= bytes) status[VOREL_STATUS_RESULT] = 0;
}

// Entries 0 .. size-1 descend. Forward: the smallest entry above `from`, else
// the smallest of all; backward: the largest entry below `from`, else the
// largest of all.
int32_t list_neighbour(int32_t from, bool forward, int32_t size) {
    const int32_t* list = engine.candidate_list;
    if (forward) {
        const int32_t above = list_entries_above(from, size);  // entries 0 .. above-1 exceed `from`
        return above > 0 ? list[above - 1] : list[size - 1];
    }
    const int32_t at_or_above = list_entries_above(from - 1, size);  // the rest lie below `from`
    return at_or_above < size ? list[at_or_above] : list[0];
}

void list_move(int32_t* status, bool forward) {
    const int32_t from = engine.code_space > 0 ? std::clamp(status[VOREL_STATUS_CODE], 0, engine.code_space - 1) : 0;
    engine.current_code = from;
    const int32_t size = list_size();
    status[VOREL_STATUS_RESULT] = size;
    if (size > 0) status[VOREL_STATUS_CODE] = engine.code_handed_back = list_neighbour(from, forward, size);
}

void pick(int32_t* status, int32_t number) {
    if (engine.list_mode == 0) return;
    const int32_t size = list_size();
    if (size == 0) return;
    int32_t index = number % size;
    if (index < 0) index += size;
    engine.current_code = engine.candidate_list[index];
    status[VOREL_STATUS_CODE] = engine.code_handed_back = engine.current_code;
}

}  // namespace

void navigation_call(int32_t* status, int32_t direction, int32_t scan, int32_t operation) {
    const bool forward = direction == VOREL_NAV_UP;
    if (operation == VOREL_NAV_MOVE) {
        if (engine.list_mode != 0) {
            list_move(status, forward);
        } else if (scan == VOREL_NAV_STEP) {
            step_call(status, forward);
        } else {
            skip_call(status, forward);
        }
    } else if (operation == VOREL_NAV_ENTER_LIST) {
        // Switching is one-way, so it is refused while the list is incomplete
        // (no filter pass since setup, or more candidates than the list holds).
        if (engine.list_holds_every_candidate != 0) engine.list_mode = 1;
    } else {
        pick(status, direction);
    }
}

}  // namespace vorel
