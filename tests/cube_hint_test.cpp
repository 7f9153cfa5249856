// The cube hint tool's answers: the side on roll's cube decision as the
// cube's own functions make it, the same for either colour, nothing to double
// with where the roller may not, and a malformed or impossible line answered
// by one error line without stopping the rest.
#include "tools/cube_hint.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ai/cube.hpp"
#include "rules/board.hpp"
#include "tests/board_builder.hpp"
#include "tests/json_answer.hpp"
#include "tests/named_cases.hpp"
#include "tools/random_positions.hpp"

namespace {

// The slots of `board` as the lines write them.
std::string board_text(const Board& board) {
    JsonValue slots = json_array();
    for (const std::int16_t count : board)
        json_push(slots, json_integer(count));
    return write_json(slots);
}

// A line about `board` with `side` on roll and the cube fields of `cube_fields`
// (written as they are, e.g. "\"cube\": 2, \"owner\": \"O\"").
std::string cube_line(const Board& board, Side side, const std::string& cube_fields = "") {
    std::string line =
        "{\"board\": " + board_text(board) + ", \"side\": \"" + side_letter(side) + "\"";
    if (!cube_fields.empty()) line += ", " + cube_fields;
    return line + "}";
}

// A real as the tool writes it.
std::string real_text(double value) {
    return write_json(json_real(value));
}

// The answer's fields after the line's own, as "key: value" texts.
std::vector<std::string> answer_fields(const JsonValue& answer) {
    std::vector<std::string> fields;
    for (std::size_t k = 0; k < answer.keys.size(); ++k) {
        if (answer.keys[k] == "board" || answer.keys[k] == "side") continue;
        fields.push_back(answer.keys[k] + ": " + write_json(answer.items[k]));
    }
    return fields;
}

const OutcomeWeights& weights() {
    return built_in_outcome_weights();
}

// X far ahead in a race: all home against O's fifteen checkers still in X's
// outfield, a position the roller doubles out at once.
const Board FAR_AHEAD_RACE =
    board_with({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {13, -8}, {9, -7}});

// X's home board closed with an O checker on the bar: X is close to a gammon.
const Board GAMMONISH = board_with({{O_BAR, -1},
                                    {1, 2},
                                    {2, 2},
                                    {3, 2},
                                    {4, 2},
                                    {5, 2},
                                    {6, 2},
                                    {8, 3},
                                    {19, -3},
                                    {20, -3},
                                    {21, -3},
                                    {22, -3},
                                    {24, -2}});

TEST(CubeHint, AnswersWithTheCubesDecisionOnTheRollersOutcomesAtTheLevel) {
    // Given positions from the opening to a race and a gammonish blitz, money
    // and match cube states, at zero and one ply
    struct Ask {
        Board board;
        Side side;
        const char* fields;
        CubeState cube;
        int plies;
    };
    CubeState owned_by_o;
    owned_by_o.value = 2;
    owned_by_o.owner = CubeOwner::O;
    CubeState jacoby;
    jacoby.jacoby = true;
    CubeState match_cube;
    match_cube.match_length = 7;
    match_cube.score[static_cast<int>(SIDE_X)] = 2;
    match_cube.score[static_cast<int>(SIDE_O)] = 5;
    const Ask asks[] = {
        {opening_position(), SIDE_X, "", jacoby, 0},
        {FAR_AHEAD_RACE, SIDE_X, "\"jacoby\": false", CubeState{}, 0},
        {GAMMONISH, SIDE_X, "\"jacoby\": false", CubeState{}, 1},
        {mirror_board(GAMMONISH), SIDE_O, "\"cube\": 2, \"owner\": \"O\", \"jacoby\": false",
         owned_by_o, 0},
        {GAMMONISH, SIDE_X, "\"match_length\": 7, \"score_X\": 2, \"score_O\": 5", match_cube, 0},
    };
    for (const Ask& a : asks) {
        // When the tool answers the line
        const std::string line = cube_line(a.board, a.side, a.fields);
        const JsonValue answer =
            read_answer(cube_hint_line(line, CubeHintContext{weights(), a.plies}, 1));
        // Then every field is the cube's own reading of the position, in order after the
        // line's own keys
        const Outcomes o = roller_outcomes(weights(), a.board, a.side, a.plies);
        const float x = cube_efficiency(a.board);
        const CubeDecision d = decide_cube(o, a.cube, a.side, x);
        const char* actions[] = {"\"no double\"", "\"double\"", "\"too good\""};
        std::vector<std::string> expected = {
            "no_double: " + real_text(d.no_double),
            "double_take: " + real_text(d.double_take),
            "double_pass: " + real_text(d.double_pass),
            std::string("action: ") + actions[static_cast<int>(d.doubler)],
            std::string("response: ") + (d.taker == TakerAction::TAKE ? "\"take\"" : "\"pass\""),
            "take_point: " + real_text(d.take_point),
            "efficiency: " + real_text(x),
            "win: " + real_text(o.p[OUTCOME_WIN]),
            "win_gammon: " + real_text(o.p[OUTCOME_WIN_GAMMON]),
            "win_backgammon: " + real_text(o.p[OUTCOME_WIN_BACKGAMMON]),
            "lose_gammon: " + real_text(o.p[OUTCOME_LOSE_GAMMON]),
            "lose_backgammon: " + real_text(o.p[OUTCOME_LOSE_BACKGAMMON]),
        };
        std::vector<std::string> got = answer_fields(answer);
        got.erase(got.begin(), got.end() - static_cast<std::ptrdiff_t>(expected.size()));
        EXPECT_EQ(got, expected) << line;
    }
}

TEST(CubeHint, TheFarAheadRollerDoublesAndTheTakerPasses) {
    // Given side X far ahead in a race, money, with the cube in the centre
    const CubeHintContext context{weights(), 0};
    const JsonValue answer =
        read_answer(cube_hint_line(cube_line(FAR_AHEAD_RACE, SIDE_X), context, 1));
    // Then X wins nearly always, doubles (or is too good) and O passes; a race has the race's
    // efficiency
    EXPECT_GT(answer.find("win")->real, 0.9);
    EXPECT_NE(field_text(answer, "action"), "\"no double\"");
    EXPECT_EQ(field_text(answer, "response"), "\"pass\"");
    EXPECT_EQ(field_text(answer, "efficiency"), real_text(RACE_CUBE_EFFICIENCY));
}

TEST(CubeHint, GivesTheSameAnswerForEitherColour) {
    // Given positions of real games and cube states, each asked as it is and with the
    // colours swapped: the board mirrored, the other side on roll, owner and score swapped
    const std::vector<Board> positions = random_reachable_positions(40, 17);
    const std::pair<const char*, const char*> states[] = {
        {"", ""},
        {"\"cube\": 4, \"owner\": \"X\"", "\"cube\": 4, \"owner\": \"O\""},
        {"\"cube\": 2, \"owner\": \"O\"", "\"cube\": 2, \"owner\": \"X\""},
        {"\"match_length\": 5, \"score_X\": 3, \"score_O\": 1",
         "\"match_length\": 5, \"score_X\": 1, \"score_O\": 3"},
        {"\"match_length\": 5, \"score_X\": 4, \"score_O\": 2, \"crawford\": true",
         "\"match_length\": 5, \"score_X\": 2, \"score_O\": 4, \"crawford\": true"},
        {"\"match_length\": 9, \"score_X\": 8, \"score_O\": 6, \"cube\": 2, \"owner\": \"O\"",
         "\"match_length\": 9, \"score_X\": 6, \"score_O\": 8, \"cube\": 2, \"owner\": \"X\""},
    };
    const CubeHintContext context{weights(), 0};
    int compared = 0;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const Board& board = positions[p];
        if (game_result(board) != 0) continue;
        const auto& [as_x, as_o] = states[p % std::size(states)];
        // When the tool answers both
        const JsonValue x = read_answer(cube_hint_line(cube_line(board, SIDE_X, as_x), context, 1));
        const JsonValue o =
            read_answer(cube_hint_line(cube_line(mirror_board(board), SIDE_O, as_o), context, 1));
        // Then the answers are the same
        const auto decision = [](const JsonValue& answer) {
            std::vector<std::string> fields = answer_fields(answer);
            fields.erase(fields.begin(),
                         std::find_if(fields.begin(), fields.end(), [](const std::string& field) {
                             return field.starts_with("no_double");
                         }));
            return fields;
        };
        ASSERT_EQ(decision(x).size(), 12u) << write_json(x);
        EXPECT_EQ(decision(x), decision(o)) << "position " << p << ", " << as_x;
        ++compared;
    }
    EXPECT_GT(compared, 30);
}

