#include "console/game_record.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/game.hpp"
#include "rules/board.hpp"
#include "tests/board_builder.hpp"
#include "tests/game_record_reader.hpp"
#include "tests/game_script.hpp"

namespace {

const Board OPENING = opening_position();

std::vector<MoveValue> steps(std::vector<MoveValue> values) {
    values.push_back(MOVE_END);
    return values;
}

// ---- Writing ----

TEST(GameRecord, WritesTheHeaderAndPairsOfTurnsInTwoColumns) {
    // Given a record of a game that O begins
    std::ostringstream out;
    GameRecord record;
    ASSERT_TRUE(record_start(record, out, SIDE_O));
    EXPECT_EQ(out.str(), " 0 point match\n\n Game 1\n O : 0                           X : 0\n");

    // When O plays 3:1, X plays 4:2, O cannot play and X plays again
    Board board = OPENING;
    const std::vector<MoveValue> o_move = steps({17, 20, 19, 20});
    ASSERT_TRUE(record_turn(record, board, SIDE_O, 1, 3, o_move.data()));
    // Then the line in progress is written as far as it goes
    EXPECT_TRUE(out.str().ends_with("\n  1) 31: 8/5 6/5"));
    apply_move(board, o_move.data(), SIDE_O);
    const std::vector<MoveValue> x_move = steps({24, 20, 13, 11});
    ASSERT_TRUE(record_turn(record, board, SIDE_X, 4, 2, x_move.data()));
    apply_move(board, x_move.data(), SIDE_X);
    ASSERT_TRUE(record_turn(record, board, SIDE_O, 6, 5, nullptr));
    const std::vector<MoveValue> x_hit = steps({13, 7, 8, 7});
    ASSERT_TRUE(record_turn(record, board, SIDE_X, 1, 6, x_hit.data()));

    // Then each line holds a pair of turns, the second at a fixed column
    EXPECT_TRUE(
        out.str().ends_with("\n"
                            "  1) 31: 8/5 6/5                 42: 24/20 13/11\n"
                            "  2) 65:                         61: 13/7 8/7\n"))
        << out.str();
}

TEST(GameRecord, PutsTheWinInTheWinnersColumn) {
    struct Case {
        Side first_side;
        int turns;
        Side winner;
        int points;
        const char* ending;
    };
    for (const Case& c : {
             // X began: O in the right column wins after its turn.
             Case{SIDE_X, 2, SIDE_O, 1, "65:\n                                 Wins 1 point\n"},
             // O began and wins double with its turn in the left column.
             Case{SIDE_O, 3, SIDE_O, 2, "  2) 65:\n     Wins 2 points\n"},
         }) {
        // Given a record with some turns
        std::ostringstream out;
        GameRecord record;
        record_start(record, out, c.first_side);
        for (int turn = 0; turn < c.turns; ++turn)
            record_turn(record, OPENING, SIDE_O, 6, 5, nullptr);
        // When the game ends
        ASSERT_TRUE(record_win(record, c.winner, c.points));
        // Then the wins line stands in the winner's column
        EXPECT_TRUE(out.str().ends_with(c.ending)) << out.str();
        const record_reader::Replay replay = record_reader::replay(out.str());
        EXPECT_TRUE(replay.ok) << replay.problem;
        EXPECT_EQ(replay.winner, c.winner);
        EXPECT_EQ(replay.points, c.points);
    }
}

TEST(GameRecord, KeepsTheRightColumnApartAfterALongMove) {
    // Given a turn whose text fills the left column
    std::ostringstream out;
    GameRecord record;
    record_start(record, out, SIDE_O);
    const Board board = board_with({{O_BAR, -1},
                                    {12, -11},
                                    {17, -1},
                                    {19, -1},
                                    {24, -1},
                                    {3, 1},
                                    {15, 1},
                                    {20, 1},
                                    {22, 1},
                                    {6, 11}});
    const std::vector<MoveValue> hits = steps({O_BAR, 3, 12, 15, 17, 20, 19, 22});
    record_turn(record, board, SIDE_O, 3, 3, hits.data());
    record_turn(record, board, SIDE_X, 6, 5, nullptr);
    // Then at least one blank separates the two turns
    EXPECT_TRUE(out.str().ends_with("  1) 33: bar/22* 13/10* 8/5* 6/3* 65:\n")) << out.str();
}

TEST(GameRecord, WritesTheCubeInTheColumnOfTheSideThatActs) {
    // Given a 5-point match where both sides double and answer, and game 1
    // ends with a drop
    std::ostringstream out;
    GameRecord record;
    Board board = OPENING;
    const auto play = [&](Side side, int die1, int die2, std::vector<MoveValue> move) {
        move.push_back(MOVE_END);
        ASSERT_TRUE(record_turn(record, board, side, die1, die2, move.data()));
        apply_move(board, move.data(), side);
    };
    ASSERT_TRUE(record_start_match(record, out, 5));
    ASSERT_TRUE(record_start_game(record, 1, 0, 0, SIDE_O));
    play(SIDE_O, 3, 1, {17, 20, 19, 20});
    play(SIDE_X, 4, 2, {8, 4, 6, 4});
    ASSERT_TRUE(record_double(record, SIDE_O, 2));
    ASSERT_TRUE(record_take(record, SIDE_X));
    play(SIDE_O, 6, 5, {1, 7, 7, 12});
    ASSERT_TRUE(record_double(record, SIDE_X, 4));
    ASSERT_TRUE(record_take(record, SIDE_O));
    play(SIDE_X, 6, 4, {24, 18, 13, 9});
    ASSERT_TRUE(record_double(record, SIDE_O, 8));
    ASSERT_TRUE(record_drop(record, SIDE_X));
    ASSERT_TRUE(record_win(record, SIDE_O, 4));
    // When game 2 starts with X first
    board = OPENING;
    ASSERT_TRUE(record_start_game(record, 2, 4, 0, SIDE_X));
    play(SIDE_X, 3, 1, {8, 5, 6, 5});

    // Then every turn stands in its side's column, and game 2 names X first
    EXPECT_EQ(out.str(),
              " 5 point match\n"
              "\n"
              " Game 1\n"
              " O : 0                           X : 0\n"
              "  1) 31: 8/5 6/5                 42: 8/4 6/4\n"
              "  2)  Doubles => 2                Takes\n"
              "  3) 65: 24/18/13                 Doubles => 4\n"
              "  4)  Takes                      64: 24/18 13/9\n"
              "  5)  Doubles => 8                Drops\n"
              "     Wins 4 points\n"
              "\n"
              " Game 2\n"
              " X : 0                           O : 4\n"
              "  1) 31: 8/5 6/5");
}

TEST(GameRecord, EndsAGameOnTheLineAfterADropInEitherColumn) {
    struct Case {
        Side doubler;
        std::string ending;
    };
    for (const Case& c : {
             // O, in the left column, doubles and X drops on the right.
             Case{SIDE_O, "  1)  Doubles => 2                Drops\n     Wins 1 point\n"},
             // X, on the right after O's roll, doubles and O drops on the left.
             Case{SIDE_X, "                         Doubles => 2\n  2)  Drops\n" +
                              std::string(RECORD_SECOND_COLUMN, ' ') + "Wins 1 point\n"},
         }) {
        // Given a game that O begins
        std::ostringstream out;
        GameRecord record;
        record_start_match(record, out, 0);
        record_start_game(record, 1, 0, 0, SIDE_O);
        if (c.doubler == SIDE_X) record_turn(record, OPENING, SIDE_O, 6, 5, nullptr);
        // When the doubler doubles and the other side drops
        ASSERT_TRUE(record_double(record, c.doubler, 2));
        ASSERT_TRUE(record_drop(record, opponent(c.doubler)));
        ASSERT_TRUE(record_win(record, c.doubler, 1));
        // Then the wins line follows on its own line in the doubler's column
        EXPECT_TRUE(out.str().ends_with(c.ending)) << out.str();
    }
}

TEST(GameRecord, RefusesACubeActionOutOfTurn) {
    // Given a game that O begins, with O's roll written
    std::ostringstream out;
    GameRecord record;
    record_start(record, out, SIDE_O);
    record_turn(record, OPENING, SIDE_O, 6, 5, nullptr);
    const std::string before = out.str();
    // When O doubles in X's turn slot
    // Then nothing is written, and the record counts as failed
    EXPECT_FALSE(record_double(record, SIDE_O, 2));
    EXPECT_TRUE(record.failed);
    EXPECT_FALSE(record_take(record, SIDE_X));
    EXPECT_EQ(out.str(), before);
}

// A stream buffer that takes `room` characters and then fails every write.
class FullDisk : public std::streambuf {
  public:
    explicit FullDisk(int room) : room_(room) {}
    std::string written;

