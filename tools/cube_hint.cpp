/*
 * Answers cube questions given one JSON object per line. Each line is parsed into an object, its
 * fields are read into a CubeRequest and checked, and the answer fields are added to that same
 * object, which is written back as one line. The position is valued by roller_outcomes at the
 * context's plies, and decide_cube turns that value into the cube decision. Fields that only make
 * sense when the side may double are written as null otherwise. run_cube_hints numbers lines from
 * 1 and flushes after each answer.
 */
#include "tools/cube_hint.hpp"

#include <utility>

#include "ai/cube.hpp"
#include "ai/match_equity.hpp"
#include "tools/json_lines.hpp"
#include "tools/line_fields.hpp"

namespace {

// One line's question, checked.
struct CubeRequest {
    Board board{};
    Side side = SIDE_X;
    // Keeps CubeState's defaults for every optional field the line leaves out.
    CubeState cube;
};

// The words of "owner", in the order of their indices.
constexpr int OWNER_CENTRE = 0;
// Index 2, "O", has no constant: any index other than these two becomes CubeOwner::O when the
// owner is mapped.
constexpr int OWNER_X = 1;

// Tries the powers of two up to MAX_CUBE. For 3, the loop tests 1 and 2, then stops at 4 without a
// match.
bool is_cube_value(std::int64_t value) {
    for (int power = 1; power <= MAX_CUBE; power *= 2)
        if (value == power) return true;
    return false;
}

// A missing "cube" field succeeds and leaves `value` untouched. A field of any kind other than
// INTEGER fails.
bool read_cube_value(const JsonValue& object, int& value, std::string& what) {
    const JsonValue* field = object.find("cube");
    if (field == nullptr) return true;
    if (field->kind != JsonKind::INTEGER || !is_cube_value(field->integer)) {
        // The comma expression stores the message and then yields false, so one statement both
        // reports the error and returns.
        return what = "\"cube\" must be 1, 2, 4, 8, 16, 32 or 64", false;
    }
    value = static_cast<int>(field->integer);
    return true;
}

// Whether the cube's value, owner and the score fit together, as a game can
// reach them; false with `what` otherwise.
bool check_cube_state(const CubeState& cube, std::string& what) {
    // The value and the owner must agree both ways: a cube in the centre is 1, and a doubled cube
    // has an owner.
    if (cube.owner == CubeOwner::CENTRE && cube.value != 1) {
        return what = "a cube in the \"centre\" is 1: a doubled cube has an \"owner\"", false;
    }
    if (cube.owner != CubeOwner::CENTRE && cube.value == 1) {
        return what = "a cube of 1 lies in the \"centre\": nobody owns it before a double", false;
    }
    const char* score_keys[2] = {"score_O", "score_X"};  // by int(Side)
    // A match length of 0 is a money game, so both scores must be 0 and "crawford" must be false.
    if (cube.match_length == 0) {
        for (int side = 0; side < 2; ++side) {
            if (cube.score[side] != 0) {
                return what = quoted_key(score_keys[side]) +
                              " belongs to a match: it must be 0 when \"match_length\" is 0",
                       false;
            }
        }
        if (cube.crawford) {
            return what =
                       "\"crawford\" belongs to a match: it must be false when "
                       "\"match_length\" is 0",
                   false;
        }
        return true;
    }
    for (int side = 0; side < 2; ++side) {
        if (cube.score[side] >= cube.match_length) {
            return what = quoted_key(score_keys[side]) + " must be below \"match_length\"", false;
        }
    }
    if (!cube.crawford) return true;
    // With match_length 5, scores 4 and 2 pass because exactly one side is 4. Scores 4 and 4, or 2
    // and 3, make both comparisons equal and fail.
    const int one_away = cube.match_length - 1;
    if ((cube.score[0] == one_away) == (cube.score[1] == one_away)) {
        return what = "\"crawford\" needs one side, and only one, a point from winning the match",
               false;
    }
    if (cube.value != 1) return what = "nobody doubles in the Crawford game: \"cube\" is 1", false;
    return true;
}

bool read_cube_request(const JsonValue& object, CubeRequest& request, std::string& what) {
    CubeState& cube = request.cube;
    // The owner starts as centre and jacoby as true, so a line without these fields keeps them.
    int owner = OWNER_CENTRE;
    bool jacoby = true;
    // The reads are chained with &&, so the first failure stops the rest and its message stays in
    // `what`.
    const bool read =
        check_question_object(object,
                              {"no_double", "double_take", "double_pass", "action", "response",
                               "take_point", "efficiency", "win", "win_gammon", "win_backgammon",
                               "lose_gammon", "lose_backgammon", "error"},
                              what) &&
        read_board_field(object, request.board, what) &&
        read_side_field(object, request.side, what) && read_cube_value(object, cube.value, what) &&
        read_optional_word_field(object, "owner", {"centre", "X", "O"}, owner, what) &&
        read_optional_whole_field(object, "match_length", 0, MATCH_MAX_LENGTH, cube.match_length,
                                  what) &&
        read_optional_whole_field(object, "score_X", 0, MATCH_MAX_LENGTH,
                                  cube.score[static_cast<int>(SIDE_X)], what) &&
        read_optional_whole_field(object, "score_O", 0, MATCH_MAX_LENGTH,
                                  cube.score[static_cast<int>(SIDE_O)], what) &&
        read_optional_flag_field(object, "crawford", cube.crawford, what) &&
        read_optional_flag_field(object, "jacoby", jacoby, what);
    if (!read) return false;
    cube.owner = owner == OWNER_CENTRE ? CubeOwner::CENTRE
                 : owner == OWNER_X    ? CubeOwner::X
                                       : CubeOwner::O;
    // The Jacoby rule is a rule of money games; a match never counts gammons single.
    cube.jacoby = jacoby && cube.match_length == 0;
    // The check runs only after the owner and jacoby are set, because it tests the owner against
    // the value.
    return check_cube_state(cube, what);
}

// NO_DOUBLE breaks out of the switch to reach the final return, so every path yields a word.
const char* doubler_word(DoublerAction action) {
    switch (action) {
        case DoublerAction::DOUBLE:
            return "double";
        case DoublerAction::TOO_GOOD:
            return "too good";
        case DoublerAction::NO_DOUBLE:
            break;
    }
    return "no double";
}

// The answer to a well-formed `request`, added to its line's `answer`.
std::string answer_cube_request(const CubeRequest& request, const CubeHintContext& context,
                                JsonValue& answer) {
    // The same board's efficiency is both passed to decide_cube and reported in the answer.
    const Outcomes outcomes =
        roller_outcomes(context.weights, request.board, request.side, context.plies);
    const float efficiency = cube_efficiency(request.board);
    const CubeDecision decision = decide_cube(outcomes, request.cube, request.side, efficiency);
    // When the side may not double, the action is "no double" whatever the decision says, and the
    // take, pass and take-point fields are null.
    const bool may = may_double(request.cube, request.side);
    const auto if_may = [&](JsonValue value) { return may ? std::move(value) : json_null(); };
    json_set(answer, "no_double", json_real(decision.no_double));
    json_set(answer, "double_take", if_may(json_real(decision.double_take)));
    json_set(answer, "double_pass", if_may(json_real(decision.double_pass)));
    json_set(answer, "action", json_string(may ? doubler_word(decision.doubler) : "no double"));
    json_set(answer, "response",
             if_may(json_string(decision.taker == TakerAction::TAKE ? "take" : "pass")));
    json_set(answer, "take_point", if_may(json_real(decision.take_point)));
    json_set(answer, "efficiency", json_real(efficiency));
    constexpr const char* OUTCOME_KEYS[OUTCOME_OUTPUTS] = {"win", "win_gammon", "win_backgammon",
                                                           "lose_gammon", "lose_backgammon"};
    // outcomes.p is read in the order of OUTCOME_KEYS, one value per key.
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
        json_set(answer, OUTCOME_KEYS[k], json_real(outcomes.p[k]));
    return write_json(answer);
}

}  // namespace

// A parse failure returns the reader's message as it stands, while a field error is wrapped with
// the line number. The parsed object becomes the reply, so the question's fields are kept.
std::string cube_hint_line(const std::string& line, const CubeHintContext& context,
                           int line_number) {
    JsonValue answer;
    std::string what;
    if (!read_question_line(line, line_number, answer, what)) return what;
    CubeRequest request;
    if (!read_cube_request(answer, request, what)) return line_error_line(line_number, what);
    return answer_cube_request(request, context, answer);
}

void run_cube_hints(std::istream& in, std::ostream& out, const CubeHintContext& context) {
    std::string line;
    // Reading stops at the first line read_line refuses, with MAX_JSON_LINE as its limit.
    for (int line_number = 1; read_line(in, line, MAX_JSON_LINE); ++line_number) {
        const std::string answer = cube_hint_line(line, context, line_number);
        // An empty answer writes nothing. The flush sends each reply at once to a caller that
        // waits for it line by line.
        if (!answer.empty()) out << answer << '\n' << std::flush;
    }
}
