// Byte files on POSIX descriptors.
//
// A name is looked at with stat before it is opened, so that no FIFO, socket
// or device is ever opened (opening some devices does something by itself).
// The opens still use O_NONBLOCK, and fstat checks the opened file again: a
// name swapped for a FIFO in between cannot hold the call either. On a
// regular file O_NONBLOCK changes nothing.
//
// A save opens the target's folder once and names everything relative to it,
// so that the temporary name, longer than the target's own, never has to fit
// in a whole path: every name that fits the system's limit can be saved.
#include "utilities/byte_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorel {
namespace {

constexpr int open_flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// Tries at a free temporary name before the save gives up.
constexpr int temporary_attempts = 100;
// Links followed from the name given to the file a save replaces: as many as
// Linux follows in one path.
constexpr int link_hops = 40;
// A folder is only a place to name files in: on Linux it needs no permission
// to read it.
#if defined(__linux__) && defined(O_PATH)
constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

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

// Opens the folder part of `name` (all up to its last slash; the folder of
// `base` itself when there is none) and moves the rest, the name in that
// folder, to the front of `name`. -1 when the folder cannot be opened or
// nothing follows the last slash.
int open_folder_of(int base, char* name) {
    char* const slash = std::strrchr(name, '/');
    if (!slash) return openat(base, ".", folder_flags);
    if (slash[1] == '\0') return -1;
    // "/name" lies in the root folder, whose name is the slash itself.
    char* const folder_end = slash == name ? slash + 1 : slash;
    const char cut = *folder_end;
    *folder_end = '\0';
    const int folder = openat(base, name, folder_flags);
    *folder_end = cut;
    std::memmove(name, slash + 1, std::strlen(slash + 1) + 1);
    return folder;
}

// Root saving another user's file leaves it theirs; anyone else keeps its
// group where they belong to it. What the system refuses is no failure.
bool keep_owner(int fd, uid_t owner, gid_t group) {
    if (fchown(fd, owner, group) == 0) return true;
    if (errno != EPERM) return false;
    return fchown(fd, static_cast<uid_t>(-1), group) == 0 || errno == EPERM;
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

ByteFileReplacement::~ByteFileReplacement() {
    discard();
    if (folder_ >= 0) close(descriptor(folder_));
}

void ByteFileReplacement::discard() {
    if (handle_ >= 0) close(descriptor(handle_));
    handle_ = -1;
    if (created_) unlinkat(descriptor(folder_), temporary_, 0);
    created_ = false;
}

// Leaves in folder_ and target_ the file the save replaces: the name given,
// or, through symbolic links, the name the last of them gives, which need not
// exist yet. A relative link is read from the folder of the link.
bool ByteFileReplacement::find_target(const char* name) {
    if (!copy_name(target_, byte_file_name_capacity, name)) return false;
    for (int hop = 0; hop <= link_hops; ++hop) {
        const int base = folder_ >= 0 ? descriptor(folder_) : AT_FDCWD;
        const int folder = open_folder_of(base, target_);
        if (folder_ >= 0) close(descriptor(folder_));
        folder_ = folder;
        if (folder < 0) return false;
        struct stat link {};
        if (fstatat(folder, target_, &link, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
        if (!S_ISLNK(link.st_mode)) return true;
        char points_to[byte_file_name_capacity];
        const ssize_t length = readlinkat(folder, target_, points_to, sizeof points_to);
        if (length <= 0 || length >= byte_file_name_capacity) return false;
        std::memcpy(target_, points_to, static_cast<size_t>(length));
        target_[length] = '\0';
    }
    errno = ELOOP;
    return false;
}

// An existing target must be a regular file this caller may write, as an open
// for writing in place would have demanded; its permissions and owner pass to
// the new file.
bool ByteFileReplacement::check_target() {
    struct stat info {};
    if (fstatat(descriptor(folder_), target_, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISREG(info.st_mode)) return false;
    const int existing = openat(descriptor(folder_), target_, O_WRONLY | O_NOFOLLOW | open_flags);
    if (existing < 0) return false;
    const bool regular = is_regular(existing, info);
    close(existing);
    if (!regular) return false;
    mode_ = info.st_mode & 0777u;
    owner_ = info.st_uid;
    group_ = info.st_gid;
    keep_mode_ = true;
    return true;
}

// The new file, in the target's folder so that the rename stays on one file
// system: without a name where the system and the file system allow it (the
// name it takes at the end goes through /proc), else under a temporary name.
bool ByteFileReplacement::create_new_file() {
    int fd = -1;
#if defined(__linux__) && defined(O_TMPFILE)
    if (faccessat(AT_FDCWD, "/proc/self/fd", X_OK, 0) == 0)
        fd = openat(descriptor(folder_), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamed_ = fd >= 0;
#endif
    for (int attempt = 0; fd < 0 && attempt < temporary_attempts; ++attempt) {
        std::snprintf(temporary_, sizeof temporary_, ".vorel-%ld-%d.tmp", static_cast<long>(getpid()), attempt);
        fd = openat(descriptor(folder_), temporary_, O_WRONLY | O_CREAT | O_EXCL | open_flags, 0666);
        if (fd < 0 && errno != EEXIST) return false;
        created_ = fd >= 0;
    }
    if (fd < 0) return false;
    handle_ = fd;
    if (!keep_mode_) return true;
    return keep_owner(fd, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) &&
           fchmod(fd, static_cast<mode_t>(mode_)) == 0;
}

bool ByteFileReplacement::begin(const char* name) { return find_target(name) && check_target() && create_new_file(); }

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

// A complete file without a name gets a temporary one, from which the rename
// moves it in place as it moves a named one.
bool ByteFileReplacement::name_new_file(int fd) {
    if (!unnamed_) return true;
    char open_file[64];
    std::snprintf(open_file, sizeof open_file, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        std::snprintf(temporary_, sizeof temporary_, ".vorel-%ld-%d.tmp", static_cast<long>(getpid()), attempt);
        if (linkat(AT_FDCWD, open_file, descriptor(folder_), temporary_, AT_SYMLINK_FOLLOW) == 0) {
            created_ = true;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool ByteFileReplacement::put_in_place() {
#ifdef __EMSCRIPTEN__
    // emscripten's in-memory file system keeps a file that a rename replaces
    // in its name lookup, where a load finds it again once the new file is
    // removed. Removed first, it is gone for good; nothing else can look at
    // the folder in between there.
    if (unlinkat(descriptor(folder_), target_, 0) != 0 && errno != ENOENT) return false;
#endif
    return renameat(descriptor(folder_), temporary_, descriptor(folder_), target_) == 0;
}

bool ByteFileReplacement::commit() {
    const int fd = descriptor(handle_);
    handle_ = -1;
    // The data reaches the device before the name moves, so that a crash right
    // after the rename cannot leave an empty file under the old name.
    const bool synced = fsync(fd) == 0;
    const bool named = synced && name_new_file(fd);
    const bool closed = close(fd) == 0;
    if (!named || !closed || !put_in_place()) {
        discard();
        return false;
    }
    created_ = false;
    return true;
}

}  // namespace vorel