  protected:
    int_type overflow(int_type c) override {
        if (room_ <= 0 || c == traits_type::eof()) return traits_type::eof();
        --room_;
        written += static_cast<char>(c);
        return c;
    }

  private:
    int room_;
};

// ---- Whole games, recorded and replayed ----

// A player that answers each request with a word the game accepts, up to
// `answers` words; then its input ends.
struct RecordingPlayer {
    std::stringstream in;
    std::ostringstream out;
    std::ostringstream err;
    int answers = 1000000;
    int requests = 0;
    Board last_board{};  // the board at the last request answered or not
};

void answer(void* context, const Board& board, int die1, int die2, int obliged) {
    RecordingPlayer& player = *static_cast<RecordingPlayer*>(context);
    player.last_board = board;
    if (player.requests++ >= player.answers) return;
    player.in << game_script::legal_word(board, die1, die2, obliged, player.requests * 7u) << '\n';
}

GameConsole console_for(RecordingPlayer& player) {
    return GameConsole{player.in, player.out, player.err, [](void*) {}, nullptr, answer, &player};
}

// The board of the last picture in a game's output.
Board last_picture(const std::string& text) {
    std::size_t at = text.rfind(game_script::PICTURE_START);
    Board board{};
    EXPECT_TRUE(game_script::read_picture(text, at, board));
    return board;
}

TEST(GameRecord, ReplaysWholeGamesToTheirFinalPosition) {
    int double_wins = 0, lost_turns = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Given a whole game played with a record
        RecordingPlayer player;
        std::ostringstream record;
        ASSERT_EQ(play_game(console_for(player), GameOptions{.seed = seed, .record = &record}),
                  EXIT_GAME_OVER);

        // When the record is read back and replayed
        const record_reader::Replay replay = record_reader::replay(record.str());

        // Then it reaches the game's final position, and names the winner
        ASSERT_TRUE(replay.ok) << replay.problem << "\n" << record.str();
        const Board final_board = last_picture(player.out.str());
        EXPECT_EQ(replay.board, final_board);
        EXPECT_EQ(replay.points, std::abs(game_result(final_board)));
        EXPECT_EQ(replay.winner, game_result(final_board) > 0 ? SIDE_X : SIDE_O);
        double_wins += replay.points == 2 ? 1 : 0;
        lost_turns += static_cast<int>(record.str().find(":\n") != std::string::npos ||
                                       record.str().find(":  ") != std::string::npos);

        // And the game's own texts are those of the game without a record
        RecordingPlayer plain;
        ASSERT_EQ(play_game(console_for(plain), GameOptions{.seed = seed}), EXIT_GAME_OVER);
        EXPECT_EQ(plain.out.str(), player.out.str());
        EXPECT_EQ(player.err.str(), "");
    }
    EXPECT_GT(double_wins, 0);
    EXPECT_GT(lost_turns, 0);
}

