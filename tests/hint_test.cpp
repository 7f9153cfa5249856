// The hint tool's answers: the computer's choice is the game's own at every
// level, the best Moves are ranked as the coach ranks them, a given Move gets
// the coach's verdict, and a malformed line gets one error line without
// stopping the rest.
#include "tools/hint.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ai/choose.hpp"
#include "ai/levels.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"
#include "tests/json_answer.hpp"
#include "tests/named_cases.hpp"
#include "tools/random_positions.hpp"

namespace {

// The question about `board` as a line of the tool.
std::string position_line(const Board& board, Side side, int die1, int die2, int level,
                          const std::string& move = "") {
    JsonValue slots = json_array();
    for (const std::int16_t count : board)
        json_push(slots, json_integer(count));
    JsonValue line = json_object();
    json_set(line, "board", slots);
    json_set(line, "side", json_string(side == SIDE_X ? "X" : "O"));
    json_set(line, "die1", json_integer(die1));
    json_set(line, "die2", json_integer(die2));
    json_set(line, "level", json_integer(level));
    std::string text = write_json(line);
    if (!move.empty()) text.insert(text.size() - 1, ", \"move\": " + move);
    return text;
}

// The steps of `move` as the tool writes them.
std::string steps_text(const MoveValue* move) {
    std::string text = "[";
    for (const MoveValue* step = move; step[0] != MOVE_END; step += 2) {
        if (step != move) text += ", ";
        text += '[';
        text += std::to_string(step[0]);
        text += ", ";
        text += std::to_string(step[1]);
        text += ']';
    }
    return text + "]";
}

// The rolls each real position is asked about, in turn.
// How many positions of real games the deeper levels are asked about (each
// for both sides), fewer at level 2, which takes longest.
constexpr int POSITIONS_LEVEL1 = 24;
constexpr int POSITIONS_LEVEL2 = 10;

constexpr int ROLLS_ASKED[][2] = {{3, 1}, {6, 6}, {5, 2}, {4, 4}, {6, 1}, {2, 2}, {5, 3}};

class Hint : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        context = std::make_unique<HintContext>(make_hint_context(HINT_LISTED));
        ASSERT_NE(context->network, nullptr);
    }
    static void TearDownTestSuite() { context.reset(); }

    static std::string ask(const std::string& line, int line_number = 1) {
        return hint_line(line, *context, line_number);
    }

    static std::unique_ptr<HintContext> context;
    std::unique_ptr<MoveList> moves = std::make_unique<MoveList>();
    std::unique_ptr<LookaheadScratch> scratch = std::make_unique<LookaheadScratch>();
};

std::unique_ptr<HintContext> Hint::context;

