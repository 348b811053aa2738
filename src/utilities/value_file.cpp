// The value file of tav5: count values, one byte each (the low 8 bits), with
// no header. Word 0 of the caller's array is the result: 0 for a load or save
// that went through completely, -1 for anything else.
//
// The bytes pass through a small buffer in blocks (byte_file.h carries them
// to the platform). No byte is translated: 10 stays the single byte 10 on
// Windows too. Every failure the platform reports is looked at: a name that
// is no regular file, a failed open, a read error during a load (told apart
// from the end of the file), a byte that cannot be written, and a failed
// flush or close of a save, which then leaves the old file as it was.
//
// Indexes run over 0 .. count-1 and address word i + 1, so that a count of
// INT32_MAX neither overflows a counter nor reaches past word count.
#include <algorithm>

#include "utilities/byte_file.h"
#include "utilities/utility_calls.h"

namespace vorel {
namespace {

constexpr int32_t result_success = 0;
constexpr int32_t result_failure = VOREL_PENDING;
constexpr int32_t block_bytes = 4096;

// Words 1..count become the file's first count bytes, 0 beyond its end. A read
// error stops the load as a failure: the values then hold what was read.
bool load_values(int32_t* values, const char* file_name, int32_t count) {
    ByteFileReader file;
    if (!file.open(file_name)) return false;
    for (int32_t i = 0; i < count; ++i) values[i + 1] = 0;
    uint8_t block[block_bytes];
    for (int32_t done = 0; done < count;) {
        const int32_t got = file.read(block, std::min(block_bytes, count - done));
        if (got < 0) return false;
        if (got == 0) break;
        for (int32_t i = 0; i < got; ++i) values[done + i + 1] = block[i];
        done += got;
    }
    return true;
}

// The file becomes exactly the low bytes of words 1..count, or stays as it was.
bool save_values(const int32_t* values, const char* file_name, int32_t count) {
    ByteFileReplacement file;
    if (!file.begin(file_name)) return false;
    uint8_t block[block_bytes];
    for (int32_t done = 0; done < count;) {
        const int32_t size = std::min(block_bytes, count - done);
        for (int32_t i = 0; i < size; ++i)
            block[i] = static_cast<uint8_t>(static_cast<uint32_t>(values[done + i + 1]) & 0xFFu);
        if (!file.write(block, size)) return false;
        done += size;
    }
    return file.commit();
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
