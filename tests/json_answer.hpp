// Reading the JSON lines that the hint tools answer with, in their tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/json_lines.hpp"

// The answer read back; a failing assertion when it is not one JSON object.
inline JsonValue read_answer(const std::string& answer) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(parse_json(answer, value, error, JsonNumbers::REAL_TOO))
        << error << " in " << answer;
    EXPECT_EQ(value.kind, JsonKind::OBJECT) << answer;
    return value;
}

// The text of field `key` of `answer`, or "(none)".
inline std::string field_text(const JsonValue& answer, const char* key) {
    const JsonValue* field = answer.find(key);
    return field == nullptr ? "(none)" : write_json(*field);
}