TEST(CubeHint, ARollerWhoMayNotDoubleKeepsOnlyItsEquityWithoutDoubling) {
    // Given side X on roll with the cube O's, and in the Crawford game
    const CubeHintContext context{weights(), 0};
    for (const char* fields :
         {"\"cube\": 2, \"owner\": \"O\"",
          "\"match_length\": 3, \"score_X\": 0, \"score_O\": 2, \"crawford\": true"}) {
        // When the tool answers even the far-ahead race
        const JsonValue answer =
            read_answer(cube_hint_line(cube_line(FAR_AHEAD_RACE, SIDE_X, fields), context, 1));
        // Then there is nothing to double with: no action, no double's equities nor response
        EXPECT_EQ(field_text(answer, "action"), "\"no double\"") << fields;
        for (const char* key : {"double_take", "double_pass", "response", "take_point"})
            EXPECT_EQ(field_text(answer, key), "null") << key << " with " << fields;
        EXPECT_NE(answer.find("no_double")->kind, JsonKind::NUL);
        EXPECT_GT(answer.find("win")->real, 0.9);
    }
}

TEST(CubeHint, LeavesOutFieldsAsTheirDefaultsAndKeepsTheLinesOwnKeys) {
    // Given a line with its board and side alone and the same line with every default
    // spelled out and a key of the script's own
    const CubeHintContext context{weights(), 0};
    const std::string bare = cube_line(GAMMONISH, SIDE_X);
    const std::string spelled =
        cube_line(GAMMONISH, SIDE_X,
                  "\"id\": 7, \"cube\": 1, \"owner\": \"centre\", \"match_length\": 0, "
                  "\"score_X\": 0, \"score_O\": 0, \"crawford\": false, \"jacoby\": true");
    // When the tool answers both
    const std::string bare_answer = cube_hint_line(bare, context, 1);
    const std::string spelled_answer = cube_hint_line(spelled, context, 2);
    // Then the answers add the same fields, each after the line as it was written
    ASSERT_EQ(bare_answer.substr(0, bare.size() - 1), bare.substr(0, bare.size() - 1));
    ASSERT_EQ(spelled_answer.substr(0, spelled.size() - 1), spelled.substr(0, spelled.size() - 1));
    EXPECT_EQ(bare_answer.substr(bare.size() - 1), spelled_answer.substr(spelled.size() - 1));
    // And the Jacoby rule, a money rule, leaves a match's answer as it is
    const std::string in_match = "\"match_length\": 5, \"score_X\": 1, \"score_O\": 2";
    const std::string with =
        cube_hint_line(cube_line(GAMMONISH, SIDE_X, in_match + ", \"jacoby\": true"), context, 1);
    const std::string without =
        cube_hint_line(cube_line(GAMMONISH, SIDE_X, in_match + ", \"jacoby\": false"), context, 1);
    EXPECT_EQ(with.substr(with.find("\"no_double\"")),
              without.substr(without.find("\"no_double\"")));
}

