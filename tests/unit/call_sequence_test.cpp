// Replays the fuzz corpus on every test run, and drives long deterministic
// random call sequences through the same checks: after every call the status
// words it may not write are untouched, and protocol-driven passes end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "call_sequence.h"

namespace {

std::string scratch_dir() {
    auto path = std::filesystem::temp_directory_path() / "vorel-call-sequence";
    std::filesystem::create_directories(path);
    return path.string();
}

TEST(CallSequence, FuzzCorpusReplays) {
    const std::filesystem::path corpus = VOREL_FUZZ_CORPUS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(corpus));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(vorel::fuzzing::run_call_sequence(data.data(), data.size(), {scratch_dir()}), "") << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

TEST(CallSequence, DeterministicRandomSequences) {
    std::mt19937 generator(20261222);
    std::vector<uint8_t> data;
    for (int round = 0; round < 300; ++round) {
        data.resize(16 + generator() % 240);
        for (uint8_t& b : data) b = static_cast<uint8_t>(generator());
        ASSERT_EQ(vorel::fuzzing::run_call_sequence(data.data(), data.size(), {scratch_dir()}), "")
            << "round " << round;
    }
}

}  // namespace
