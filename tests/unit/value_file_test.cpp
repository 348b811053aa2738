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
#else
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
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

    // The names in the test's folder: a save leaves no temporary behind.
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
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
        path("missing.bin"),  // load only: a save would create it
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
bool host_files_reachable() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }
constexpr const char* kFullDevice = "Z:\\dev\\full";
constexpr const char* kOwnMemory = "Z:\\proc\\self\\mem";
#else
bool host_files_reachable() { return true; }
constexpr const char* kFullDevice = "/dev/full";
constexpr const char* kOwnMemory = "/proc/self/mem";
#endif

// Neither a load nor a save may open, let alone wait on or replace, a name
// that is no regular file: a device, and natively a FIFO with no writer or
// reader (an open of it would block for ever) and a socket.
TEST_F(ValueFile, NamesThatAreNoRegularFileFailAtOnce) {
    if (!host_files_reachable()) GTEST_SKIP() << "no device of the host on this system";
    std::vector<std::string> names = {kFullDevice};
#ifndef _WIN32
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    names.push_back(fifo);
    const std::string socket_name = path("socket");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_name.size(), sizeof address.sun_path);
    std::copy(socket_name.begin(), socket_name.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    names.push_back(socket_name);
#endif
    for (const std::string& name : names) {
        for (int32_t mode : {kLoad, kSave}) {
            for (int32_t count : {0, 3, 100'000}) {
                std::vector<int32_t> values(static_cast<size_t>(count) + 2, 65);
#ifdef _WIN32
                EXPECT_EQ(call(values, name, mode, count), -1) << name << " mode " << mode << " count " << count;
#else
                // In a child with an alarm, so that a call that blocks fails the test instead of hanging it.
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    alarm(10);
                    tav5(values.data(), name.c_str(), mode, count);
                    _exit(values[0] == -1 && values[1] == 65 ? 0 : 1);
                }
                int child_status = 0;
                ASSERT_EQ(waitpid(child, &child_status, 0), child);
                EXPECT_TRUE(WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0)
                    << name << " mode " << mode << " count " << count
                    << (WIFSIGNALED(child_status) ? ": the call blocked" : ": the call did not fail");
#endif
            }
        }
    }
#ifndef _WIN32
    close(listener);
    struct stat info {};
    EXPECT_TRUE(stat(kFullDevice, &info) == 0 && S_ISCHR(info.st_mode));
    EXPECT_TRUE(stat(fifo.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_TRUE(stat(socket_name.c_str(), &info) == 0 && S_ISSOCK(info.st_mode));
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"fifo", "socket"}));
#endif
}

// Reading the start of the process's own memory image fails with an I/O
// error, not an end of file: the load must report it.
TEST_F(ValueFile, ReadErrorDuringLoadFails) {
    if (!host_files_reachable()) GTEST_SKIP() << "no file with a read error on this system";
    auto values = untouched_array(4);
    EXPECT_EQ(call(values, kOwnMemory, kLoad, 4), -1);
}

#ifndef _WIN32
// Runs `body` in a child process under a file-size limit of `limit` bytes
// (with SIGXFSZ ignored, a write past it fails with EFBIG) and returns the
// child's exit status, 0 when every check in it held.
template <typename Body>
int exit_status_under_size_limit(rlim_t limit, Body body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size_limit{};
        getrlimit(RLIMIT_FSIZE, &size_limit);
        size_limit.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0) _exit(100);
        _exit(body());
    }
    int child_status = 0;
    if (waitpid(child, &child_status, 0) != child || !WIFEXITED(child_status)) return -1;
    return WEXITSTATUS(child_status);
}

// A save that cannot write every byte reports failure and leaves the file it
// was to replace exactly as it was, with no temporary file left beside it,
// whether the file existed or not. A save within the limit still succeeds.
TEST_F(ValueFile, FailedSaveLeavesTheOldFileAsItWas) {
    const std::string existing = path("settings.bin");
    const std::string fresh = path("fresh.bin");
    const std::vector<unsigned char> old_bytes = {1, 2, 3};
    write_bytes(existing, old_bytes);
    const int status = exit_status_under_size_limit(1000, [&] {
        std::vector<int32_t> values(100'001, 7);
        if (tav5(values.data(), existing.c_str(), kSave, 100'000) != 0 || values[0] != -1) return 1;
        if (tav5(values.data(), fresh.c_str(), kSave, 1001) != 0 || values[0] != -1) return 2;
        if (tav5(values.data(), existing.c_str(), kLoad, 3) != 0 || values[0] != 0) return 3;
        if (values[1] != 1 || values[2] != 2 || values[3] != 3) return 4;
        if (tav5(values.data(), fresh.c_str(), kSave, 1000) != 0 || values[0] != 0) return 5;
        return 0;
    });
    EXPECT_EQ(status, 0) << "1, 2: a save past the limit did not fail; 3, 4: the old file was lost; 5: a save "
                            "within the limit failed";
    EXPECT_EQ(read_bytes(existing), old_bytes);
    EXPECT_EQ(fs::file_size(fresh), 1000u);
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"fresh.bin", "settings.bin"}));
}