struct MalformedCase {
    const char* name;
    std::string fields;  // after board and side; or the whole line when `whole`
    std::string what;    // the error after "line N: "
    bool whole = false;
};

class CubeHintMalformed : public testing::TestWithParam<MalformedCase> {};

const std::string OPENING = board_text(opening_position());

INSTANTIATE_TEST_SUITE_P(
    Cases, CubeHintMalformed,
    testing::Values(
        MalformedCase{"NotJson", "hello", "bad JSON at byte 1: unexpected character", true},
        MalformedCase{"NotAnObject", "[1, 2]", "a line must be a JSON object", true},
        MalformedCase{"TooLong", "{\"x\": \"" + std::string(MAX_JSON_LINE, 'a') + "\"}",
                      "longer than 65536 bytes", true},
        MalformedCase{"BoardMissing", "{\"side\": \"X\"}", "\"board\" is missing", true},
        MalformedCase{"SideMissing", "{\"board\": " + OPENING + "}", "\"side\" is missing", true},
        MalformedCase{"IllegalBoard",
                      "{\"board\": [0, -2, 0, 0, 0, 0, 5, 0, 3, 0, 0, 0, -5, 5, 0, 0, 0, -3, 0, "
                      "-5, 0, 0, 0, 0, 2, 0, 0, 1], \"side\": \"X\"}",
                      "\"board\" is not a legal position", true},
        MalformedCase{"FinishedGame",
                      "{\"board\": [0, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -5, 0, 0, 0, 0, -3, 0, "
                      "-5, 0, 0, 0, 0, 0, 0, 15, 0], \"side\": \"O\"}",
                      "the game on \"board\" is over", true},
        MalformedCase{"CubeOfThree", "\"cube\": 3, \"owner\": \"X\"",
                      "\"cube\" must be 1, 2, 4, 8, 16, 32 or 64"},
        MalformedCase{"CubeOfZero", "\"cube\": 0", "\"cube\" must be 1, 2, 4, 8, 16, 32 or 64"},
        MalformedCase{"CubeBeyond64", "\"cube\": 128, \"owner\": \"O\"",
                      "\"cube\" must be 1, 2, 4, 8, 16, 32 or 64"},
        MalformedCase{"CubeAsAString", "\"cube\": \"2\"",
                      "\"cube\" must be 1, 2, 4, 8, 16, 32 or 64"},
        MalformedCase{"OwnerUnknown", "\"owner\": \"middle\"",
                      "\"owner\" must be \"centre\", \"X\" or \"O\""},
        MalformedCase{"DoubledCubeInTheCentre", "\"cube\": 2",
                      "a cube in the \"centre\" is 1: a doubled cube has an \"owner\""},
        MalformedCase{"OwnedCubeOfOne", "\"owner\": \"X\"",
                      "a cube of 1 lies in the \"centre\": nobody owns it before a double"},
        MalformedCase{"MatchTooLong", "\"match_length\": 26", "\"match_length\" must lie in 0..25"},
        MalformedCase{"NegativeScore", "\"match_length\": 5, \"score_O\": -1",
                      "\"score_O\" must lie in 0..25"},
        MalformedCase{"ScoreAtTheLength", "\"match_length\": 5, \"score_X\": 5",
                      "\"score_X\" must be below \"match_length\""},
        MalformedCase{"ScoreInAMoneyGame", "\"score_O\": 1",
                      "\"score_O\" belongs to a match: it must be 0 when \"match_length\" is 0"},
        MalformedCase{"CrawfordInAMoneyGame", "\"crawford\": true",
                      "\"crawford\" belongs to a match: it must be false when \"match_length\" "
                      "is 0"},
        MalformedCase{"CrawfordWithNeitherSideAPointAway",
                      "\"match_length\": 5, \"score_X\": 3, \"score_O\": 2, \"crawford\": true",
                      "\"crawford\" needs one side, and only one, a point from winning the match"},
        MalformedCase{"CrawfordWithBothSidesAPointAway",
                      "\"match_length\": 5, \"score_X\": 4, \"score_O\": 4, \"crawford\": true",
                      "\"crawford\" needs one side, and only one, a point from winning the match"},
        MalformedCase{"CrawfordWithADoubledCube",
                      "\"match_length\": 5, \"score_X\": 4, \"crawford\": true, \"cube\": 2, "
                      "\"owner\": \"O\"",
                      "nobody doubles in the Crawford game: \"cube\" is 1"},
        MalformedCase{"JacobyAsANumber", "\"jacoby\": 1", "\"jacoby\" must be true or false"},
        MalformedCase{"AnAnswersKey", "\"action\": \"double\"",
                      "\"action\" is a key of the answer"}),
    case_name);

