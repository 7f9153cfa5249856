/*
 * Reads tool command lines: read_tool_options matches each "--" argument to a row by exact name
 * and acts on the row's target type, where flags take no value and other kinds take the next
 * argument, numbers going through store_number and whole ones through read_whole_number.
 */
#include "tools/tool_options.hpp"

#include <charconv>
#include <cstdlib>

bool read_whole_number(std::string_view text, long& value) {
    // from_chars reads a '-' but no '+'.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // After a stripped '+', a following '-' would still be taken by from_chars, so "+-5" is
        // refused here.
        if (text.starts_with('-')) return false;
    }
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop == end refuses trailing text such as "12x"; empty text and values beyond long fail
    // through `error`.
    return error == std::errc() && stop == end;
}

namespace {

// Stores `text` into the row's number target; false when it is not a number
// of its kind within the row's range.
bool store_number(const ToolOption& row, const char* text) {
    if (float* const* real = std::get_if<float*>(&row.target)) {
        char* end = nullptr;
        const float value = std::strtof(text, &end);
        // The negated range test also refuses NaN, whose comparisons are all false.
        if (end == text || *end != '\0' || !(value >= row.lowest && value <= row.highest))
            return false;
        **real = value;
        return true;
    }
    long value = 0;
    if (!read_whole_number(text, value)) return false;
    if (static_cast<double>(value) < row.lowest || static_cast<double>(value) > row.highest)
        return false;
    if (long* const* whole = std::get_if<long*>(&row.target)) {
        **whole = value;
        return true;
    }
    // An int target also needs the value to fit an int, even when the row's range is wider.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *std::get<int*>(row.target) = static_cast<int>(value);
    return true;
}

}  // namespace

bool read_tool_options(int argc, const char* const* argv, std::span<const ToolOption> options,
                       std::vector<std::string>& operands) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with("--")) {
            operands.emplace_back(argument);
            continue;
        }
        const ToolOption* row = nullptr;
        // The loop does not stop at a match, so when a table repeats a name the last such row is
        // used.
        for (const ToolOption& r : options)
            if (argument == r.name) row = &r;
        if (row == nullptr) return false;
        if (bool* const* flag = std::get_if<bool*>(&row->target)) {
            **flag = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        // The next argument is taken as the value even when it starts with "--".
        const char* value = argv[++i];
        if (std::string* const* text = std::get_if<std::string*>(&row->target)) {
            **text = value;
        } else if (!store_number(*row, value)) {
            return false;
        }
    }
    return true;
}
