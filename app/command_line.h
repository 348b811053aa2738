// One command's part of the command line, as the command itself defines it:
// its options, flags, arguments and help footer. main.cpp puts them on the
// parser (CLI11). The parser is header-only and costs every file that
// includes it a quarter of a minute in a sanitizer build, so only main.cpp
// does; the commands see this interface instead.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorel::app {

class CommandLine {
public:
    virtual ~CommandLine() = default;

    // An option taking a value, stored in `value` when given; `names` are
    // comma separated ("-n,--positions"), or one name without dashes for the
    // positional arguments.
    virtual void option(const std::string& names, int32_t& value, const std::string& help) = 0;
    virtual void option(const std::string& names, int64_t& value, const std::string& help) = 0;
    virtual void option(const std::string& names, std::optional<int32_t>& value, const std::string& help) = 0;
    virtual void option(const std::string& names, std::optional<std::string>& value, const std::string& help) = 0;
    virtual void option(const std::string& names, std::vector<std::string>& values, const std::string& help) = 0;
    // The same, with the value it holds before parsing shown in the help as
    // the default.
    virtual void option_with_default(const std::string& names, int32_t& value, const std::string& help) = 0;
    virtual void option_with_default(const std::string& names, std::string& value, const std::string& help) = 0;
    // An option whose value goes to `take` instead of a variable.
    virtual void option_to(const std::string& names, std::function<void(const int32_t&)> take,
                           const std::string& help) = 0;
    virtual void flag(const std::string& names, bool& value, const std::string& help) = 0;
    // `option` (a long name) means nothing without `other`: given alone, the
    // command line is refused.
    virtual void needs(const std::string& option, const std::string& other) = 0;
    // The text after the options in the command's help.
    virtual void footer(const std::string& text) = 0;
};

}  // namespace vorel::app
