// The hint tool's answers: the computer's choice is the game's own at every
// level, the best Moves are ranked as the coach ranks them, a given Move gets
// the coach's verdict, and a malformed line gets one error line without
// stopping the rest.
#include "tools/hint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "ai/choose.hpp"
#include "ai/levels.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"
#include "tools/json_lines.hpp"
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

// The answer read back; a failing assertion when it is not one JSON object.
JsonValue read_answer(const std::string& answer) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(parse_json(answer, value, error, JsonNumbers::REAL_TOO))
        << error << " in " << answer;
    EXPECT_EQ(value.kind, JsonKind::OBJECT) << answer;
    return value;
}

// The text of field `key` of `answer`, or "(none)".
std::string field_text(const JsonValue& answer, const char* key) {
    const JsonValue* field = answer.find(key);
    return field == nullptr ? "(none)" : write_json(*field);
}

// The rolls each real position is asked about, in turn.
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
    const int positions_at_level[] = {60, 16, 5};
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

}  // namespace