// The new file takes the old one's place as the old one was: with its
// permissions, and through a link the file linked to, the link left alone.
TEST_F(ValueFile, SaveKeepsPermissionsAndLinks) {
    const std::string target = path("target.bin");
    const std::string link = path("link.bin");
    write_bytes(target, {9, 9, 9, 9});
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    fs::create_symlink("target.bin", link);
    auto values = value_array({4, 5});
    EXPECT_EQ(call(values, link, kSave, 2), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_bytes(target), (std::vector<unsigned char>{4, 5}));
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"link.bin", "target.bin"}));
    // A file this caller may not write stays refused, as an open in place would be.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(target.c_str(), 0440), 0);
        EXPECT_EQ(call(values, target, kSave, 2), -1);
    }
}

// A link whose target does not exist yet: the save creates the target, as a
// save to that name would, and leaves the link a link. A relative link is
// read from the link's own folder; a target in a missing folder fails.
TEST_F(ValueFile, SaveThroughADanglingLinkCreatesItsTarget) {
    fs::create_directories(dir_ / "sub");
    struct Case {
        const char* link;
        std::string points_to;
        std::string created;  // empty: the save fails and creates nothing
    };
    const std::vector<Case> cases = {
        {"plain.bin", "plain_target.bin", path("plain_target.bin")},
        {"into_sub.bin", "sub/deep_target.bin", path("sub/deep_target.bin")},
        {"sub/up.bin", "../up_target.bin", path("up_target.bin")},
        {"absolute.bin", path("absolute_target.bin"), path("absolute_target.bin")},
        {"chain.bin", "plain_link_2.bin", path("chain_target.bin")},
        {"missing_folder.bin", "no_such_folder/target.bin", ""},
    };
    fs::create_symlink("chain_target.bin", dir_ / "plain_link_2.bin");
    for (const Case& c : cases) {
        const std::string link = path(c.link);
        fs::create_symlink(c.points_to, link);
        auto values = value_array({7, 8, 9});
        EXPECT_EQ(call(values, link, kSave, 3), c.created.empty() ? -1 : 0) << c.link;
        EXPECT_TRUE(fs::is_symlink(link)) << c.link;
        if (c.created.empty()) continue;
        EXPECT_EQ(read_bytes(c.created), (std::vector<unsigned char>{7, 8, 9})) << c.link;
        auto loaded = untouched_array(3);
        EXPECT_EQ(call(loaded, link, kLoad, 3), 0) << c.link;
        EXPECT_EQ(loaded[3], 9) << c.link;
    }
    EXPECT_FALSE(fs::exists(dir_ / "no_such_folder"));
    EXPECT_EQ(folder_entries(),
              (std::vector<std::string>{"absolute.bin", "absolute_target.bin", "chain.bin", "chain_target.bin",
                                        "into_sub.bin", "missing_folder.bin", "plain.bin", "plain_link_2.bin",
                                        "plain_target.bin", "sub", "up_target.bin"}));
}

// Whether the folder's file system makes files without a name, which a save
// names only once they are complete (elsewhere a killed save leaves its
// temporary file behind).
bool makes_unnamed_files(const fs::path& folder) {
#if defined(__linux__) && defined(O_TMPFILE)
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
#else
    (void)folder;
    return false;
#endif
}

// A save killed while it writes leaves the old file and nothing beside it.
TEST_F(ValueFile, SaveKilledWhileWritingLeavesNothingBehind) {
    if (!makes_unnamed_files(dir_)) GTEST_SKIP() << "no files without a name here";
    const size_t words = size_t{1} << 31;  // INT32_MAX values: a save of seconds
    const size_t array_bytes = words * sizeof(int32_t);
    void* area = mmap(nullptr, array_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) GTEST_SKIP() << "no room to reserve 8 GiB of addresses";
    const std::string file = path("settings.bin");
    write_bytes(file, {1, 2, 3});
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char started = 1;
        if (write(ready[1], &started, 1) != 1) _exit(2);
        tav5(static_cast<int32_t*>(area), file.c_str(), kSave, INT32_MAX);
        _exit(1);
    }
    char started = 0;
    ASSERT_EQ(read(ready[0], &started, 1), 1);
    usleep(100'000);  // well into the writing
    kill(child, SIGKILL);
    int child_status = 0;
    ASSERT_EQ(waitpid(child, &child_status, 0), child);
    close(ready[0]);
    close(ready[1]);
    munmap(area, array_bytes);
    ASSERT_TRUE(WIFSIGNALED(child_status)) << "the save ended before it was killed";
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"settings.bin"}));
    EXPECT_EQ(read_bytes(file), (std::vector<unsigned char>{1, 2, 3}));
}

