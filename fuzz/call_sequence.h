// Decodes a byte string into a sequence of calls of the six exports with
// arbitrary arguments, and checks after each call what the engine promises:
// status words a call may not write keep their values, and a pass driven by
// the chunked protocol ends within a bound set by the game's size.
//
// Shared by the libFuzzer target, the corpus replay and the stress test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorel::fuzzing {

struct SequenceOptions {
    std::string scratch_dir;  // the only folder value files may be written in
};

// Runs the calls; returns an empty string, or a description of the first broken promise.
std::string run_call_sequence(const uint8_t* data, size_t size, const SequenceOptions& options);

}  // namespace vorel::fuzzing
