// A mistyped command name and the known name it most likely meant.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorel::app {

// The known name closest to `typed` (by edit distance, a swap of two
// neighbouring letters counting as one edit) when it is close enough to be
// a likely typo, or the one name that `typed` begins; nothing otherwise.
std::optional<std::string> closest_name(std::string_view typed, const std::vector<std::string>& known);

}  // namespace vorel::app
