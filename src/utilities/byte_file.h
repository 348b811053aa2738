// Raw byte files for the value file, on the platform's own file calls.
//
// Both sides refuse anything but a regular file without waiting on it: a
// FIFO, socket or device (or a folder) fails at once instead of blocking the
// caller until a writer or reader turns up.
//
// A save never writes into the file it replaces. It writes a new file beside
// it, in the same folder, and only once every byte is written and the file
// closed and flushed does that file take the old name; any failure removes it
// and leaves the old file exactly as it was. Where the system can make a file
// without a name (Linux), the new file gets one only once it is complete, so
// that a process killed while it writes leaves nothing behind.
#pragma once

#include <cstdint>

namespace vorel {

// Longest file name that a value file may use, with its terminating zero.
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
    // may be written, or not exist yet. A symbolic link (or a chain of them)
    // is followed to the name it gives, whose file is replaced or created.
    bool begin(const char* name);
    // All `size` bytes, or false.
    bool write(const uint8_t* bytes, int32_t size);
    // Flushes and closes the new file and gives it the target's name.
    bool commit();

private:
    void discard();
    // POSIX: the steps of begin() and commit().
    bool find_target(const char* name);
    bool check_target();
    bool create_new_file();
    bool name_new_file(int fd);
    bool put_in_place();

    intptr_t handle_ = -1;
    intptr_t folder_ = -1;  // POSIX: the target's folder; the names below are in it
    bool created_ = false;  // a file under the temporary name is this save's to remove
    bool unnamed_ = false;  // POSIX: the new file has no name until it is complete
    uint32_t mode_ = 0;     // POSIX: the permissions the target had
    uint32_t owner_ = 0;    // POSIX: its owner and group
    uint32_t group_ = 0;
    bool keep_mode_ = false;
    char target_[byte_file_name_capacity] = {};
    char temporary_[byte_file_name_capacity + 32] = {};
};

}  // namespace vorel
