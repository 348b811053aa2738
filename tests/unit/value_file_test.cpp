// tav5: saving and loading value files, and every way a load or save fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vorel.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vorel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kLoad = VOREL_VALUES_LOAD;
constexpr int32_t kSave = VOREL_VALUES_SAVE;
constexpr int32_t kUntouched = 0x5A5A5A5A;

// A value array of count values behind a result word that starts as a
// sentinel, so that every test sees whether word 0 was written.
std::vector<int32_t> value_array(const std::vector<int32_t>& values) {
    std::vector<int32_t> array(values.size() + 1, kUntouched);
    std::copy(values.begin(), values.end(), array.begin() + 1);
    return array;
}

std::vector<int32_t> untouched_array(int32_t count) { return std::vector<int32_t>(count + 1, kUntouched); }

class ValueFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = fs::temp_directory_path() / ("vorel_" + std::string(info->name()) + "_" + std::to_string(stamp));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    void write_bytes(const std::string& file, const std::vector<unsigned char>& bytes) const {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<unsigned char> read_bytes(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static int32_t call(std::vector<int32_t>& values, const std::string& file, int32_t mode, int32_t count) {
        EXPECT_EQ(tav5(values.data(), file.c_str(), mode, count), 0);
        return values[0];
    }

    fs::path dir_;
};

struct RoundTrip {
    std::vector<int32_t> saved;
    std::vector<unsigned char> bytes;
    std::vector<int32_t> loaded;
};

TEST_F(ValueFile, SaveWritesLowBytesAndLoadReadsThemBack) {
    const std::vector<RoundTrip> cases = {
        {{1, 300, -1}, {1, 44, 255}, {1, 44, 255}},
        {{10, 13, 26}, {10, 13, 26}, {10, 13, 26}},  // no newline or end-of-file translation
        {{256, 255, 0, INT32_MIN, INT32_MAX}, {0, 255, 0, 0, 255}, {0, 255, 0, 0, 255}},
    };
    for (const RoundTrip& c : cases) {
        const std::string file = path("values.bin");
        const auto count = static_cast<int32_t>(c.saved.size());
        auto saved = value_array(c.saved);
        EXPECT_EQ(call(saved, file, kSave, count), 0);
        EXPECT_EQ(read_bytes(file), c.bytes);
        EXPECT_EQ(std::vector<int32_t>(saved.begin() + 1, saved.end()), c.saved) << "save changed the values";

        auto loaded = untouched_array(count);
        EXPECT_EQ(call(loaded, file, kLoad, count), 0);
        EXPECT_EQ(std::vector<int32_t>(loaded.begin() + 1, loaded.end()), c.loaded);
    }
}

struct LoadCase {
    const char* what;
    std::vector<unsigned char> file;
    int32_t count;
    std::vector<int32_t> words;  // words 1..count + 1 after the load: one beyond count stays untouched
};

TEST_F(ValueFile, LoadReadsAtMostCountBytesAndZeroFillsTheRest) {
    const std::vector<LoadCase> cases = {
        {"short file", {7, 200}, 5, {7, 200, 0, 0, 0, kUntouched}},
        {"long file", {1, 2, 3, 4, 5}, 2, {1, 2, kUntouched}},
        {"empty file", {}, 3, {0, 0, 0, kUntouched}},
        {"count 0", {9, 9}, 0, {kUntouched}},
        {"negative count", {9, 9}, -4, {kUntouched}},
    };
    for (const LoadCase& c : cases) {
        const std::string file = path("in.bin");
        write_bytes(file, c.file);
        auto values = untouched_array(static_cast<int32_t>(c.words.size()));
        EXPECT_EQ(call(values, file, kLoad, c.count), 0) << c.what;
        EXPECT_EQ(std::vector<int32_t>(values.begin() + 1, values.end()), c.words) << c.what;
        EXPECT_EQ(read_bytes(file), c.file) << c.what << ": a load changed the file";
    }
}

TEST_F(ValueFile, SaveOfNoValuesCreatesOrEmptiesTheFile) {
    for (int32_t count : {0, -3}) {
        const std::string created = path("created.bin");
        const std::string emptied = path("emptied.bin");
        fs::remove(created);
        write_bytes(emptied, {1, 2, 3});
        auto values = value_array({42});
        EXPECT_EQ(call(values, created, kSave, count), 0);
        EXPECT_EQ(call(values, emptied, kSave, count), 0);
        EXPECT_TRUE(fs::exists(created));
        EXPECT_EQ(fs::file_size(created), 0u);
        EXPECT_EQ(fs::file_size(emptied), 0u);
    }
}

TEST_F(ValueFile, UnknownModeOnlyReportsFailure) {
    const std::string existing = path("existing.bin");
    const std::string absent = path("absent.bin");
    write_bytes(existing, {5, 6});
    for (int32_t mode : {2, -1, 7, INT32_MIN}) {
        auto values = untouched_array(2);
        EXPECT_EQ(call(values, existing, mode, 2), -1);
        EXPECT_EQ(call(values, absent, mode, 2), -1);
        EXPECT_EQ(values[1], kUntouched);
        EXPECT_EQ(values[2], kUntouched);
        EXPECT_EQ(read_bytes(existing), (std::vector<unsigned char>{5, 6}));
        EXPECT_FALSE(fs::exists(absent));
    }
}

// A failed open leaves every value word as it was, in both modes.
TEST_F(ValueFile, FilesThatCannotBeOpenedFail) {
    fs::create_directories(dir_ / "a_directory");
    const std::vector<std::string> names = {
        path("missing.bin"),                          // load only: a save would create it
        (dir_ / "no_such_dir" / "values.bin").string(),
        path("a_directory"),
    };
    for (size_t i = 0; i < names.size(); ++i) {
        for (int32_t count : {3, 0}) {
            auto values = untouched_array(3);
            EXPECT_EQ(call(values, names[i], kLoad, count), -1) << names[i] << " count " << count;
            EXPECT_EQ(std::vector<int32_t>(values.begin() + 1, values.end()), (std::vector<int32_t>(3, kUntouched)))
                << names[i];
            if (i == 0) continue;
            EXPECT_EQ(call(values, names[i], kSave, count), -1) << names[i] << " count " << count;
            EXPECT_EQ(values[1], kUntouched);
        }
    }
    EXPECT_FALSE(fs::exists(dir_ / "no_such_dir"));
    EXPECT_TRUE(fs::is_directory(dir_ / "a_directory"));
}

TEST_F(ValueFile, NullArgumentsDoNoHarm) {
    EXPECT_EQ(tav5(nullptr, path("x.bin").c_str(), kSave, 3), 0);
    EXPECT_EQ(tav5(nullptr, path("x.bin").c_str(), kLoad, 3), 0);
    EXPECT_FALSE(fs::exists(path("x.bin")));
    for (int32_t mode : {kLoad, kSave}) {
        auto values = untouched_array(2);
        EXPECT_EQ(tav5(values.data(), nullptr, mode, 2), 0);
        EXPECT_EQ(values[0], -1);
        EXPECT_EQ(values[1], kUntouched);
    }
}

// The failures below need special files of the host: natively the Linux
// ones, under wine the same files through its Z: drive. A Windows system
// without wine has none of them.
#ifdef _WIN32
bool host_files_reachable() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}
constexpr const char* kFullDevice = "Z:\\dev\\full";
constexpr const char* kOwnMemory = "Z:\\proc\\self\\mem";
#else
bool host_files_reachable() { return true; }
constexpr const char* kFullDevice = "/dev/full";
constexpr const char* kOwnMemory = "/proc/self/mem";
#endif

// A device that takes no byte: the few bytes of a short save sit in the buffer
// until the close, which then fails; a long save fails on a byte.
TEST_F(ValueFile, SaveToAFullDeviceFails) {
    if (!host_files_reachable()) GTEST_SKIP() << "no full device on this system";
    for (int32_t count : {3, 100'000}) {
        std::vector<int32_t> values(static_cast<size_t>(count) + 1, 65);
        EXPECT_EQ(call(values, kFullDevice, kSave, count), -1) << "count " << count;
    }
}

// Reading the start of the process's own memory image fails with an I/O
// error, not an end of file: the load must report it.
TEST_F(ValueFile, ReadErrorDuringLoadFails) {
    if (!host_files_reachable()) GTEST_SKIP() << "no file with a read error on this system";
    auto values = untouched_array(4);
    EXPECT_EQ(call(values, kOwnMemory, kLoad, 4), -1);
}

}  // namespace
}  // namespace vorel
