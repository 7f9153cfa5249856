// The fields that the tools' JSON lines share (tools/hint, tools/cube_hint):
// the position's board and the side concerned, whole numbers in a range,
// flags and words, each read from a line's object with the message a script
// gets when the field is wrong, and the error line that answers a bad line.
#pragma once

#include <initializer_list>
#include <string>

#include "rules/types.hpp"
#include "tools/json_lines.hpp"

// `key` between double quotes, as the messages name a field.
std::string quoted_key(const char* key);

// "line N: what" and the answer {"error": "line N: what"} written on one line.
std::string line_error_text(int line_number, const std::string& what);
std::string line_error_line(int line_number, const std::string& what);

// Reads `line`, the line_number-th of the input, as one JSON value into
// `value`. False, with the line's whole answer in `answer`, when it is blank
// (no answer: empty), longer than MAX_JSON_LINE bytes or not JSON (an error line).
bool read_question_line(const std::string& line, int line_number, JsonValue& value,
                        std::string& answer);

// Whether `object` is a JSON object holding none of `answer_keys` (the keys
// the tool adds to its answer); false with `what` otherwise.
bool check_question_object(const JsonValue& object, std::initializer_list<const char*> answer_keys,
                           std::string& what);

// Reads "board", 28 whole numbers of at most 15 checkers each forming a legal
// position (is_legal_board) of a game that goes on; false with `what` when it
// is missing or not such a position.
bool read_board_field(const JsonValue& object, Board& board, std::string& what);

// Reads "side", "X" or "O"; false with `what` when it is missing or another value.
bool read_side_field(const JsonValue& object, Side& side, std::string& what);

// Reads the whole number `key`, lowest..highest, into `value`; false with
// `what` when it is missing, not a whole number or out of range. The
// optional form leaves `value` as it is when the key is missing.
bool read_whole_field(const JsonValue& object, const char* key, int lowest, int highest, int& value,
                      std::string& what);
bool read_optional_whole_field(const JsonValue& object, const char* key, int lowest, int highest,
                               int& value, std::string& what);

// Reads the optional true or false `key` into `value`, left as it is when the
// key is missing; false with `what` when it is another value.
bool read_optional_flag_field(const JsonValue& object, const char* key, bool& value,
                              std::string& what);

// Reads the optional string `key` into `value` (the index of the word it is
// in `words`), left as it is when the key is missing; false with `what` when
// it is not one of the words.
bool read_optional_word_field(const JsonValue& object, const char* key,
                              std::initializer_list<const char*> words, int& value,
                              std::string& what);