TEST_F(Hint, ChoosesAsTheGameDoesAtEveryLevelOnPositionsOfRealGames) {
    // Given positions that real games reach, both sides to move and several rolls,
    // fewer at the deeper levels, which take longer
    const int positions_at_level[] = {60, POSITIONS_LEVEL1, POSITIONS_LEVEL2};
    const std::vector<Board> positions = random_reachable_positions(60, 23);
    Network& network = *context->network;
    int compared = 0;
    for (int level = LOWEST_LEVEL; level <= HIGHEST_LEVEL; ++level) {
        for (int p = 0; p < positions_at_level[level]; ++p) {
            const Board& board = positions[static_cast<std::size_t>(p)];
            for (const Side side : {SIDE_X, SIDE_O}) {
                const int* roll = ROLLS_ASKED[(p + (side == SIDE_O ? 3 : 0)) % 7];
                // When the tool is asked for the computer's choice
                const JsonValue answer =
                    read_answer(ask(position_line(board, side, roll[0], roll[1], level)));
                // Then it is the Move that the game's chooser picks at that level
                const int count = generate_moves(board, roll[0], roll[1], side, *moves);
                if (count == 0) {
                    EXPECT_EQ(field_text(answer, "choice"), "null");
                    EXPECT_EQ(field_text(answer, "best"), "[]");
                    continue;
                }
                const MoveValue* expected =
                    level == 0
                        ? choose_move(board, count,
                                      std::span<const MoveValue>(moves->values, MOVE_LIST_CAPACITY),
                                      &network, 0)
                        : choose_move_at_level(board, *moves, network, level, *scratch);
                EXPECT_EQ(field_text(answer, "choice"), steps_text(expected))
                    << "level " << level << ", position " << p << ", side " << side_letter(side);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 120);
}

TEST_F(Hint, ListsTheChoiceFirstUnlessTheBestWasOneTheChooserDidNotSearch) {
    // Given positions of real games, both sides and several rolls, at the levels that look
    // ahead: stretches of the games that hold a few decisions where the chooser and the
    // ranking differ (about one in a hundred does: 13 of 1,332 over the first 600 positions
    // at level 1 and 100 at level 2; positions 29 at both levels, 20 and 32 at level 2)
    struct Stretch {
        int level, first, end;
    };
    constexpr Stretch STRETCHES[] = {{1, 0, 32}, {2, 18, 34}};
    const std::vector<Board> positions = random_reachable_positions(34, 41);
    Network& network = *context->network;
    int asked = 0, differ = 0;
    for (const auto [level, first_position, end] : STRETCHES) {
        for (int p = first_position; p < end; ++p) {
            const Board& board = positions[static_cast<std::size_t>(p)];
            for (const Side side : {SIDE_X, SIDE_O}) {
                const int* roll = ROLLS_ASKED[(p + (side == SIDE_O ? 3 : 0)) % 7];
                const int count = generate_moves(board, roll[0], roll[1], side, *moves);
                if (count == 0) continue;
                // When the tool answers
                const JsonValue answer =
                    read_answer(ask(position_line(board, side, roll[0], roll[1], level)));
                const JsonValue* best = answer.find("best");
                ASSERT_NE(best, nullptr);
                ASSERT_FALSE(best->items.empty());
                const std::string first = write_json(*best->items[0].find("move"));
                ++asked;
                if (first == field_text(answer, "choice")) continue;
                ++differ;
                // Then, where the first listed Move is not the choice, the chooser never
                // searched it: its pruning (within a margin of the best at zero ply) left it out
                LookaheadChoice searched[MAX_KEPT];
                const int searched_count =
                    with_level_evaluator(level, network, [&](auto& evaluator) {
                        Lookahead<std::remove_reference_t<decltype(evaluator)>> lookahead{
                            evaluator, *scratch, LEVEL_SETTINGS[level]};
                        return lookahead_rank(lookahead, board, *moves, 0,
                                              LEVEL_SETTINGS[level].top, searched);
                    });
                for (int j = 0; j < searched_count; ++j) {
                    EXPECT_NE(steps_text((*moves)[searched[j].index]), first)
                        << "level " << level << ", position " << p;
                }
            }
        }
    }
    // And most often the first listed Move is the choice, but the stretches do hold the others
    EXPECT_GT(differ, 0);
    EXPECT_LT(differ * 10, asked);
}

// A good line about the opening position (side X, 3:1, level 0) with the
// fields of `changed` replaced, or left out where the new text is empty, and
// `added` written at the end.
std::string opening_line_with(std::initializer_list<std::pair<const char*, std::string>> changed,
                              const std::string& added = "") {
    const std::pair<const char*, std::string> fields[] = {
        {"board",
         "[0, -2, 0, 0, 0, 0, 5, 0, 3, 0, 0, 0, -5, 5, 0, 0, 0, -3, 0, -5, 0, 0, 0, 0, 2, "
         "0, 0, 0]"},
        {"side", "\"X\""},
        {"die1", "3"},
        {"die2", "1"},
        {"level", "0"},
    };
    std::string line = "{";
    for (const auto& [key, text] : fields) {
        std::string value = text;
        for (const auto& [changed_key, changed_text] : changed) {
            if (std::string(changed_key) == key) value = changed_text;
        }
        if (value.empty()) continue;
        if (line.size() > 1) line += ", ";
        line += std::string("\"") + key + "\": " + value;
    }
    if (!added.empty()) line += (line.size() > 1 ? ", " : "") + added;
    return line + "}";
}

TEST_F(Hint, GivesTheBestMoveNothingAndAWorseOneTheDifferenceOfTheValues) {
    // Given the opening position with 6:5 for side O at level 1, and the best Moves listed
    const Board board = opening_position();
    const JsonValue listing = read_answer(ask(position_line(board, SIDE_O, 6, 5, 1)));
    const JsonValue& best = *listing.find("best");
    ASSERT_EQ(best.items.size(), static_cast<std::size_t>(HINT_LISTED));
    const auto value_of = [](const JsonValue& verdict_or_entry, const char* key) {
        return verdict_or_entry.find(key)->real;
    };
    const auto verdict_on = [&](const std::string& move) {
        const JsonValue answer = read_answer(ask(position_line(board, SIDE_O, 6, 5, 1, move)));
        EXPECT_EQ(answer.find("error"), nullptr) << write_json(answer);
        return answer.find("verdict") == nullptr ? json_object() : *answer.find("verdict");
    };
    const std::string best_move = write_json(*best.items[0].find("move"));

    // When the best Move is given, also with its steps in another order
    // Then it gives nothing away and its value is the best one's
    for (const std::string& move : {best_move, std::string("[[7, 12], [1, 7]]")}) {
        const JsonValue verdict = verdict_on(move);
        EXPECT_EQ(field_text(verdict, "given_away"), "0.0000") << move;
        EXPECT_EQ(field_text(verdict, "best"), best_move);
        EXPECT_EQ(value_of(verdict, "value"), value_of(best.items[0], "value"));
    }
    ASSERT_EQ(best_move, "[[1, 7], [7, 12]]");  // the second spelling above is this Move

    // When a listed worse Move is given
    const JsonValue third = verdict_on(write_json(*best.items[2].find("move")));
    // Then it gives away the difference of the listed values (each rounded to 4 decimals)
    EXPECT_EQ(value_of(third, "value"), value_of(best.items[2], "value"));
    EXPECT_GT(value_of(third, "given_away"), 0.0);
    EXPECT_NEAR(value_of(third, "given_away"),
                value_of(best.items[0], "value") - value_of(best.items[2], "value"), 1.5e-4);

    // When a Move that is not listed is given
    const std::string unlisted = "[[12, 18], [18, 23]]";
    for (const JsonValue& entry : best.items)
        ASSERT_NE(write_json(*entry.find("move")), unlisted);
    const JsonValue poor = verdict_on(unlisted);
    // Then it gives away the difference between the best value and its own
    EXPECT_GT(value_of(poor, "given_away"), 0.0);
    EXPECT_NEAR(value_of(poor, "given_away"),
                value_of(best.items[0], "value") - value_of(poor, "value"), 1.5e-4);
}

TEST_F(Hint, KnowsABearOffWrittenToTheEdgeAndValuesAWinAsItsPoints) {
    // Given side X with one checker left on point 2 and side O with one on point 23
    const Board board = board_with({{2, 1}, {X_OFF, 14}, {23, -1}, {O_OFF, -14}});
    struct Ask {
        Side side;
        const char* move;
        const char* points;
    };
    // When each side bears its last checker off with 6:5, written to the edge of the board
    for (const Ask& a : {Ask{SIDE_X, "[[2, 0]]", "1.0000"}, Ask{SIDE_O, "[[23, 25]]", "1.0000"}}) {
        const JsonValue answer = read_answer(ask(position_line(board, a.side, 6, 5, 2, a.move)));
        // Then the Move is known, gives nothing away and is worth a single game's point
        ASSERT_NE(answer.find("verdict"), nullptr) << write_json(answer);
        EXPECT_EQ(field_text(*answer.find("verdict"), "given_away"), "0.0000");
        EXPECT_EQ(field_text(*answer.find("verdict"), "value"), a.points);
    }
}

TEST_F(Hint, AnswersARollWithoutALegalMoveWithNoChoiceAndOnlyTheEmptyMove) {
    // Given side X on the bar against side O's closed home board
    const Board board = board_with({{X_BAR, 1},
                                    {13, 14},
                                    {19, -2},
                                    {20, -2},
                                    {21, -2},
                                    {22, -2},
                                    {23, -2},
                                    {24, -2},
                                    {1, -3}});
    // When the tool is asked with the empty Move and with an entering step
    const JsonValue nothing = read_answer(ask(position_line(board, SIDE_X, 4, 2, 1, "[]")));
    const JsonValue entering =
        read_answer(ask(position_line(board, SIDE_X, 4, 2, 1, "[[25, 21]]")));
    // Then there is no choice and no best Move; the empty Move gives nothing away and the
    // entering step is refused in the verdict's place
    EXPECT_EQ(field_text(nothing, "choice"), "null");
    EXPECT_EQ(field_text(nothing, "best"), "[]");
    ASSERT_NE(nothing.find("verdict"), nullptr);
    EXPECT_EQ(field_text(*nothing.find("verdict"), "given_away"), "0.0000");
    EXPECT_EQ(field_text(*nothing.find("verdict"), "best"), "[]");
    EXPECT_EQ(field_text(entering, "error"), "\"line 1: no Move is legal for this roll\"");
    EXPECT_EQ(entering.find("verdict"), nullptr);
}

TEST_F(Hint, KeepsTheLinesKeysInOrderAndAddsItsOwnAfterThem) {
    // Given a line with a key of the script's own and an illegal Move
    const std::string line = opening_line_with({}, "\"id\": \"q7\", \"move\": [[24, 20]]");
    // When the tool answers it
    const std::string answer = ask(line, 4);
    // Then the answer starts with the line as it was written and the verdict is an error
    ASSERT_EQ(answer.substr(0, line.size() - 1), line.substr(0, line.size() - 1));
    const JsonValue read = read_answer(answer);
    EXPECT_EQ(read.keys, (std::vector<std::string>{"board", "side", "die1", "die2", "level", "id",
                                                   "move", "choice", "best", "error"}));
    EXPECT_EQ(field_text(read, "error"), "\"line 4: \\\"move\\\" is not legal for this roll\"");
}

struct MalformedCase {
    const char* name;
    std::string line;
    std::string what;  // the error after "line N: "
};

class HintMalformed : public testing::TestWithParam<MalformedCase> {};

const std::string LONG_LINE = "{\"x\": \"" + std::string(MAX_HINT_LINE, 'a') + "\"}";

INSTANTIATE_TEST_SUITE_P(
    Cases, HintMalformed,
    testing::Values(
        MalformedCase{"NotJson", "hello", "bad JSON at byte 1: unexpected character"},
        MalformedCase{"CutShort", "{\"board\": [0, -2", "bad JSON at byte 17: expected ',' or ']'"},
        MalformedCase{"NotAnObject", "[1, 2]", "a line must be a JSON object"},
        MalformedCase{"NulByte", std::string("{\0}", 3), "bad JSON at byte 2: expected a key"},
        MalformedCase{"TooDeep", std::string(40, '[') + std::string(40, ']'),
                      "bad JSON at byte 33: nested too deeply"},
        MalformedCase{"TooLong", LONG_LINE, "longer than 65536 bytes"},
        MalformedCase{"DuplicateKey", opening_line_with({}, "\"side\": \"O\""),
                      "bad JSON at byte 154: duplicate key"},
        MalformedCase{"BoardMissing", opening_line_with({{"board", ""}}), "\"board\" is missing"},
        MalformedCase{"BoardTooShort", opening_line_with({{"board", "[0, 1, 2]"}}),
                      "\"board\" must be an array of 28 whole numbers"},
        MalformedCase{"BoardOfStrings", opening_line_with({{"board", "\"opening\""}}),
                      "\"board\" must be an array of 28 whole numbers"},
        MalformedCase{"BoardSlotTooFull",
                      opening_line_with({{"board",
                                          "[0, -2, 0, 0, 0, 0, 16, 0, 3, 0, 0, 0, -5, 5, 0, 0, 0, "
                                          "-3, 0, -5, 0, 0, 0, 0, 2, 0, 0, 0]"}}),
                      "\"board\" slot 6 holds more than 15 checkers"},
        MalformedCase{"BoardWithACheckerTooFew",
                      opening_line_with({{"board",
                                          "[0, -2, 0, 0, 0, 0, 4, 0, 3, 0, 0, 0, -5, 5, 0, 0, 0, "
                                          "-3, 0, -5, 0, 0, 0, 0, 2, 0, 0, 0]"}}),
                      "\"board\" is not a legal position"},
        MalformedCase{"BoardOfAFinishedGame",
                      opening_line_with({{"board",
                                          "[0, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -5, 0, 0, 0, 0, "
                                          "-3, 0, -5, 0, 0, 0, 0, 0, 0, 15, 0]"}}),
                      "the game on \"board\" is over"},
        MalformedCase{"SideMissing", opening_line_with({{"side", ""}}), "\"side\" is missing"},
        MalformedCase{"SideInSmallLetters", opening_line_with({{"side", "\"x\""}}),
                      "\"side\" must be \"X\" or \"O\""},
        MalformedCase{"SideAsANumber", opening_line_with({{"side", "1"}}),
                      "\"side\" must be \"X\" or \"O\""},
        MalformedCase{"DieMissing", opening_line_with({{"die2", ""}}), "\"die2\" is missing"},
        MalformedCase{"DieZero", opening_line_with({{"die1", "0"}}), "\"die1\" must lie in 1..6"},
        MalformedCase{"DieSeven", opening_line_with({{"die2", "7"}}), "\"die2\" must lie in 1..6"},
        MalformedCase{"DieAsAString", opening_line_with({{"die1", "\"3\""}}),
                      "\"die1\" must be a whole number"},
        MalformedCase{"DieAsAReal", opening_line_with({{"die1", "3.0"}}),
                      "bad JSON at byte 123: numbers must be whole"},
        MalformedCase{"LevelThree", opening_line_with({{"level", "3"}}),
                      "\"level\" must lie in 0..2"},
        MalformedCase{"LevelHuge", opening_line_with({{"level", "4294967296"}}),
                      "\"level\" must lie in 0..2"},
        MalformedCase{"LevelMissing", opening_line_with({{"level", ""}}), "\"level\" is missing"},
        MalformedCase{"MoveNotAnArray", opening_line_with({}, "\"move\": \"8/5 6/5\""),
                      "\"move\" must be an array of at most 4 steps [from, to] of whole numbers"},
        MalformedCase{"MoveStepOfThree", opening_line_with({}, "\"move\": [[8, 5, 2]]"),
                      "\"move\" must be an array of at most 4 steps [from, to] of whole numbers"},
        MalformedCase{"MoveOfFiveSteps",
                      opening_line_with({}, "\"move\": [[8, 7], [8, 7], [8, 7], [8, 7], [8, 7]]"),
                      "\"move\" must be an array of at most 4 steps [from, to] of whole numbers"},
        MalformedCase{"MoveStepOffTheBoard", opening_line_with({}, "\"move\": [[40, 37]]"),
                      "a step of \"move\" goes from a slot outside 0..25 or to one outside "
                      "-5..30"},
        MalformedCase{"AnAnswersKey", opening_line_with({}, "\"best\": []"),
                      "\"best\" is a key of the answer"}),
    case_name);

TEST_P(HintMalformed, GetsOneErrorLineAndTheNextLinesAreStillAnswered) {
    // Given a good line, the malformed one, a blank line and a good line again
    const MalformedCase& c = GetParam();
    const std::string good = opening_line_with({});
    std::istringstream in(good + "\n" + c.line + "\n \t\r\n" + good + "\r\n");
    HintContext context = make_hint_context(1);
    // When the tool reads them
    std::ostringstream out;
    run_hints(in, out, context);
    // Then the malformed line gets exactly one error line that names it and what is wrong,
    // the blank line none, and both good lines their answers
    std::istringstream answers(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(answers, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << out.str().substr(0, 2000);
    EXPECT_EQ(lines[1], write_json([&] {
                  JsonValue error = json_object();
                  json_set(error, "error", json_string("line 2: " + c.what));
                  return error;
              }()));
    EXPECT_NE(lines[0].find("\"choice\": [[8, 5], [6, 5]]"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[2], lines[0]);
}

TEST_F(Hint, NeverBreaksOnRandomBytesOrMutatedLines) {
    // Given random byte strings and good lines with bytes changed, dropped or cut off
    std::mt19937 rng(5);
    int answered = 0;
    const std::string good = opening_line_with({}, "\"move\": [[8, 5], [6, 5]]");
    for (int round = 0; round < 1500; ++round) {
        std::string line;
        if (round % 3 == 0) {
            line.resize(rng() % 120);
            for (char& c : line)
                c = static_cast<char>(rng() % 256);
        } else {
            line = good;
            // Mostly digits, so that many changed lines are still questions
            for (int changes = 1 + static_cast<int>(rng() % 3); changes > 0 && !line.empty();
                 --changes) {
                const std::size_t at = rng() % line.size();
                switch (rng() % 6) {
                    case 0:
                        line[at] = static_cast<char>(rng() % 256);
                        break;
                    case 1:
                        line.erase(at, 1 + rng() % 8);
                        break;
                    case 2:
                        line.resize(at + 1);
                        break;
                    default:
                        if (line[at] >= '0' && line[at] <= '9')
                            line[at] = static_cast<char>('0' + rng() % 10);
                }
            }
        }
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        // When the tool answers each
        const std::string answer = ask(line, round + 1);
        // Then the answer is nothing for a blank line, else one JSON object on one line that
        // answers the question or names the error
        if (answer.empty()) {
            EXPECT_EQ(line.find_first_not_of(" \t\r"), std::string::npos);
            continue;
        }
        ASSERT_EQ(answer.find('\n'), std::string::npos);
        JsonValue read;
        std::string error;
        ASSERT_TRUE(parse_json(answer, read, error, JsonNumbers::REAL_TOO)) << error << answer;
        EXPECT_TRUE(read.find("choice") != nullptr || read.find("error") != nullptr) << answer;
        if (read.find("choice") != nullptr) ++answered;
    }
    // And some changed lines were still questions that got their answers
    EXPECT_GT(answered, 100);
}

}  // namespace
