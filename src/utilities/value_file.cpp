// The value file of tav5: count values, one byte each (the low 8 bits), with
// no header. Word 0 of the caller's array is the result: 0 for a load or save
// that went through completely, -1 for anything else.
//
// The C library's buffered byte I/O carries the file. Both opens are binary so
// that no byte is translated (10 stays the single byte 10 on Windows too), and
// every failure the library can report is looked at: a failed open, a failed
// byte, a failed close (where the last buffered bytes reach the device) and a
// read error during a load, which is told apart from the end of the file.
#include <cstdio>

#include "utilities/utility_calls.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vorel {
namespace {

constexpr int32_t result_success = 0;
constexpr int32_t result_failure = VOREL_PENDING;

// Windows refuses to open a directory as a file; POSIX opens it for reading
// and fails the first read, so a load of count 0 would pass. Refusing it here
// makes a directory fail the same way everywhere, with the values untouched.
bool is_directory(std::FILE* file) {
#ifdef _WIN32
    (void)file;
    return false;
#else
    struct stat info {};
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

// Words 1..count become the file's first count bytes, 0 beyond its end. A read
// error stops the load as a failure: the values then hold what was read.
bool load_values(int32_t* values, const char* file_name, int32_t count) {
    std::FILE* file = std::fopen(file_name, "rb");
    if (!file) return false;
    if (is_directory(file)) {
        std::fclose(file);
        return false;
    }
    for (int32_t i = 1; i <= count; ++i) values[i] = 0;
    bool read_failed = false;
    for (int32_t i = 1; i <= count; ++i) {
        const int byte = std::fgetc(file);
        if (byte == EOF) {
            read_failed = std::ferror(file) != 0;
            break;
        }
        values[i] = byte;
    }
    std::fclose(file);  // nothing was written, so the close cannot lose data
    return !read_failed;
}

// The file becomes exactly the low bytes of words 1..count. Success only if
// every byte was taken and the last buffered ones reached the device. The
// explicit flush before the close is there because some C libraries (wine's
// msvcrt among them) drop a failure of the flush that the close does itself.
bool save_values(const int32_t* values, const char* file_name, int32_t count) {
    std::FILE* file = std::fopen(file_name, "wb");
    if (!file) return false;
    for (int32_t i = 1; i <= count; ++i) {
        const auto byte = static_cast<unsigned char>(static_cast<uint32_t>(values[i]) & 0xFFu);
        if (std::fputc(byte, file) == EOF) {
            std::fclose(file);
            return false;
        }
    }
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return flushed && closed;
}

}  // namespace

void value_file_call(int32_t* values, const char* file_name, int32_t mode, int32_t count) {
    if (!values) return;  // nowhere to report, so nothing is done
    values[0] = result_failure;
    if (!file_name) return;
    if (count < 0) count = 0;
    bool succeeded = false;
    if (mode == VOREL_VALUES_LOAD) {
        succeeded = load_values(values, file_name, count);
    } else if (mode == VOREL_VALUES_SAVE) {
        succeeded = save_values(values, file_name, count);
    }
    if (succeeded) values[0] = result_success;
}

}  // namespace vorel
