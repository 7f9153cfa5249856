/*
 * Parses one JSON value from a string view, writes a value back as one line, and reads raw lines
 * from a stream. JsonValue is a plain tree: the builders set its kind and fill items, and for
 * objects keys in step with items. The parser builds the same shape by recursive descent in
 * JsonReader, whose cursor `at` and first error message are shared by all its read_ methods. Each
 * read_ method starts at the cursor on its first byte, moves past what it takes, and returns false
 * after fail() so every caller stops at once; parse_json then discards the value and hands back
 * the message. write_value walks the tree in order.
 */
#include "tools/json_lines.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

// A linear scan over keys, whose index matches the value's index in items; the first match wins,
// and any kind but OBJECT finds nothing.
const JsonValue* JsonValue::find(std::string_view key) const {
    if (kind != JsonKind::OBJECT) return nullptr;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys[k] == key) return &items[k];
    }
    return nullptr;
}

JsonValue json_null() {
    return JsonValue{};
}

JsonValue json_integer(std::int64_t value) {
    JsonValue made;
    made.kind = JsonKind::INTEGER;
    made.integer = value;
    return made;
}

JsonValue json_real(double value) {
    JsonValue made;
    made.kind = JsonKind::REAL;
    made.real = value;
    return made;
}

JsonValue json_string(std::string_view text) {
    JsonValue made;
    made.kind = JsonKind::STRING;
    made.text = text;
    return made;
}

JsonValue json_array() {
    JsonValue made;
    made.kind = JsonKind::ARRAY;
    return made;
}

JsonValue json_object() {
    JsonValue made;
    made.kind = JsonKind::OBJECT;
    return made;
}

void json_push(JsonValue& array, JsonValue value) {
    array.items.push_back(std::move(value));
}

// keys and items grow together, which keeps keys[k] paired with items[k] as find and write_value
// expect; an existing key is not looked for.
void json_set(JsonValue& object, std::string_view key, JsonValue value) {
    object.keys.emplace_back(key);
    object.items.push_back(std::move(value));
}

namespace {

// The reader: a cursor over the text and the first error met.
struct JsonReader {
    std::string_view text;
    // WHOLE makes a fraction or an exponent an error; REAL_TOO lets read_integer pass such a
    // number to read_real.
    JsonNumbers numbers = JsonNumbers::WHOLE;
    // Index of the next unread byte. peek() yields 0 at the end, and no accepted token starts with
    // 0, so running off the text becomes an ordinary error.
    std::size_t at = 0;
    std::string error;

    // Records `what` at the cursor (the first error only) and returns false.
    bool fail(const char* what) {
        // The position is one-based: a fault found with at == 6 reads "bad JSON at byte 7: ...".
        // Later failures while unwinding keep this first, most precise message.
        if (error.empty()) error = "bad JSON at byte " + std::to_string(at + 1) + ": " + what;
        return false;
    }

    bool at_end() const { return at >= text.size(); }
    unsigned char peek() const { return at_end() ? 0 : static_cast<unsigned char>(text[at]); }

    void skip_whitespace() {
        // Only the four JSON whitespace bytes are skipped; a form feed or vertical tab is left to
        // be refused by the caller.
        while (!at_end() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
            ++at;
        }
    }

    // Takes `word` (true, false, null) at the cursor.
    bool take_word(std::string_view word) {
        // substr clamps at the end of the text, so a truncated "tru" compares unequal and fails
        // instead of reading past the end.
        if (text.substr(at, word.size()) != word) return fail("unknown word");
        at += word.size();
        return true;
    }