TEST(GameRecord, LeavesAValidRecordOfAGameCutShort) {
    for (int seed = 1; seed <= 20; ++seed) {
        for (const int answers : {0, 1, 4, 9}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(answers) +
                         " answers");
            // Given a game whose input ends after a few moves of the player
            RecordingPlayer player;
            player.answers = answers;
            std::ostringstream record;
            const int status =
                play_game(console_for(player), GameOptions{.seed = seed, .record = &record});
            if (status == EXIT_GAME_OVER) continue;  // the game ended before the input did
            ASSERT_EQ(status, EXIT_INPUT_ENDED);

            // When the record is read back
            const record_reader::Replay replay = record_reader::replay(record.str());

            // Then it replays to the position the player was asked to move from
            ASSERT_TRUE(replay.ok) << replay.problem << "\n" << record.str();
            EXPECT_EQ(replay.board, player.last_board);
            EXPECT_FALSE(replay.winner.has_value());
        }
    }
}

TEST(GameRecord, AFailedWriteIsReportedOnceAndTheGameGoesOn) {
    for (const int room : {0, 10, 200}) {
        SCOPED_TRACE("room " + std::to_string(room));
        // Given a record on a disk that fills up
        FullDisk disk(room);
        std::ostream record(&disk);
        RecordingPlayer player;
        // When a whole game is played
        ASSERT_EQ(play_game(console_for(player), GameOptions{.seed = 4, .record = &record}),
                  EXIT_GAME_OVER);
        // Then one line says so, and the game is the game without a record
        EXPECT_EQ(player.err.str(),
                  "backgammon: the record could not be written; the game goes on without it\n");
        RecordingPlayer plain;
        ASSERT_EQ(play_game(console_for(plain), GameOptions{.seed = 4}), EXIT_GAME_OVER);
        EXPECT_EQ(plain.out.str(), player.out.str());
        EXPECT_LE(static_cast<int>(disk.written.size()), room);
    }
}

}  // namespace
