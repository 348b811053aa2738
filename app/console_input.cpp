#include "console_input.h"

#include <iostream>

#include "interrupt.h"

namespace vorel::app {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> read_line() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        // A stop signal ends a read from the terminal; it is not the end of the input.
        throw_if_interrupted();
        return std::nullopt;
    }
    return trimmed(line);
}

}  // namespace vorel::app
