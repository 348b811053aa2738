// Raw byte files for the value file, on the platform's own file calls.
//
// Both sides refuse anything but a regular file without waiting on it: a
// FIFO, socket or device (or a folder) fails at once instead of blocking the
// caller until a writer or reader turns up.
//
// A save never writes into the file it replaces. It writes a new file beside
// it, in the same folder, and only once every byte is written and the file
// closed and flushed does that file take the old name; any failure removes it
// and leaves the old file exactly as it was.
#pragma once

#include <cstdint>

namespace vorel {

// Longest file name, and its folder part with a temporary name, that a value file may use.
inline constexpr int32_t byte_file_name_capacity = 4096;

class ByteFileReader {
public:
    ByteFileReader() = default;
    ~ByteFileReader();
    ByteFileReader(const ByteFileReader&) = delete;
    ByteFileReader& operator=(const ByteFileReader&) = delete;

    // Opens an existing regular file; false for anything else.
    bool open(const char* name);
    // Up to `size` next bytes into `buffer`: their number, 0 at the end of the
    // file, -1 on a read error.
    int32_t read(uint8_t* buffer, int32_t size);

private:
    intptr_t handle_ = -1;
};

class ByteFileReplacement {
public:
    ByteFileReplacement() = default;
    // Removes the new file unless commit() put it in place.
    ~ByteFileReplacement();
    ByteFileReplacement(const ByteFileReplacement&) = delete;
    ByteFileReplacement& operator=(const ByteFileReplacement&) = delete;

    // Creates the new file beside `name`, which must be a regular file that
    // may be written, or not exist yet.
    bool begin(const char* name);
    // All `size` bytes, or false.
    bool write(const uint8_t* bytes, int32_t size);
    // Flushes and closes the new file and gives it the target's name.
    bool commit();

private:
    void discard();

    intptr_t handle_ = -1;
    bool created_ = false;
    uint32_t mode_ = 0;            // POSIX: the permissions the target had
    bool keep_mode_ = false;
    char target_[byte_file_name_capacity] = {};
    char temporary_[byte_file_name_capacity + 32] = {};
};

}  // namespace vorel
