/*
 * Turns one input line into a checked JSON object and reads the fields shared by the tools. Each
 * reader reports a failure as a short message in `what` and returns false. A caller reads the line
 * with read_question_line, checks its shape with check_question_object, and then calls the field
 * readers it needs. A message becomes the reply through line_error_line, which wraps "line N:
 * what" in a one-key object written on one line.
 */
#include "tools/line_fields.hpp"

#include "rules/board.hpp"

std::string quoted_key(const char* key) {
    return std::string("\"") + key + '"';
}

std::string line_error_text(int line_number, const std::string& what) {
    return "line " + std::to_string(line_number) + ": " + what;
}

std::string line_error_line(int line_number, const std::string& what) {
    JsonValue answer = json_object();
    json_set(answer, "error", json_string(line_error_text(line_number, what)));
    return write_json(answer);
}

bool read_question_line(const std::string& line, int line_number, JsonValue& value,
                        std::string& answer) {
    answer.clear();
    // The length is checked first, so a line that read_line left one byte past the limit is
    // answered even if it is blank or would parse.
    if (line.size() > MAX_JSON_LINE) {
        answer =
            line_error_line(line_number, "longer than " + std::to_string(MAX_JSON_LINE) + " bytes");
        return false;
    }
    // A blank line holds only spaces, tabs or carriage returns, or nothing. It returns false with
    // answer empty, which tells the caller to skip the line without a reply.
    if (line.find_first_not_of(" \t\r") == std::string::npos) return false;
    std::string what;
    if (parse_json(line, value, what)) return true;
    answer = line_error_line(line_number, what);
    return false;
}

bool check_question_object(const JsonValue& object, std::initializer_list<const char*> answer_keys,
                           std::string& what) {
    // The comma expression sets `what` and yields false in one return; the same idiom recurs
    // below.
    if (object.kind != JsonKind::OBJECT) return what = "a line must be a JSON object", false;
    for (const char* key : answer_keys) {
        if (object.find(key) != nullptr)
            return what = quoted_key(key) + " is a key of the answer", false;
    }
    return true;
}

bool read_board_field(const JsonValue& object, Board& board, std::string& what) {
    const JsonValue* field = object.find("board");
    if (field == nullptr) return what = "\"board\" is missing", false;
    // The kind and the count are both checked before any slot is read, so items[slot] below stays
    // in range.
    if (field->kind != JsonKind::ARRAY || field->items.size() != board.size()) {
        return what = "\"board\" must be an array of 28 whole numbers", false;
    }
    for (std::size_t slot = 0; slot < board.size(); ++slot) {
        const JsonValue& count = field->items[slot];
        if (count.kind != JsonKind::INTEGER) {
            return what = "\"board\" must be an array of 28 whole numbers", false;
        }
        // The range is checked in int64 before the narrowing cast, so a huge value cannot wrap
        // into a plausible int16.
        if (count.integer < -CHECKERS_PER_SIDE || count.integer > CHECKERS_PER_SIDE) {
            return what = "\"board\" slot " + std::to_string(slot) + " holds more than 15 checkers",
                   false;
        }
        // board is written slot by slot, so after a later failure it holds a partly or fully
        // filled position, not the caller's original.
        board[slot] = static_cast<std::int16_t>(count.integer);
    }
    if (!is_legal_board(board)) return what = "\"board\" is not a legal position", false;
    if (game_result(board) != 0) return what = "the game on \"board\" is over", false;
    return true;
}

bool read_side_field(const JsonValue& object, Side& side, std::string& what) {
    const JsonValue* field = object.find("side");
    if (field == nullptr) return what = "\"side\" is missing", false;
    // The match is case-sensitive: "x" and "X " are refused.
    if (field->kind != JsonKind::STRING || (field->text != "X" && field->text != "O")) {
        return what = "\"side\" must be \"X\" or \"O\"", false;
    }
    side = field->text == "X" ? SIDE_X : SIDE_O;
    return true;
}

bool read_whole_field(const JsonValue& object, const char* key, int lowest, int highest, int& value,
                      std::string& what) {
    // Presence is checked here and the rest is delegated, so both forms give the same messages for
    // a key that is present.
    if (object.find(key) == nullptr) return what = quoted_key(key) + " is missing", false;
    return read_optional_whole_field(object, key, lowest, highest, value, what);
}

bool read_optional_whole_field(const JsonValue& object, const char* key, int lowest, int highest,
                               int& value, std::string& what) {
    const JsonValue* field = object.find(key);
    if (field == nullptr) return true;
    if (field->kind != JsonKind::INTEGER)
        return what = quoted_key(key) + " must be a whole number", false;
    // The comparison is done in int64 before the cast to int. With lowest 0 and highest 3, a value
    // of 7 gives "must lie in 0..3" after the quoted key.
    if (field->integer < lowest || field->integer > highest) {
        what = quoted_key(key) + " must lie in " + std::to_string(lowest) + ".." +
               std::to_string(highest);
        return false;
    }
    value = static_cast<int>(field->integer);
    return true;
}

bool read_optional_flag_field(const JsonValue& object, const char* key, bool& value,
                              std::string& what) {
    const JsonValue* field = object.find(key);
    if (field == nullptr) return true;
    if (field->kind != JsonKind::BOOLEAN)
        return what = quoted_key(key) + " must be true or false", false;
    value = field->boolean;
    return true;
}

bool read_optional_word_field(const JsonValue& object, const char* key,
                              std::initializer_list<const char*> words, int& value,
                              std::string& what) {
    const JsonValue* field = object.find(key);
    if (field == nullptr) return true;
    int index = 0;
    for (const char* word : words) {
        // A field that is not a string matches no word. value becomes the zero-based position, so
        // "b" among "a", "b", "c" gives 1.
        if (field->kind == JsonKind::STRING && field->text == word) {
            value = index;
            return true;
        }
        ++index;
    }
    what = quoted_key(key) + " must be ";
    index = 0;
    for (const char* word : words) {
        // Words are joined with ", " and with " or " before the last one: three words read "\"a\",
        // \"b\" or \"c\"", and two read "\"a\" or \"b\"".
        if (index > 0) what += index + 1 == static_cast<int>(words.size()) ? " or " : ", ";
        what += quoted_key(word);
        ++index;
    }
    return false;
}
