// The command lines of the developer tools: each tool lists its options in a
// small table of rows, as the game does its own (console/options.cpp). A row
// names an option and the variable it sets: a flag (bool) becomes true, a
// whole number (int or long) or a real (float) is read from the next argument
// and must lie in the row's range, a text (std::string) is taken as it is.
// Arguments that do not start with "--" are the tool's operands (player
// names, say), kept in order.
#pragma once

#include <chrono>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The variable an option sets.
using ToolTarget = std::variant<bool*, int*, long*, float*, std::string*>;

struct ToolOption {
    const char* name;  // "--games"
    ToolTarget target;
    // The range of a number's value, both ends included (unused otherwise).
    double lowest = std::numeric_limits<double>::lowest();
    double highest = std::numeric_limits<double>::max();
};

// The smallest float above 0, as the lowest end of a range that excludes 0.
constexpr double ABOVE_ZERO = std::numeric_limits<float>::denorm_min();

// Reads argv[1] .. argv[argc - 1] by `options` into their targets, and the
// operands into `operands`; a later option overrides an earlier one. False at
// the first unknown option, missing value, or value that is not a number of
// its kind within its range.
bool read_tool_options(int argc, const char* const* argv, std::span<const ToolOption> options,
                       std::vector<std::string>& operands);

// Reads `text` as a whole number in base 10 (an optional sign, then digits
// only) into `value`; false when it is not one or lies beyond the long range.
bool read_whole_number(std::string_view text, long& value);

// The wall-clock seconds since `start`, for the tools' progress lines.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