    bool read_value(JsonValue& value, int depth);
    bool read_integer(JsonValue& value);
    bool read_real(std::size_t start, JsonValue& value);
    bool skip_digits();
    bool read_string(std::string& out);
    bool read_escape(std::string& out);
    bool read_utf8(std::string& out);
    bool read_hex4(unsigned& code);
};

// Appends code point `code` (at most 0x10FFFF, not a surrogate) in UTF-8.
void append_utf8(std::string& out, unsigned code) {
    // For example, U+00E9 takes the two-byte branch and gives 0xC3 0xA9 (0xC0 | 0xE9 >> 6, then
    // 0x80 | 0x29). read_escape passes only values up to 0x10FFFF: the largest surrogate pair
    // combines to exactly that.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool JsonReader::read_value(JsonValue& value, int depth) {
    skip_whitespace();
    if (at_end()) return fail("a value is missing");
    const unsigned char c = peek();
    if (c == '{' || c == '[') {
        // The top level is depth 0 and each container passes depth + 1 to its items, so
        // MAX_JSON_DEPTH nested containers are accepted and one more is refused.
        if (depth >= MAX_JSON_DEPTH) return fail("nested too deeply");
        const bool object = c == '{';
        const char close = object ? '}' : ']';
        // The kind is set before any item is read, so a failure partway leaves a partial
        // container, which parse_json then discards.
        value = object ? json_object() : json_array();
        ++at;
        skip_whitespace();
        // An empty container ends here. Otherwise a comma must be followed by another item: "[1,]"
        // fails in the nested read_value with "unexpected character", and a trailing comma in an
        // object fails with "expected a key".
        if (peek() == close) {
            ++at;
            return true;
        }
        for (;;) {
            if (object) {
                skip_whitespace();
                if (peek() != '"') return fail("expected a key");
                std::string key;
                if (!read_string(key)) return false;
                // keys is searched before the new key is appended, so only earlier keys are seen;
                // the scan is linear, so an object with n keys costs about n*n/2 comparisons.
                if (value.find(key) != nullptr) return fail("duplicate key");
                skip_whitespace();
                if (peek() != ':') return fail("expected ':'");
                ++at;
                // The key is pushed only after ':' is seen, and its item is added next, so keys
                // and items keep the same length.
                value.keys.push_back(std::move(key));
            }
            // The item is default-constructed in place and filled through back(). The reference
            // stays valid during the recursive read because only the nested value's own vectors
            // grow, not this one.
            value.items.emplace_back();
            if (!read_value(value.items.back(), depth + 1)) return false;
            skip_whitespace();
            if (peek() == ',') {
                ++at;
                continue;
            }
            if (peek() == static_cast<unsigned char>(close)) {
                ++at;
                return true;
            }
            return fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
        }
    }
    if (c == '"') {
        value = json_string("");
        return read_string(value.text);
    }
    // A leading '+' or '.' does not start a number and falls through to "unexpected character".
    if (c == '-' || (c >= '0' && c <= '9')) return read_integer(value);
    if (c == 't' || c == 'f') {
        value = JsonValue{};
        value.kind = JsonKind::BOOLEAN;
        value.boolean = c == 't';
        return take_word(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
        value = json_null();
        return take_word("null");
    }
    return fail("unexpected character");
}

bool JsonReader::skip_digits() {
    // At least one digit is required, including after '.' or an exponent sign, so "1." and "1e+"
    // fail here.
    if (!(peek() >= '0' && peek() <= '9')) return fail("expected a digit");
    while (peek() >= '0' && peek() <= '9')
        ++at;
    return true;
}

bool JsonReader::read_real(std::size_t start, JsonValue& value) {
    if (peek() == '.') {
        ++at;
        if (!skip_digits()) return false;
    }
    if (peek() == 'e' || peek() == 'E') {
        ++at;
        if (peek() == '+' || peek() == '-') ++at;
        if (!skip_digits()) return false;
    }
    // The slice from start holds the sign, the integer digits, the fraction and the exponent.
    // Copying it into a std::string gives strtod a terminated buffer that ends exactly where the
    // grammar ended.
    const std::string written(text.substr(start, at - start));
    const double real = std::strtod(written.c_str(), nullptr);
    // strtod overflows to an infinity for a text like 1e400, which is refused; an underflow like
    // 1e-400 gives a tiny or zero real and is accepted.
    if (!std::isfinite(real)) return fail("a number out of range");
    value = json_real(real);
    return true;
}

bool JsonReader::read_integer(JsonValue& value) {
    const std::size_t start = at;
    const bool negative = peek() == '-';
    if (negative) ++at;
    if (!(peek() >= '0' && peek() <= '9')) return fail("expected a digit");
    // "0" and "-0" pass (both give the integer 0), while "01" and "-01" fail here.
    if (peek() == '0' && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9') {
        return fail("a number with a leading zero");
    }
    // Gathered as a negative number, whose range reaches one further.
    constexpr std::int64_t LOWEST = std::numeric_limits<std::int64_t>::min();
    std::int64_t gathered = 0;
    bool too_large = false;
    while (peek() >= '0' && peek() <= '9') {
        const int digit = peek() - '0';
        // gathered * 10 - digit stays at or above LOWEST exactly when gathered is at least (LOWEST
        // + digit) / 10; that division rounds toward zero, which is upward for these negative
        // values. At gathered = -922337203685477580, digit 8 reaches LOWEST itself and passes, and
        // digit 9 sets too_large. Digits are still consumed after that, so the cursor ends past
        // the whole number.
        if (gathered < (LOWEST + digit) / 10) too_large = true;
        if (!too_large) gathered = gathered * 10 - digit;
        ++at;
    }
    // The fraction and exponent test comes before the range test, so under REAL_TOO even a
    // too-large integer part reads as a real; read_real rescans from start and ignores gathered.
    if (peek() == '.' || peek() == 'e' || peek() == 'E') {
        if (numbers == JsonNumbers::WHOLE) return fail("numbers must be whole");
        return read_real(start, value);
    }
    if (too_large) return fail("a number out of range");
    // Only -9223372036854775808 may end at LOWEST; its positive twin has no int64 and is refused,
    // and every other value is negated back.
    if (!negative && gathered == LOWEST) return fail("a number out of range");
    value = json_integer(negative ? gathered : -gathered);
    return true;
}

bool JsonReader::read_hex4(unsigned& code) {
    code = 0;
    for (int k = 0; k < 4; ++k) {
        const unsigned char c = peek();
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return fail("expected four hexadecimal digits");
        }
        code = code * 16 + digit;
        ++at;
    }
    return true;
}

bool JsonReader::read_escape(std::string& out) {
    // The byte after the backslash is consumed before the switch. If the backslash was the last
    // byte, peek gives 0, which reaches default.
    ++at;  // the backslash
    const unsigned char c = peek();
    ++at;
    switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            // Steps back so that the byte number in the message points at the unknown escape
            // letter.
            --at;
            return fail("a bad escape");
    }
    unsigned code = 0;
    if (!read_hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return fail("a lone low surrogate");
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (text.substr(at, 2) != "\\u") return fail("a high surrogate without its pair");
        at += 2;
        unsigned low = 0;
        if (!read_hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate without its pair");
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, code);
    return true;
}

bool JsonReader::read_utf8(std::string& out) {
    const unsigned char lead = peek();
    int more;
    unsigned code;
    // The lead bytes 0xC0, 0xC1 and 0xF5..0xFF, and a continuation byte 0x80..0xBF met first, are
    // refused at once; otherwise the lead's payload bits start code.
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = lead & 0x07;
    } else {
        return fail("invalid UTF-8");
    }
    const std::size_t start = at++;
    for (int k = 0; k < more; ++k) {
        const unsigned char c = peek();
        if ((c & 0xC0) != 0x80) return fail("invalid UTF-8");
        code = (code << 6) | (c & 0x3F);
        ++at;
    }
    // Refuse overlong forms, surrogates and code points beyond U+10FFFF.
    constexpr unsigned SMALLEST[4] = {0, 0x80, 0x800, 0x10000};
    // 0xE0 0x80 0x80 decodes to 0 (overlong), 0xED 0xA0 0x80 to 0xD800 (a surrogate), and 0xF4
    // 0x90 0x80 0x80 to 0x110000. Each rewinds to the lead byte so the message names it, while a
    // bad continuation byte is reported at its own position.
    if (code < SMALLEST[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        at = start;
        return fail("invalid UTF-8");
    }
    // A valid sequence is copied byte for byte, not re-encoded.
    out.append(text.substr(start, at - start));
    return true;
}

bool JsonReader::read_string(std::string& out) {
    ++at;  // the opening quote
    for (;;) {
        // at_end is tested before peek, so an unclosed string gets its own message rather than the
        // control-character one that a 0 from peek would give.
        if (at_end()) return fail("an unterminated string");
        const unsigned char c = peek();
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\') {
            if (!read_escape(out)) return false;
        } else if (c < 0x20) {
            return fail("a control character in a string");
        } else if (c >= 0x80) {
            if (!read_utf8(out)) return false;
        } else {
            out += static_cast<char>(c);
            ++at;
        }
    }
}

