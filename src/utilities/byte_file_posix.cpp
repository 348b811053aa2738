// Byte files on POSIX descriptors.
//
// A name is looked at with stat before it is opened, so that no FIFO, socket
// or device is ever opened (opening some devices does something by itself).
// The opens still use O_NONBLOCK, and fstat checks the opened file again: a
// name swapped for a FIFO in between cannot hold the call either. On a
// regular file O_NONBLOCK changes nothing.
#include "utilities/byte_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorel {
namespace {

constexpr int open_flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// Tries at a free temporary name before the save gives up.
constexpr int temporary_attempts = 100;

int descriptor(intptr_t handle) { return static_cast<int>(handle); }

bool is_regular(int fd, struct stat& info) { return fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

// False when `name` exists and is no regular file (errno is then not ENOENT).
bool absent_or_regular(const char* name) {
    struct stat info {};
    if (stat(name, &info) != 0) return errno == ENOENT;
    if (S_ISREG(info.st_mode)) return true;
    errno = EINVAL;
    return false;
}

bool copy_name(char* to, int32_t capacity, const char* from) {
    const size_t length = std::strlen(from);
    if (length == 0 || length >= static_cast<size_t>(capacity)) return false;
    std::memcpy(to, from, length + 1);
    return true;
}

}  // namespace

ByteFileReader::~ByteFileReader() {
    if (handle_ >= 0) close(descriptor(handle_));
}

bool ByteFileReader::open(const char* name) {
    if (!absent_or_regular(name)) return false;
    const int fd = ::open(name, O_RDONLY | open_flags);
    if (fd < 0) return false;
    struct stat info {};
    if (!is_regular(fd, info)) {
        close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

int32_t ByteFileReader::read(uint8_t* buffer, int32_t size) {
    for (;;) {
        const ssize_t got = ::read(descriptor(handle_), buffer, static_cast<size_t>(size));
        if (got >= 0) return static_cast<int32_t>(got);
        if (errno != EINTR) return -1;
    }
}

ByteFileReplacement::~ByteFileReplacement() { discard(); }

void ByteFileReplacement::discard() {
    if (handle_ >= 0) close(descriptor(handle_));
    handle_ = -1;
    if (created_) unlink(temporary_);
    created_ = false;
}

bool ByteFileReplacement::begin(const char* name) {
    // The new file replaces the file a link points to, not the link itself.
    struct stat link {};
    if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(name, resolved) || !copy_name(target_, byte_file_name_capacity, resolved)) return false;
    } else if (!copy_name(target_, byte_file_name_capacity, name)) {
        return false;
    }
    // An existing target must be a regular file this caller may write, as an
    // open for writing in place would have demanded.
    if (!absent_or_regular(target_)) return false;
    const int existing = ::open(target_, O_WRONLY | open_flags);
    if (existing >= 0) {
        struct stat info {};
        const bool regular = is_regular(existing, info);
        close(existing);
        if (!regular) return false;
        mode_ = info.st_mode & 0777u;
        keep_mode_ = true;
    } else if (errno != ENOENT) {
        return false;
    }
    // The temporary sits in the target's folder, so that the rename stays on one file system.
    const char* slash = std::strrchr(target_, '/');
    const int folder_length = slash ? static_cast<int>(slash - target_ + 1) : 0;
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        std::snprintf(temporary_, sizeof temporary_, "%.*s.vorel-%ld-%d.tmp", folder_length, target_,
                      static_cast<long>(getpid()), attempt);
        const int fd = ::open(temporary_, O_WRONLY | O_CREAT | O_EXCL | open_flags, 0666);
        if (fd >= 0) {
            handle_ = fd;
            created_ = true;
            return !keep_mode_ || fchmod(fd, static_cast<mode_t>(mode_)) == 0;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool ByteFileReplacement::write(const uint8_t* bytes, int32_t size) {
    while (size > 0) {
        const ssize_t put = ::write(descriptor(handle_), bytes, static_cast<size_t>(size));
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += put;
        size -= static_cast<int32_t>(put);
    }
    return true;
}

bool ByteFileReplacement::commit() {
    const int fd = descriptor(handle_);
    handle_ = -1;
    // The data reaches the device before the name moves, so that a crash right
    // after the rename cannot leave an empty file under the old name.
    const bool synced = fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!synced || !closed || rename(temporary_, target_) != 0) {
        discard();
        return false;
    }
    created_ = false;
    return true;
}

}  // namespace vorel
