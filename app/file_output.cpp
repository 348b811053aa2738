/*
 * Checks where an output file would go and puts new content there by a rename. The writer refuses
 * a bad name first, fills a temporary file beside the target, and renames it only if writing,
 * flushing and closing succeeded; later failures end in fail_writing, which cleans up and throws.
 * The folder check is separate, for a caller that wants to know before it has the text.
 */
#include "file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "code_text.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vorel::app {
namespace {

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

int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

bool put_in_place(const std::string& from, const std::string& to) {
#ifdef _WIN32
    // rename() refuses an existing target on Windows.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    // POSIX rename replaces an existing target in one step.
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// The error comes as an argument because std::remove may change errno.
[[noreturn]] void fail_writing(const std::string& name, const std::string& temporary, int error) {
    std::remove(temporary.c_str());
    throw std::runtime_error(fmt::format("cannot write {}: {}", shown(name), std::strerror(error)));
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
    // Equal sizes mean there was no separator, hence the current folder. Otherwise the separator
    // is kept, so "/a.txt" gives "/" and not an empty name.
    const std::string folder = base.size() == name.size() ? std::string(".") : name.substr(0, name.size() - base.size());
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) return fmt::format("the folder {} does not exist", shown(folder));
    if (!std::filesystem::is_directory(status)) return fmt::format("{} is not a folder", shown(folder));
#ifndef _WIN32
    // Adding an entry to a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return fmt::format("cannot create files in {}: {}", shown(folder), std::strerror(errno));
#endif
    return {};
}

void write_file_safely(const std::string& name, std::string_view text) {
    if (const std::string problem = output_name_problem(name); !problem.empty())
        throw std::runtime_error(fmt::format("cannot write: {}", problem));
    // Staying in the target's folder keeps the rename within one file system, and the process id
    // keeps two processes writing the same target apart.
    const std::string temporary = fmt::format("{}.{}.tmp", name, process_id());
    // The first failure names the cause; errno is cleared so that it is the one set by that step.
    int error = 0;
    // Keeps the first error only; EIO stands in when a step failed without setting errno.
    const auto check = [&error](bool ok) {
        if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    };
    errno = 0;
    // Binary mode stops Windows from turning each newline into two characters.
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    check(out != nullptr);
    if (out == nullptr) fail_writing(name, temporary, error);
    check(std::fwrite(text.data(), 1, text.size(), out) == text.size());
    // Buffered bytes may fail only here or at the close. The close runs even after an earlier
    // failure, so the handle is released before the file is removed.
    check(std::fflush(out) == 0);
    check(std::fclose(out) == 0);
    if (error == 0) check(put_in_place(temporary, name));
    if (error != 0) fail_writing(name, temporary, error);
}

}  // namespace vorel::app