void write_string(const std::string& text, std::string& out) {
    out += '"';
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void write_value(const JsonValue& value, std::string& out) {
    switch (value.kind) {
        case JsonKind::NUL:
            out += "null";
            return;
        case JsonKind::BOOLEAN:
            out += value.boolean ? "true" : "false";
            return;
        case JsonKind::INTEGER:
            out += std::to_string(value.integer);
            return;
        case JsonKind::REAL: {
            if (!std::isfinite(value.real)) {
                out += "null";
                return;
            }
            char text[64];
            std::snprintf(text, sizeof text, "%.4f", value.real);
            const std::string_view written = text;
            // 2.5 prints as "2.5000"; -0.00001 prints as "-0.0000" and is trimmed to "0.0000", so
            // a zero never shows a sign.
            out += written == "-0.0000" ? written.substr(1) : written;
            return;
        }
        case JsonKind::STRING:
            write_string(value.text, out);
            return;
        case JsonKind::ARRAY:
        case JsonKind::OBJECT: {
            const bool object = value.kind == JsonKind::OBJECT;
            out += object ? '{' : '[';
            for (std::size_t k = 0; k < value.items.size(); ++k) {
                // Items follow insertion order, not sorted order; a missing key for an item is
                // written as "".
                if (k > 0) out += ", ";
                if (object) {
                    write_string(k < value.keys.size() ? value.keys[k] : std::string(), out);
                    out += ": ";
                }
                write_value(value.items[k], out);
            }
            out += object ? '}' : ']';
            return;
        }
    }
}

}  // namespace

