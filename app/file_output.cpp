#include "file_output.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "code_text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorel::app {
namespace {

// Tries at a free temporary name before the write gives up.
constexpr int temporary_attempts = 100;

std::string shown(const std::string& name) { return fmt::format("'{}'", printable(name, 200)); }

// The part of a path after its last separator.
std::string_view base_of(std::string_view name) {
#ifdef _WIN32
    // The colon ends a drive, so "C:out.txt" gives "out.txt".
    const auto slash = name.find_last_of("/\\:");
#else
    const auto slash = name.find_last_of('/');
#endif
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The part of a path up to its last separator, that separator included.
std::string folder_part(const std::string& name) { return name.substr(0, name.size() - base_of(name).size()); }

int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

[[noreturn]] void fail_writing(const std::string& name, int error) {
    throw std::runtime_error(fmt::format("cannot write {}: {}", shown(name), std::strerror(error)));
}

#ifdef _WIN32

std::string replaced_file(const std::string& name) { return name; }

// The limits of the ANSI file functions: a path, and a name in a folder.
int name_length_error(const std::string& file) {
    return file.size() >= MAX_PATH || base_of(file).size() > 255 ? ENAMETOOLONG : 0;
}

std::FILE* open_temporary(const std::string& temporary, const std::string&) {
    const int fd = _open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) _close(fd);
    return stream;
}

bool put_in_place(const std::string& from, const std::string& to) {
    // rename() refuses an existing target on Windows.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

#else

// Links followed from one name before it counts as a loop (as Linux counts).
constexpr int most_link_hops = 40;

// What the link `link` holds; throws, naming `name`, when it cannot be read.
std::string link_text(const std::string& link, const std::string& name) {
    std::string text(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
        if (length < 0) fail_writing(name, errno);
        if (static_cast<size_t>(length) < text.size()) return text.substr(0, static_cast<size_t>(length));
        text.resize(text.size() * 2);
    }
}

// Where the links from `name` lead (a file that may not exist yet): that
// file is replaced, and the links stay.
std::string replaced_file(const std::string& name) {
    std::string file = name;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
        if (hops == most_link_hops) fail_writing(name, ELOOP);
        const std::string text = link_text(file, name);
        file = !text.empty() && text.front() == '/' ? text : folder_part(file) + text;
    }
}

// A name in a folder is limited by the folder's file system.
int name_length_error(const std::string& file) {
    const std::string folder = folder_part(file);
    const long name_max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const size_t longest = name_max > 0 ? static_cast<size_t>(name_max) : NAME_MAX;
    return file.size() >= PATH_MAX || base_of(file).size() > longest ? ENAMETOOLONG : 0;
}

// Null, with errno set, when the file to replace may not be written (as a
// write in place would have found) or the temporary cannot be made. The
// temporary is born with the replaced file's permission bits (narrowed by the
// umask, so that it is never more open than they are), then given them whole.
std::FILE* open_temporary(const std::string& temporary, const std::string& replaced) {
    struct stat info {};
    const bool replaces = ::stat(replaced.c_str(), &info) == 0;
    if (replaces && ::access(replaced.c_str(), W_OK) != 0) return nullptr;
    const mode_t mode = replaces ? info.st_mode & 0777 : 0666;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return nullptr;
    std::FILE* stream = replaces && ::fchmod(fd, mode) != 0 ? nullptr : ::fdopen(fd, "wb");
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
    }
    return stream;
}

bool put_in_place(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

#endif

// A temporary file open for writing beside the file it will replace.
struct Temporary {
    std::string replaced;
    std::string name;
    std::FILE* stream;
};

// Throws, naming `name`, when the file it stands for could not be written.
Temporary create_temporary(const std::string& name) {
    if (const std::string problem = output_name_problem(name); !problem.empty())
        throw std::runtime_error(fmt::format("cannot write: {}", problem));
    Temporary temporary{replaced_file(name), {}, nullptr};
    if (const int error = name_length_error(temporary.replaced); error != 0) fail_writing(name, error);
    // The temporary's name does not grow with the file's, so that a name
    // near the longest a folder takes can still be written.
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        temporary.name = fmt::format("{}.vorel-{}-{}.tmp", folder_part(temporary.replaced), process_id(), attempt);
        errno = 0;
        temporary.stream = open_temporary(temporary.name, temporary.replaced);
        if (temporary.stream != nullptr) return temporary;
        if (errno != EEXIST) break;
    }
    fail_writing(name, errno != 0 ? errno : EEXIST);
}

}  // namespace

std::string output_name_problem(const std::string& name) {
    const std::string_view base = base_of(name);
    if (base.empty() || base == "." || base == "..") return fmt::format("{} names no file", shown(name));
    // This overload reports through `error` instead of throwing. A missing target, or one whose
    // status cannot be read, counts as not existing here and passes.
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return fmt::format("{} exists and is not a regular file", shown(name));
    return {};
}

std::string output_folder_problem(const std::string& name) {
    const std::string_view base = base_of(name);
    const std::string folder =
        base.size() == name.size() ? std::string(".") : name.substr(0, name.size() - base.size());
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) return fmt::format("the folder {} does not exist", shown(folder));
    if (!std::filesystem::is_directory(status)) return fmt::format("{} is not a folder", shown(folder));
#ifndef _WIN32
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return fmt::format("cannot create files in {}: {}", shown(folder), std::strerror(errno));
#endif
    return {};
}

void check_writable(const std::string& name) {
    const Temporary temporary = create_temporary(name);
    std::fclose(temporary.stream);
    std::remove(temporary.name.c_str());
}

FileReplacements::~FileReplacements() {
    for (const Written& file : written_)
        if (!file.temporary.empty()) std::remove(file.temporary.c_str());
}

void FileReplacements::add(const std::string& name, std::string_view text) {
    const Temporary temporary = create_temporary(name);
    // The first failure names the cause; errno is cleared so that it is the one set by that step.
    int error = 0;
    const auto check = [&error](bool ok) {
        if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    };
    errno = 0;
    check(std::fwrite(text.data(), 1, text.size(), temporary.stream) == text.size());
    check(std::fflush(temporary.stream) == 0);
    check(std::fclose(temporary.stream) == 0);
    if (error != 0) {
        std::remove(temporary.name.c_str());
        fail_writing(name, error);
    }
    written_.push_back(Written{name, temporary.replaced, temporary.name});
}

void FileReplacements::commit() {
    for (Written& file : written_) {
        errno = 0;
        if (!put_in_place(file.temporary, file.replaced)) fail_writing(file.name, errno != 0 ? errno : EIO);
        file.temporary.clear();
    }
}

void write_file_safely(const std::string& name, std::string_view text) {
    FileReplacements file;
    file.add(name, text);
    file.commit();
}

}  // namespace vorel::app
