// libFuzzer target: any byte string is a sequence of export calls.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "call_sequence.h"

namespace {

std::string& scratch_path() {
    static std::string path;
    return path;
}

// The folder and the value files in it go when the process ends normally
// (libFuzzer exits after its runs or time); a crash leaves them for the artifact.
void remove_scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_path(), ignored);
}

std::string scratch_dir() {
    static const std::string dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("vorel-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        scratch_path() = path.string();
        std::atexit(remove_scratch_dir);
        return path.string();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string error = vorel::fuzzing::run_call_sequence(data, size, {scratch_dir()});
    if (!error.empty()) {
        std::fprintf(stderr, "broken promise: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
