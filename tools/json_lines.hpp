// A small, strict reader and writer of JSON lines for the tools that talk to
// scripts: one value a line, made of objects, arrays, whole numbers, strings,
// true, false and null, with whitespace between them. Anything else (a
// fraction or an exponent, a duplicate key, a bad escape, a control character
// or invalid UTF-8 in a string, text after the value, nesting deeper than
// MAX_JSON_DEPTH) is refused with a message that says where. The writer is
// canonical: ", " between items, ": " after a key, reals with 4 decimals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The deepest nesting of arrays and objects the reader accepts.
constexpr int MAX_JSON_DEPTH = 32;

// The longest line the tools read, in bytes; a longer one is refused.
constexpr std::size_t MAX_JSON_LINE = 64 * 1024;

// The kinds of value. The reader gives a REAL only when asked to take
// numbers with a fraction or an exponent.
enum class JsonKind : std::uint8_t { NUL, BOOLEAN, INTEGER, REAL, STRING, ARRAY, OBJECT };

// One JSON value. An array's items, or an object's values with their keys in
// `keys` (same order, as given), are in `items`.
struct JsonValue {
    JsonKind kind = JsonKind::NUL;
    bool boolean = false;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
    std::vector<std::string> keys;
    std::vector<JsonValue> items;

    // The value of `key` in an object, or nullptr when it has none (or this
    // is not an object).
    const JsonValue* find(std::string_view key) const;
};

// Makers of values, for building a reply.
JsonValue json_null();
JsonValue json_integer(std::int64_t value);
JsonValue json_real(double value);
JsonValue json_string(std::string_view text);
JsonValue json_array();
JsonValue json_object();

// Appends `value` to an array, or `key` with `value` to an object.
void json_push(JsonValue& array, JsonValue value);
void json_set(JsonValue& object, std::string_view key, JsonValue value);

// The numbers a reader takes: whole ones only (the tools' input), or reals
// too (to read back what the tools write).
enum class JsonNumbers : std::uint8_t { WHOLE, REAL_TOO };

// Reads `text` as exactly one JSON value, whitespace around it allowed, into
// `value`. False (and `error`, e.g. "bad JSON at byte 7: expected ':'") when
// it is not one.
bool parse_json(std::string_view text, JsonValue& value, std::string& error,
                JsonNumbers numbers = JsonNumbers::WHOLE);

// The canonical text of `value` on one line: ", " between items, ": " after a
// key, strings escaped (control characters as \u00XX), reals fixed with 4
// decimals (never "-0.0000"; a real that is not finite as null).
std::string write_json(const JsonValue& value);

// Reads the next line of `in` (without its '\n') into `line`, keeping at most
// `longest` + 1 of its bytes and skipping the rest, so that an over-long line
// shows as one longer than `longest`. False at the end of the input when no
// byte was left to read.
bool read_line(std::istream& in, std::string& line, std::size_t longest);
