#include "console/record_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/game.hpp"
#include "rules/board.hpp"
#include "tests/game_script.hpp"
#include "tests/record_script.hpp"

namespace {

// Writes the turn of `side` (the Move's steps without MOVE_END) to `record`
// and plays it on `board`.
void play_recorded(GameRecord& record, Board& board, Side side, int die1, int die2,
                   std::vector<MoveValue> move) {
    move.push_back(MOVE_END);
    record_turn(record, board, side, die1, die2, move.data());
    apply_move(board, move.data(), side);
}

struct Read {
    bool ok = false;
    MatchRecord record;
    std::string error;
};

Read read_text(const std::string& text) {
    std::istringstream in(text);
    Read read;
    read.ok = read_match_record(in, "match.txt", read.record, read.error);
    return read;
}

std::string written_again(const MatchRecord& record) {
    std::ostringstream out;
    GameRecord writer;
    EXPECT_TRUE(write_match_record(writer, out, record));
    return out.str();
}

// Checks that `read` holds the games of `played`, turn by turn.
void expect_games(const MatchRecord& read, const record_script::PlayedMatch& played) {
    ASSERT_EQ(read.games.size(), played.games.size());
    for (std::size_t g = 0; g < read.games.size(); ++g) {
        SCOPED_TRACE("game " + std::to_string(g + 1));
        const RecordGame& game = read.games[g];
        const record_script::PlayedGame& expected = played.games[g];
        EXPECT_EQ(game.number, static_cast<int>(g) + 1);
        EXPECT_EQ(game.score_o, expected.score_o);
        EXPECT_EQ(game.score_x, expected.score_x);
        EXPECT_EQ(game.first, expected.first);
        EXPECT_EQ(game.crawford, expected.crawford);
        ASSERT_EQ(game.actions.size(), expected.kinds.size());
        for (std::size_t a = 0; a < game.actions.size(); ++a) {
            EXPECT_EQ(game.actions[a].kind, expected.kinds[a]) << "turn " << a;
            EXPECT_EQ(game.actions[a].side, expected.sides[a]) << "turn " << a;
        }
        EXPECT_EQ(game.board, expected.board);
        EXPECT_EQ(game.cube_value, expected.cube_value);
        EXPECT_EQ(game.finished, expected.finished);
        if (expected.finished) {
            EXPECT_EQ(game.winner, expected.winner);
            EXPECT_EQ(game.points, expected.points);
        }
    }
}

// ---- Round trips ----

TEST(RecordReader, ReadsBackMatchesAndSessionsAsWritten) {
    int doubles = 0, drops = 0, crawford_games = 0, games = 0, unplayable = 0, gammons = 0;
    for (const int length : {0, 1, 3, 5, 7}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("match " + std::to_string(length) + ", seed " + std::to_string(seed));
            // Given a whole match played and recorded
            const record_script::PlayedMatch played = record_script::play_match(seed, length);

            // When it is read back
            const Read read = read_text(played.text);

            // Then every game, turn and cube action is there, and writing it
            // again gives the same text
            ASSERT_TRUE(read.ok) << read.error << "\n" << played.text;
            EXPECT_EQ(read.record.match_length, length);
            expect_games(read.record, played);
            EXPECT_EQ(written_again(read.record), played.text);
            EXPECT_TRUE(read.record.games.back().finished);
            for (const RecordGame& game : read.record.games) {
                ++games;
                gammons += game.points > game.cube_value;
                crawford_games += game.crawford ? 1 : 0;
                for (const RecordAction& action : game.actions) {
                    doubles += action.kind == RecordActionKind::DOUBLE ? 1 : 0;
                    drops += action.kind == RecordActionKind::DROP ? 1 : 0;
                    unplayable += action.kind == RecordActionKind::NO_MOVE ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(games, 30);
    EXPECT_GT(doubles, 20);
    EXPECT_GT(drops, 5);
    EXPECT_GT(crawford_games, 5);
    EXPECT_GT(unplayable, 0);
    EXPECT_GT(gammons, 0);
}

TEST(RecordReader, ReadsARecordCutShortAfterAnyTurn) {
    const record_script::PlayedMatch whole = record_script::play_match(11, 5);
    int pending_doubles = 0, won_unclosed = 0;
    for (int turns = 0; turns < 1000; ++turns) {
        SCOPED_TRACE(std::to_string(turns) + " turns");
        // Given a match whose record stops after some turn
        const record_script::PlayedMatch cut = record_script::play_match(11, 5, 3, turns);
        ASSERT_TRUE(whole.text.starts_with(cut.text));

        // When it is read back
        const Read read = read_text(cut.text);

        // Then it holds the games as far as they went, the last one unfinished
        ASSERT_TRUE(read.ok) << read.error << "\n" << cut.text;
        expect_games(read.record, cut);
        EXPECT_EQ(written_again(read.record), cut.text);
        if (cut.text == whole.text) break;
        if (read.record.games.empty()) continue;
        const RecordGame& last = read.record.games.back();
        pending_doubles +=
            !last.actions.empty() && last.actions.back().kind == RecordActionKind::DOUBLE;
        won_unclosed += game_result(last.board) != 0;
    }
    EXPECT_GT(pending_doubles, 0);
    EXPECT_GT(won_unclosed, 0);
}

// A player that answers each request with a word the game accepts, in
// the game's notation.
struct ScriptedPlayer {
    std::stringstream in;
    std::ostringstream out;
    std::ostringstream err;
    MoveNotation notation = MoveNotation::STARTS;
    unsigned requests = 0;
};

void answer(void* context, const Board& board, int die1, int die2, int obliged) {
    ScriptedPlayer& player = *static_cast<ScriptedPlayer*>(context);
    const unsigned pick = ++player.requests * 7u;
    player.in << (player.notation == MoveNotation::STARTS
                      ? game_script::legal_word(board, die1, die2, obliged, pick)
                      : game_script::legal_standard_line(board, die1, die2, obliged, pick))
              << '\n';
}

TEST(RecordReader, ReadsTheRecordsOfWholeGamesOfThePlayer) {
    for (const MoveNotation notation : {MoveNotation::STARTS, MoveNotation::STANDARD}) {
        for (int seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            // Given a whole game that the player played, with its record
            ScriptedPlayer player;
            player.notation = notation;
            std::ostringstream record;
            const GameConsole console{player.in, player.out, player.err, [](void*) {},
                                      nullptr,   answer,     &player};
            ASSERT_EQ(play_game(console,
                                GameOptions{.seed = seed, .record = &record, .notation = notation}),
                      EXIT_GAME_OVER);

            // When the record is read back
            const Read read = read_text(record.str());

            // Then it is a finished game of a money session, the same text again
            ASSERT_TRUE(read.ok) << read.error << "\n" << record.str();
            ASSERT_EQ(read.record.games.size(), 1u);
            const RecordGame& game = read.record.games[0];
            EXPECT_TRUE(game.finished);
            EXPECT_NE(game_result(game.board), 0);
            EXPECT_EQ(written_again(read.record), record.str());
        }
    }
}

TEST(RecordReader, ReadsThePlayersMoveInTheOrderItWasPlayed) {
    // Given a record where the player moved a checker from 10 before
    // another one came to 10 ("13/10 10/7", where the computer's Moves list
    // the same steps as one checker moving on, "13/10/7")
    std::ostringstream out;
    GameRecord record;
    Board board = opening_position();
    const auto play = [&](Side side, int die1, int die2, std::vector<MoveValue> move) {
        play_recorded(record, board, side, die1, die2, std::move(move));
    };
    record_start(record, out, SIDE_O);
    play(SIDE_O, 3, 1, {12, 15, 19, 20});
    play(SIDE_X, 4, 2, {8, 4, 6, 4});
    play(SIDE_O, 3, 3, {15, 18, 12, 15, 17, 20, 19, 22});
    ASSERT_TRUE(out.str().ends_with("\n  2) 33: 13/10 10/7 8/5 6/3")) << out.str();

    // When it is read back
    const Read read = read_text(out.str());

    // Then the Move reaches the position and is written as it was
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.record.games[0].board, board);
    EXPECT_EQ(written_again(read.record), out.str());
}

// ---- Refusals ----

// A 3-point match: in game 1 O doubles, X takes and redoubles, O drops, and X
// has 2 points; game 2 is then the Crawford game.
//   line 1  " 3 point match"          line 8   "  4)  Drops"
//   line 3  " Game 1"                 line 9   X wins 2 points
//   line 4  players, O first         line 11  " Game 2"
//   line 5  O 31, X 42               line 12  players, X first, X : 2
//   line 6  O doubles, X takes       line 13  X 31, O 42
//   line 7  O 65, X doubles to 4
std::string cube_match(int match_length) {
    std::ostringstream out;
    GameRecord record;
    Board board = opening_position();
    const auto play = [&](Side side, int die1, int die2, std::vector<MoveValue> move) {
        play_recorded(record, board, side, die1, die2, std::move(move));
    };
    record_start_match(record, out, match_length);
    record_start_game(record, 1, 0, 0, SIDE_O);
    play(SIDE_O, 3, 1, {17, 20, 19, 20});
    play(SIDE_X, 4, 2, {8, 4, 6, 4});
    record_double(record, SIDE_O, 2);
    record_take(record, SIDE_X);
    play(SIDE_O, 6, 5, {1, 7, 7, 12});
    record_double(record, SIDE_X, 4);
    record_drop(record, SIDE_O);
    record_win(record, SIDE_X, 2);
    board = opening_position();
    record_start_game(record, 2, 0, 2, SIDE_X);
    play(SIDE_X, 3, 1, {8, 5, 6, 5});
    play(SIDE_O, 4, 2, {17, 21, 19, 21});
    return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The text with line `number` (from 1) replaced by `line`.
std::string with_line(const std::string& text, int number, const std::string& line) {
    std::vector<std::string> lines = lines_of(text);
    lines.at(number - 1) = line;
    return joined(lines);
}

std::string with_line_before(const std::string& text, int number, const std::string& line) {
    std::vector<std::string> lines = lines_of(text);
    lines.insert(lines.begin() + (number - 1), line);
    return joined(lines);
}

// The text up to line `number`, and `keep` characters of that line.
std::string cut_in_line(const std::string& text, int number, int keep) {
    std::vector<std::string> lines = lines_of(text);
    lines.resize(number);
    lines.back().resize(keep);
    std::string cut = joined(lines);
    cut.pop_back();
    return cut;
}

TEST(RecordReader, ReadsTheExampleMatch) {
    // Given the example match, with blank lines, trailing blanks and line
    // ends of another system added
    std::string text = with_line_before(cube_match(3), 6, "");
    text = with_line(text, 5, lines_of(text)[4] + "   \r");
    // When it is read
    const Read read = read_text(text);
    // Then the cube actions and the Crawford game are there
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.record.games.size(), 2u);
    const RecordGame& first = read.record.games[0];
    EXPECT_EQ(first.actions.size(), 7u);
    EXPECT_EQ(first.actions[2].kind, RecordActionKind::DOUBLE);
    EXPECT_EQ(first.actions[2].cube, 2);
    EXPECT_EQ(first.actions[5].cube, 4);
    EXPECT_EQ(first.actions[6].kind, RecordActionKind::DROP);
    EXPECT_EQ(first.winner, SIDE_X);
    EXPECT_EQ(first.points, 2);
    const RecordGame& second = read.record.games[1];
    EXPECT_TRUE(second.crawford);
    EXPECT_FALSE(second.finished);
    EXPECT_EQ(second.score_x, 2);
    EXPECT_EQ(second.first, SIDE_X);
    EXPECT_EQ(second.actions[1].die1, 4);
    EXPECT_EQ(second.actions[1].die2, 2);
    EXPECT_EQ(written_again(read.record), cube_match(3));
}

TEST(RecordReader, RefusesWhatTheGameNeverWrites) {
    const std::string match = cube_match(3);
    const std::string players_x_first =
        " X : 2                           O : 1";  // game 2 at a wrong score
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* because;
    };
    const Case cases[] = {
        {"an empty file", "", 1, "no record"},
        {"binary junk",
         std::string("\x7f"
                     "ELF\x02\x01",
                     6),
         1, "byte"},
        {"a match too long", " 26 point match\n", 1, "1 to 25"},
        {"truncated in the header", " 3 poi", 1, "first line"},
        {"truncated in the players' line", cut_in_line(match, 4, 20), 4, "players"},
        {"truncated in a move", cut_in_line(match, 7, 13), 7, "legal move"},
        {"truncated in a double", cut_in_line(match, 7, 45), 7, "a double is written"},
        {"a wrong score", with_line(match, 12, players_x_first), 12, "O 0, X 2"},
        {"a wrong first score", with_line(match, 4, " O : 1                           X : 0"), 4,
         "O 0, X 0"},
        {"an illegal move", with_line(match, 5, "  1) 31: 8/4 6/5"), 5, "legal move"},
        {"a move that is no longer written so",
         with_line(match, 5, "  1) 31: 6/5 8/5                 42: 8/4 6/4"), 5, "legal move"},
        {"a take without a double", with_line(match, 6, "  2) 65: 24/18/13                 Takes"),
         6, "without a double"},
        {"a double not answered", with_line(match, 6, "  2)  Doubles => 2"), 7, "takes or drops"},
        {"a double of the wrong value",
         with_line(match, 6, "  2)  Doubles => 4                Takes"), 6, "makes it 2"},
        {"a redouble by the doubler", with_line(match, 7, "  3)  Doubles => 4"), 7, "cube is X's"},
        {"a double in the Crawford game", with_line(match, 13, "  1)  Doubles => 2"), 13,
         "Crawford"},
        {"the drop's points wrong", with_line(match, 9, std::string(33, ' ') + "Wins 4 points"), 9,
         "gives X 2 points"},
        {"the winner's column wrong", with_line(match, 9, "     Wins 2 points"), 9, "column of O"},
        {"a line number wrong", with_line(match, 8, "  5)  Drops"), 8, "line 4"},
        {"a wins line before the end", with_line(match, 6, "     Wins 1 point"), 6, "not over"},
        {"a turn after the drop", with_line(match, 9, "  5) 31: 8/5 6/5"), 9, "after the drop"},
        {"a game skipped", with_line(match, 11, " Game 3"), 11, "game 2 comes"},
        {"the finished match going on", cube_match(2), 11, "after the match was won"},
        {"an unknown word", with_line(match, 13, "  1) 31: 8/5 6/5 resign"), 13, "legal move"},
        {"a long line", with_line(match, 5, std::string(5000, ' ') + "x"), 5, "longer than"},
        {"a control character", with_line(match, 6, "  2)\x01"), 6, "0x01"},
        {"blanks beyond the limit",
         std::string(" 3 point match\n") + std::string(RECORD_MAX_BYTES, '\n'), 0, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When the record is read
        const Read read = read_text(c.text);
        // Then it is refused with one line that names the file, the line and why
        ASSERT_FALSE(read.ok);
        const std::string at = "match.txt:" + std::to_string(c.line) + ": ";
        if (c.line > 0) {
            EXPECT_TRUE(read.error.starts_with(at)) << read.error;
        }
        EXPECT_NE(read.error.find(c.because), std::string::npos) << read.error;
        EXPECT_EQ(read.error.find('\n'), std::string::npos) << read.error;
        EXPECT_TRUE(read.record.games.empty());
    }
}

}  // namespace