TEST_P(CubeHintMalformed, GetsOneErrorLineAndTheNextLinesAreStillAnswered) {
    // Given a good line, the malformed one, a blank line and a good line again
    const MalformedCase& c = GetParam();
    const std::string good = cube_line(opening_position(), SIDE_X);
    const std::string bad = c.whole ? c.fields : cube_line(opening_position(), SIDE_X, c.fields);
    std::istringstream in(good + "\n" + bad + "\n \t\r\n" + good + "\r\n");
    // When the tool reads them
    std::ostringstream out;
    run_cube_hints(in, out, CubeHintContext{weights(), 0});
    // Then the malformed line gets exactly one error line that names it and what is wrong,
    // the blank line none, and both good lines their answers
    std::istringstream answers(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(answers, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << out.str().substr(0, 2000);
    JsonValue error = json_object();
    json_set(error, "error", json_string("line 2: " + c.what));
    EXPECT_EQ(lines[1], write_json(error));
    EXPECT_NE(lines[0].find("\"action\": "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[2], lines[0]);
}

TEST(CubeHint, NeverBreaksOnMutatedLines) {
    // Given good lines with a match's cube state whose bytes are changed, dropped or cut off,
    // mostly digits, so that many changed lines are still questions
    std::mt19937 rng(9);
    const std::string good =
        cube_line(GAMMONISH, SIDE_O,
                  "\"cube\": 2, \"owner\": \"O\", \"match_length\": 7, \"score_X\": 5, "
                  "\"score_O\": 6, \"crawford\": false, \"jacoby\": true");
    const CubeHintContext context{weights(), 0};
    int answered = 0;
    for (int round = 0; round < 600; ++round) {
        std::string line = good;
        for (int changes = 1 + static_cast<int>(rng() % 3); changes > 0 && !line.empty();
             --changes) {
            const std::size_t at = rng() % line.size();
            switch (rng() % 5) {
                case 0:
                    line[at] = static_cast<char>(rng() % 256);
                    break;
                case 1:
                    line.erase(at, 1 + rng() % 8);
                    break;
                default:
                    if (line[at] >= '0' && line[at] <= '9')
                        line[at] = static_cast<char>('0' + rng() % 10);
            }
        }
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        // When the tool answers each
        const std::string answer = cube_hint_line(line, context, round + 1);
        // Then the answer is one JSON object on one line that answers or names the error
        if (answer.empty()) continue;
        ASSERT_EQ(answer.find('\n'), std::string::npos);
        const JsonValue read = read_answer(answer);
        EXPECT_TRUE(read.find("action") != nullptr || read.find("error") != nullptr) << answer;
        if (read.find("action") != nullptr) ++answered;
    }
    EXPECT_GT(answered, 50);
}

}  // namespace
