// Byte files on Windows handles.
//
// CreateFile opens no folder without FILE_FLAG_BACKUP_SEMANTICS, and
// GetFileType tells a file on a disk from a device (NUL, CON, COM1) or a pipe,
// which are refused. The new file of a save takes the old one's place with
// MoveFileEx, which replaces an existing file in one step.
#include "utilities/byte_file.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

namespace vorel {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Tries at a free temporary name before the save gives up.
constexpr int temporary_attempts = 100;

HANDLE handle_of(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
intptr_t stored(HANDLE handle) { return reinterpret_cast<intptr_t>(handle); }
constexpr intptr_t no_handle = -1;  // INVALID_HANDLE_VALUE

bool is_disk_file(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

}  // namespace

ByteFileReader::~ByteFileReader() {
    if (handle_ != no_handle) CloseHandle(handle_of(handle_));
}

bool ByteFileReader::open(const char* name) {
    const HANDLE file =
        CreateFileA(name, GENERIC_READ, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    if (!is_disk_file(file)) {
        CloseHandle(file);
        return false;
    }
    handle_ = stored(file);
    return true;
}

int32_t ByteFileReader::read(uint8_t* buffer, int32_t size) {
    DWORD got = 0;
    if (!ReadFile(handle_of(handle_), buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
    return static_cast<int32_t>(got);
}

ByteFileReplacement::~ByteFileReplacement() { discard(); }

void ByteFileReplacement::discard() {
    if (handle_ != no_handle) CloseHandle(handle_of(handle_));
    handle_ = no_handle;
    if (created_) DeleteFileA(temporary_);
    created_ = false;
}

bool ByteFileReplacement::begin(const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0 || length >= static_cast<size_t>(byte_file_name_capacity)) return false;
    std::memcpy(target_, name, length + 1);
    // An existing target must be a file on a disk that this caller may write
    // (a read-only file refuses the open), as a save in place would have demanded.
    const HANDLE existing =
        CreateFileA(target_, GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        const bool on_disk = is_disk_file(existing);
        CloseHandle(existing);
        if (!on_disk) return false;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    // The temporary sits in the target's folder, so that the move stays on one volume.
    int folder_length = 0;
    for (int i = 0; target_[i] != '\0'; ++i)
        if (target_[i] == '\\' || target_[i] == '/' || target_[i] == ':') folder_length = i + 1;
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        std::snprintf(temporary_, sizeof temporary_, "%.*svorel-%lu-%d.tmp", folder_length, target_,
                      static_cast<unsigned long>(GetCurrentProcessId()), attempt);
        const HANDLE file =
            CreateFileA(temporary_, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = stored(file);
            created_ = true;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool ByteFileReplacement::write(const uint8_t* bytes, int32_t size) {
    while (size > 0) {
        DWORD put = 0;
        if (!WriteFile(handle_of(handle_), bytes, static_cast<DWORD>(size), &put, nullptr) || put == 0) return false;
        bytes += put;
        size -= static_cast<int32_t>(put);
    }
    return true;
}

bool ByteFileReplacement::commit() {
    const HANDLE file = handle_of(handle_);
    handle_ = no_handle;
    const bool flushed = FlushFileBuffers(file) != 0;
    const bool closed = CloseHandle(file) != 0;
    if (!flushed || !closed || !MoveFileExA(temporary_, target_, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        discard();
        return false;
    }
    created_ = false;
    return true;
}

}  // namespace vorel