bool parse_json(std::string_view text, JsonValue& value, std::string& error, JsonNumbers numbers) {
    JsonReader reader{text, numbers, 0, {}};
    // value is cleared first so nothing of an earlier parse survives into this one.
    value = JsonValue{};
    bool ok = reader.read_value(value, 0);
    if (ok) {
        reader.skip_whitespace();
        // One complete value followed by more text, as in "1 2", fails at the '2'.
        if (!reader.at_end()) ok = reader.fail("text after the value");
    }
    if (!ok) {
        // On failure the partial tree is replaced by null; on success `error` is left as the
        // caller had it.
        error = reader.error;
        value = JsonValue{};
    }
    return ok;
}

std::string write_json(const JsonValue& value) {
    std::string out;
    write_value(value, out);
    return out;
}

bool read_line(std::istream& in, std::string& line, std::size_t longest) {
    line.clear();
    // Reads byte by byte from the stream buffer with sbumpc, bypassing formatted input, so leading
    // whitespace is kept.
    std::streambuf* source = in.rdbuf();
    if (source == nullptr) return false;
    bool any = false;
    for (;;) {
        const int c = source->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // eofbit is set by hand because the buffer calls leave the stream state alone. A last
            // line without '\n' still returns true; false comes only when no byte at all was read.
            in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        // Bytes are kept while size <= longest, so at most longest + 1 stay. With longest 4,
        // "abcdefg" keeps "abcde", whose size of 5 shows that the line was too long. A '\r' before
        // the '\n' is kept.
        if (line.size() <= longest) line += static_cast<char>(c);
    }
}
