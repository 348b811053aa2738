// Writing the files a command is asked for, so that nothing is lost: a file
// is written under a temporary name beside the file it replaces, and the
// files of one output are put in place only once every one of them was
// written whole (every byte and the close succeeded), so that a failed write
// leaves every earlier file as it was. A name that is a symbolic link stands
// for the file the link points to: that file is replaced and the link stays,
// as a write in place would have done; a file replaced keeps its permission
// bits. (Windows has neither: there a file is simply replaced.)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorel::app {

// Empty when `name` may be written, else why not: a name without a file name
// part ("dir/", ""), or a target that exists and is not a regular file (a
// folder, a device, a pipe), which would be replaced by a regular file.
std::string output_name_problem(const std::string& name);

// Empty when the folder that would hold `name` exists and this process may
// create files in it, else why not.
std::string output_folder_problem(const std::string& name);

// Throws std::runtime_error, as a write of `name` would, when it could not
// be written: a name too long for its folder, a temporary file that cannot
// be made beside it. For checks before long work whose result would be lost.
void check_writable(const std::string& name);

// Files that replace their earlier versions together. Each is written to
// its temporary when added; the temporaries not put in place are removed.
class FileReplacements {
public:
    FileReplacements() = default;
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;
    ~FileReplacements();

    // Throws std::runtime_error, leaving no temporary of its own, when the
    // text cannot be written.
    void add(const std::string& name, std::string_view text);
    // Puts every file added in place; throws std::runtime_error when one
    // could not be.
    void commit();

private:
    struct Written {
        std::string name;       // as the caller gave it, for messages
        std::string replaced;   // the file it stands for
        std::string temporary;  // empty once in place
    };
    std::vector<Written> written_;
};

// Writes `text` to `name` (one file alone); throws std::runtime_error,
// leaving no temporary file behind, when it cannot.
void write_file_safely(const std::string& name, std::string_view text);

}  // namespace vorel::app
