// The partition evaluation: how the candidates of a code table would answer
// one guess, with early rejection of guesses that can no longer win.
//
// This is the engine's hottest loop. evaluate_guess takes the small-set
// kernel for small tables and otherwise the kernel measured fastest for the
// table's record length on this processor, measured once (kernel_choice.h);
// every kernel gives the same outcome and the same partition as the record-by-record
// definition in partition_kernel_scalar.cpp.
#pragma once

#include <cstdint>

namespace vorel {

// A guess in record form: n digit bytes, then m count bytes (16 x count),
// zero from byte n + m on.
struct GuessPattern {
    alignas(32) uint8_t bytes[32];
    int32_t positions;     // n
    int32_t record_bytes;  // n + m
};

struct PartitionOutcome {
    int32_t worst;  // largest part (meaningful when not rejected)
    int32_t parts;  // number of non-empty parts (meaningful when not rejected)
    bool rejected;  // some part grew beyond the rejection bound
    // Pads the outcome to 16 bytes, which GCC returns built in two registers;
    // at 12 bytes it goes through the stack and stalls the loads that read it back.
    int32_t unused = 0;
};

// Counts, for each answer, the records that give it against `guess`, in
// partition[16 x total + exact] (rows and columns 0 .. n are cleared first).
// The guess is rejected as soon as a part exceeds `reject_above`; otherwise
// the whole partition is left in `partition`. Records must be followed by
// the table padding (code_table.h).
PartitionOutcome evaluate_guess(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                                int32_t* partition);

// The same in the caller's working storage (kernel_scratch.h) instead of the
// engine's: safe to call from several threads at once, each with a scratch
// of its own. The kernel choice is measured and kept in that scratch.
struct KernelScratch;
PartitionOutcome evaluate_guess(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                                int32_t* partition, KernelScratch& scratch);

// Builds a guess pattern from digits, with `colour_bytes` scaled counts.
void pattern_from_digits(const int32_t* digits, int32_t positions, int32_t colour_bytes, GuessPattern& guess);

// Builds a guess pattern from a table record.
void pattern_from_record(const uint8_t* record, int32_t positions, int32_t record_bytes, GuessPattern& guess);

}  // namespace vorel
