// The tools' JSON lines: the reader takes exactly the small language it
// promises and refuses the rest with a message that says where; the writer
// gives one canonical line back.
#include "tools/json_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "tests/named_cases.hpp"

namespace {

// The canonical text of `text`, or "refused: <error>".
std::string round_trip(const std::string& text) {
    JsonValue value;
    std::string error;
    if (!parse_json(text, value, error)) return "refused: " + error;
    return write_json(value);
}

struct RoundTripCase {
    const char* name;
    const char* text;
    const char* canonical;
};

class JsonRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(JsonRoundTrip, ReadsTheTextAndWritesItCanonically) {
    // Given a text in the accepted language
    const RoundTripCase& c = GetParam();
    // When it is read and written again
    // Then it comes back in the canonical spelling
    EXPECT_EQ(round_trip(c.text), c.canonical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRoundTrip,
    testing::Values(
        RoundTripCase{"Words", " [true,false , null] ", "[true, false, null]"},
        RoundTripCase{"EmptyContainers", "{\"a\":[],\"b\":{}}", "{\"a\": [], \"b\": {}}"},
        RoundTripCase{"KeysKeepTheirOrder", "{\"z\":1,\"a\":2,\"m\":3}",
                      "{\"z\": 1, \"a\": 2, \"m\": 3}"},
        RoundTripCase{"WhitespaceOfEveryKind", "\t{ \"a\" :\r\n-0 }\n", "{\"a\": 0}"},
        RoundTripCase{"LargestWholeNumbers", "[9223372036854775807,-9223372036854775808]",
                      "[9223372036854775807, -9223372036854775808]"},
        RoundTripCase{"EscapesWrittenBackShort", R"("\"\\\/\b\f\n\r\t")",
                      R"("\"\\/\u0008\u000c\n\r\t")"},
        RoundTripCase{"UnicodeEscapesBecomeUtf8", R"("\u00e9\u20ac\ud83d\ude00")",
                      "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        RoundTripCase{"Utf8KeptAsItIs", "\"\xc3\xa9\xf4\x8f\xbf\xbf\"",
                      "\"\xc3\xa9\xf4\x8f\xbf\xbf\""},
        RoundTripCase{"ControlCharacterFromAnEscape", R"("\u0001")", R"("\u0001")"}),
    case_name);

struct RefusedCase {
    const char* name;
    std::string text;
    const char* error;  // the whole message
};

class JsonRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(JsonRefused, RefusesTheTextAndSaysWhere) {
    // Given a text outside the accepted language
    const RefusedCase& c = GetParam();
    // When it is read
    JsonValue value = json_integer(7);
    std::string error;
    const bool read = parse_json(c.text, value, error);
    // Then it is refused with the message that says what and where, and no value is kept
    EXPECT_FALSE(read);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(value.kind, JsonKind::NUL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRefused,
    testing::Values(
        RefusedCase{"Nothing", "", "bad JSON at byte 1: a value is missing"},
        RefusedCase{"OnlyWhitespace", "  \t", "bad JSON at byte 4: a value is missing"},
        RefusedCase{"Fraction", "[1.5]", "bad JSON at byte 3: numbers must be whole"},
        RefusedCase{"Exponent", "1e3", "bad JSON at byte 2: numbers must be whole"},
        RefusedCase{"LeadingZero", "01", "bad JSON at byte 1: a number with a leading zero"},
        RefusedCase{"PlusSign", "+1", "bad JSON at byte 1: unexpected character"},
        RefusedCase{"LoneMinus", "-", "bad JSON at byte 2: expected a digit"},
        RefusedCase{"BeyondTheLargest", "9223372036854775808",
                    "bad JSON at byte 20: a number out of range"},
        RefusedCase{"BelowTheSmallest", "-9223372036854775809",
                    "bad JSON at byte 21: a number out of range"},
        RefusedCase{"TrailingComma", "[1,]", "bad JSON at byte 4: unexpected character"},
        RefusedCase{"MissingComma", "[1 2]", "bad JSON at byte 4: expected ',' or ']'"},
        RefusedCase{"UnclosedObject", "{\"a\":1", "bad JSON at byte 7: expected ',' or '}'"},
        RefusedCase{"KeyNotAString", "{a:1}", "bad JSON at byte 2: expected a key"},
        RefusedCase{"MissingColon", "{\"a\" 1}", "bad JSON at byte 6: expected ':'"},
        RefusedCase{"DuplicateKey", "{\"a\":1,\"a\":2}", "bad JSON at byte 11: duplicate key"},
        RefusedCase{"TextAfterTheValue", "{} {}", "bad JSON at byte 4: text after the value"},
        RefusedCase{"MisspeltWord", "nul", "bad JSON at byte 1: unknown word"},
        RefusedCase{"SingleQuotes", "'a'", "bad JSON at byte 1: unexpected character"},
        RefusedCase{"UnterminatedString", "\"abc", "bad JSON at byte 5: an unterminated string"},
        RefusedCase{"RawNewlineInAString", "\"a\nb\"",
                    "bad JSON at byte 3: a control character in a string"},
        RefusedCase{"NulByte", std::string("[1,\0]", 5),
                    "bad JSON at byte 4: unexpected character"},
        RefusedCase{"BadEscape", R"("\x")", "bad JSON at byte 3: a bad escape"},
        RefusedCase{"ShortUnicodeEscape", R"("\u12")",
                    "bad JSON at byte 6: expected four hexadecimal digits"},
        RefusedCase{"LoneLowSurrogate", R"("\udc00")", "bad JSON at byte 8: a lone low surrogate"},
        RefusedCase{"HighSurrogateAlone", R"("\ud800x")",
                    "bad JSON at byte 8: a high surrogate without its pair"},
        RefusedCase{"InvalidUtf8Lead", "\"\xff\"", "bad JSON at byte 2: invalid UTF-8"},
        RefusedCase{"TruncatedUtf8", "\"\xc3\"", "bad JSON at byte 3: invalid UTF-8"},
        RefusedCase{"OverlongUtf8", "\"\xe0\x80\xaf\"", "bad JSON at byte 2: invalid UTF-8"},
        RefusedCase{"Utf8Surrogate", "\"\xed\xa0\x80\"", "bad JSON at byte 2: invalid UTF-8"}),
    case_name);

TEST(JsonReader, TakesRealsOnlyWhenAskedAndThenByTheStrictGrammar) {
    // Given numbers with fractions and exponents, well and badly written
    const auto read_real = [](const std::string& text) {
        JsonValue value;
        std::string error;
        if (!parse_json(text, value, error, JsonNumbers::REAL_TOO)) return "refused: " + error;
        return write_json(value);
    };
    // When they are read with reals allowed
    // Then the good ones are reals (written back with four decimals) and whole numbers stay whole
    EXPECT_EQ(read_real("[1.5, -2e3, 0.25E-1, 7, 3E+0]"),
              "[1.5000, -2000.0000, 0.0250, 7, 3.0000]");
    EXPECT_EQ(read_real("1."), "refused: bad JSON at byte 3: expected a digit");
    EXPECT_EQ(read_real(".5"), "refused: bad JSON at byte 1: unexpected character");
    EXPECT_EQ(read_real("1e+"), "refused: bad JSON at byte 4: expected a digit");
    EXPECT_EQ(read_real("01.5"), "refused: bad JSON at byte 1: a number with a leading zero");
    EXPECT_EQ(read_real("1e999"), "refused: bad JSON at byte 6: a number out of range");
    // And without being asked the reader refuses the very same real
    EXPECT_EQ(round_trip("1.5"), "refused: bad JSON at byte 2: numbers must be whole");
}

TEST(JsonReader, AcceptsNestingUpToTheLimitAndRefusesOneLevelMore) {
    // Given arrays nested as deep as allowed, and one level deeper
    const std::string deepest = std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']');
    const std::string too_deep =
        std::string(MAX_JSON_DEPTH + 1, '[') + std::string(MAX_JSON_DEPTH + 1, ']');
    // When each is read
    // Then the first is taken and the second refused where it goes too deep
    EXPECT_EQ(round_trip(deepest), deepest);
    EXPECT_EQ(round_trip(too_deep), "refused: bad JSON at byte " +
                                        std::to_string(MAX_JSON_DEPTH + 1) + ": nested too deeply");
    // And a very deep text is refused without running out of stack
    EXPECT_NE(round_trip(std::string(100000, '[')).find("nested too deeply"), std::string::npos);
}

TEST(JsonValue, FindsAnObjectsKeysOnly) {
    JsonValue object;
    std::string error;
    ASSERT_TRUE(parse_json(R"({"a": 1, "b": [2]})", object, error));
    ASSERT_NE(object.find("b"), nullptr);
    EXPECT_EQ(object.find("b")->items.at(0).integer, 2);
    EXPECT_EQ(object.find("c"), nullptr);
    EXPECT_EQ(object.items[1].find("a"), nullptr);  // an array has no keys
}

TEST(JsonWriter, WritesRealsWithFourDecimalsAndNoNegativeZero) {
    // Given reals of every sort in a built object
    JsonValue object = json_object();
    json_set(object, "round", json_real(0.12345));
    json_set(object, "negative", json_real(-1.5));
    json_set(object, "tiny_negative", json_real(-0.00001));
    json_set(object, "infinite", json_real(std::numeric_limits<double>::infinity()));
    json_set(object, "nan", json_real(std::nan("")));
    JsonValue list = json_array();
    json_push(list, json_string("a\"b"));
    json_push(list, json_null());
    json_set(object, "list", list);
    // When it is written
    // Then each real has four decimals, a rounded zero has no sign and a non-finite real is null
    EXPECT_EQ(write_json(object),
              "{\"round\": 0.1235, \"negative\": -1.5000, \"tiny_negative\": 0.0000, "
              "\"infinite\": null, \"nan\": null, \"list\": [\"a\\\"b\", null]}");
}

TEST(JsonLines, ReadEachLineAndKeepOnlyTheStartOfAnOverLongOne) {
    // Given lines of which one is longer than allowed and the last has no newline
    std::istringstream in("ab\n\n" + std::string(20, 'x') + "\ncd");
    std::string line;
    // When they are read with at most 5 bytes a line
    // Then every line comes in turn, the long one cut to 6 bytes so that it shows as too long
    ASSERT_TRUE(read_line(in, line, 5));
    EXPECT_EQ(line, "ab");
    ASSERT_TRUE(read_line(in, line, 5));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(read_line(in, line, 5));
    EXPECT_EQ(line, "xxxxxx");
    ASSERT_TRUE(read_line(in, line, 5));
    EXPECT_EQ(line, "cd");
    EXPECT_FALSE(read_line(in, line, 5));
    EXPECT_EQ(line, "");
}

}  // namespace