// A file of another user saved by root stays that user's, with its mode. A
// user who may write it but not give it away becomes its owner and keeps its
// group, being a member of it.
TEST_F(ValueFile, SaveKeepsTheOwnerWhereTheCallerMayGiveIt) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user, or become one";
    const std::string file = path("theirs.bin");
    write_bytes(file, {1});
    ASSERT_EQ(chown(file.c_str(), 4242, 4343), 0);
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    auto values = value_array({5, 6});
    EXPECT_EQ(call(values, file, kSave, 2), 0);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u);
    EXPECT_EQ(info.st_gid, 4343u);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(read_bytes(file), (std::vector<unsigned char>{5, 6}));

    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {4343};
        if (setgroups(1, groups) != 0 || setgid(5151) != 0 || setuid(5252) != 0) _exit(2);
        std::vector<int32_t> mine = {0, 7};
        tav5(mine.data(), file.c_str(), kSave, 1);
        _exit(mine[0] == 0 ? 0 : 1);
    }
    int child_status = 0;
    ASSERT_EQ(waitpid(child, &child_status, 0), child);
    ASSERT_TRUE(WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0) << "the member's save failed";
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 5252u);
    EXPECT_EQ(info.st_gid, 4343u);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(read_bytes(file), (std::vector<unsigned char>{7}));
}

// Names up to the system's limit work, however little of it the folder leaves
// for the file's own name; one byte more fails.
TEST_F(ValueFile, NamesUpToTheLengthLimitAreSavedAndLoaded) {
    constexpr size_t folder_length = 4085;
    std::string folder = dir_.string();
    while (folder.size() < folder_length) {
        const size_t part = std::min<size_t>(200, folder_length - folder.size() - 1);
        // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict)
        // about the temporary of "/" + std::string.
        folder += '/';
        folder.append(part == 0 ? 1 : part, 'd');
    }
    ASSERT_EQ(folder.size(), folder_length);
    fs::create_directories(folder);
    struct Case {
        std::string leaf;
        int32_t result;
    };
    const std::vector<Case> cases = {{"v", 0}, {"longest12", 0}, {"too_long_1", -1}};
    for (const Case& c : cases) {
        const std::string file = folder + "/" + c.leaf;
        auto values = value_array({3, 4});
        EXPECT_EQ(call(values, file, kSave, 2), c.result) << file.size() << " bytes";
        if (c.result != 0) continue;
        auto loaded = untouched_array(2);
        EXPECT_EQ(call(loaded, file, kLoad, 2), 0) << file.size() << " bytes";
        EXPECT_EQ(loaded[2], 4);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"longest12", "v"}));
}

// A count of INT32_MAX: the save reads words 1 .. INT32_MAX of a value array
// that ends right there (a page that may not be read follows it) and no word
// beyond, and its counters do not overflow. The array is a reservation of
// untouched zero pages, and the file goes to memory, so that the test needs
// next to no memory and no disk.
TEST_F(ValueFile, SaveOfInt32MaxValuesStaysInsideTheArray) {
    const fs::path memory_folder = "/dev/shm";
    if (!fs::is_directory(memory_folder)) GTEST_SKIP() << "no memory file system";
    const size_t words = size_t{1} << 31;  // word 0 and the values 1 .. INT32_MAX
    const size_t array_bytes = words * sizeof(int32_t);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* area =
        mmap(nullptr, array_bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) GTEST_SKIP() << "no room to reserve 8 GiB of addresses";
    madvise(area, array_bytes, MADV_HUGEPAGE);  // fewer faults while the zero pages are read
    auto* values = static_cast<int32_t*>(area);
    ASSERT_EQ(mprotect(static_cast<char*>(area) + array_bytes, page, PROT_NONE), 0);
    const std::string file = (memory_folder / ("vorel_int32_max_" + std::to_string(getpid()) + ".bin")).string();
    EXPECT_EQ(tav5(values, file.c_str(), kSave, INT32_MAX), 0);
    EXPECT_EQ(values[0], 0);
    std::error_code ignored;
    EXPECT_EQ(fs::file_size(file, ignored), static_cast<uintmax_t>(INT32_MAX));
    fs::remove(file, ignored);
    munmap(area, array_bytes + page);
}
#endif

}  // namespace
}  // namespace vorel
