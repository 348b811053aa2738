// Writing the files a command is asked for, so that nothing is lost: a file
// is written under a temporary name beside its target and put in its place
// only once every byte and the close succeeded, so that a failed write leaves
// an earlier file as it was.
#pragma once

#include <string>
#include <string_view>

namespace vorel::app {

// Empty when `name` may be written, else why not: a name without a file name
// part ("dir/", ""), or a target that exists and is not a regular file (a
// folder, a device, a pipe), which would be replaced by a regular file.
std::string output_name_problem(const std::string& name);

// Empty when the folder that would hold `name` exists and this process may
// create files in it, else why not.
std::string output_folder_problem(const std::string& name);

// Writes `text` to `name`; throws std::runtime_error, leaving no temporary
// file behind, when it cannot.
void write_file_safely(const std::string& name, std::string_view text);

}  // namespace vorel::app
