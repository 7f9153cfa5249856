#include "console/game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ai/network.hpp"
#include "console/display.hpp"
#include "console/typed_move.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"
#include "tests/board_builder.hpp"
#include "tests/game_script.hpp"
#include "tests/named_cases.hpp"

namespace {

using game_script::arrange_next_roll;
using game_script::is_accepted_word;
using game_script::legal_word;
using game_script::position_after_word;
using game_script::read_picture;

// What a key press leaves in a captured transcript, so that tests see where
// the game waited.
constexpr const char* KEY = "[key]";

const std::string INSTRUCTIONS =
    "You play for (O)\nWhen it's your turn, choose which checkers to move for your dice using "
    "their position numbers\nIf you want to move just one checker for both dice, use one number "
    "only\nPress any key to play some backgammon mortal!\n";
const std::string HELP_LINE =
    "enter comma separated checker (O) positions in [1,24] to move with dice\n";
const std::string BAR_HINT = "hit checkers must be moved first from position 0\n";
const std::string LOST = "NO valid moves, lose turn!\n";
const std::string NOTATION_HINT =
    "moves are typed as starting points here, like 13,17; for moves like 8/5 6/5 start the game "
    "with --notation standard\n";
const std::string ABANDONED = "backgammon: the input ended, so the game was abandoned\n";

std::string picture(const Board& board) {
    std::ostringstream out;
    draw_board(board, out);
    return out.str();
}

// The player of a scripted game: answers every request for a word with a word
// the game accepts, and every fourth request first with one it must reject.
struct ScriptedPlayer {
    std::stringstream in;
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> words;  // every word given, in order
    std::vector<bool> rejected;      // whether that word was meant to be rejected
    std::vector<Board> boards;       // the board shown to the player at each request
    bool last_was_rejected = false;
};

void note_key(void* context) {
    static_cast<ScriptedPlayer*>(context)->out << KEY;
}

// A word that the game must reject in this position; `n` chooses the kind.
std::string rejected_word(const Board& board, int n) {
    switch (n % 6) {
        case 0:
            return "25";
        case 1:
            return "-1";
        case 2:
            return "1,2,3,4,5";
        case 3:
            return ",,,";
        case 4:
            return std::string(1000, '7');
        default:
            for (int point = FIRST_POINT; point <= LAST_POINT; ++point) {
                if (board[point] >= 0) return std::to_string(point);  // no O checker there
            }
            return "26";
    }
}

void answer(void* context, const Board& board, int die1, int die2, int obliged) {
    ScriptedPlayer& player = *static_cast<ScriptedPlayer*>(context);
    const int request = static_cast<int>(player.words.size());
    const bool reject = !player.last_was_rejected && request % 4 == 3;
    std::string word = reject ? rejected_word(board, request / 4)
                              : legal_word(board, die1, die2, obliged, request * 13u + 5u);
    if (reject) {
        EXPECT_FALSE(is_accepted_word(board, die1, die2, obliged, word)) << word;
    } else {
        EXPECT_NE(word, "") << "no word found that the game accepts";
    }
    player.words.push_back(word);
    player.rejected.push_back(reject);
    player.boards.push_back(board);
    player.last_was_rejected = reject;
    player.in << word << (request % 2 == 0 ? "\n" : "  ");  // the next word follows on its line
}

GameConsole console_for(ScriptedPlayer& player) {
    return GameConsole{player.in, player.out, player.err, note_key, nullptr, answer, &player};
}

// Takes `expected` at `at` in `text`, or fails showing where the text differs.
void expect_text(const std::string& text, std::size_t& at, const std::string& expected) {
    ASSERT_EQ(text.substr(at, expected.size()), expected) << "at offset " << at;
    at += expected.size();
}

// The dice of a game from `seed`, drawn in the game's order: the network's
// random weights first, then the opening roll until the dice differ, then one
// roll per turn.
struct DiceReplay {
    explicit DiceReplay(std::int64_t seed) {
        seed_random_from(seed);
        create_game_network();
    }
    std::string roll(int& die1, int& die2) {
        roll_dice(die1, die2);
        return "roll dice " + std::to_string(die1) + ":" + std::to_string(die2);
    }
};

struct Coverage {
    int games = 0;
    int rejections = 0;
    int bar_hints = 0;
    int lost_turns_x = 0;
    int lost_turns_o = 0;
    int checkers_hit = 0;
    int boards_with_bear_off = 0;
    int double_wins = 0;
};

// Walks through the transcript of a whole game from `seed` and checks its
// structure text by text: the opening, every turn of both sides with the dice
// the generator gives, every Move drawn and legal, fifteen checkers a side and
// one side per point after every Move, and the closing lines.
void check_transcript(const std::string& text, std::int64_t seed, const ScriptedPlayer& player,
                      Coverage& seen) {
    std::size_t at = 0;
    Board board;
    ASSERT_TRUE(read_picture(text, at, board));
    ASSERT_EQ(board, opening_position());
    ASSERT_NO_FATAL_FAILURE(expect_text(text, at, INSTRUCTIONS + KEY));

    DiceReplay dice(seed);
    int die1 = 0, die2 = 0;
    do
        dice.roll(die1, die2);
    while (die1 == die2);
    Side side = die1 > die2 ? SIDE_X : SIDE_O;
    ASSERT_NO_FATAL_FAILURE(
        expect_text(text, at, side == SIDE_X ? "X plays first\n" : "O plays first\n"));

    std::size_t request = 0;
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    for (int turn = 0;; ++turn) {
        ASSERT_LT(turn, 5000) << "the game does not end";
        const std::string roll = dice.roll(die1, die2);
        Board next;
        if (side == SIDE_X) {
            const int options = generate_moves(board, die1, die2, SIDE_X, list);
            ASSERT_NO_FATAL_FAILURE(expect_text(
                text, at, roll + " gives " + std::to_string(options) + " options for AI(X): "));
            if (options == 0) {
                ASSERT_NO_FATAL_FAILURE(expect_text(text, at, LOST));
                ++seen.lost_turns_x;
                side = SIDE_O;
                continue;
            }
            const std::size_t end = text.find(" (press a key)\n", at);
            ASSERT_NE(end, std::string::npos);
            const std::string starts = text.substr(at, end - at);
            at = end;
            ASSERT_NO_FATAL_FAILURE(expect_text(text, at, std::string(" (press a key)\n") + KEY));
            ASSERT_TRUE(read_picture(text, at, next)) << "at offset " << at;
            // The shown Move is one of the candidates, and the picture shows it played.
            const int stride = move_list_stride(list);
            bool found = false;
            for (int i = 0; i < options && !found; ++i) {
                const MoveValue* move = list.data() + i * stride;
                std::string shown;
                for (const MoveValue* step = move; *step != MOVE_END; step += 2) {
                    shown += std::to_string(step[0]) + ",";
                }
                found = shown == starts && board_after(board, move, SIDE_X) == next;
            }
            ASSERT_TRUE(found) << "the computer's Move " << starts << " is not a legal one";
        } else {
            const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
            if (obliged == 0) {
                ASSERT_NO_FATAL_FAILURE(
                    expect_text(text, at, roll + " (0 possible moves): " + LOST));
                ++seen.lost_turns_o;
                side = SIDE_X;
                continue;
            }
            for (;;) {
                ASSERT_NO_FATAL_FAILURE(expect_text(
                    text, at, roll + " specify " + std::to_string(obliged) + " moves: "));
                ASSERT_LT(request, player.words.size());
                ASSERT_EQ(player.boards[request], board) << "the player saw another board";
                const std::string& word = player.words[request];
                if (!player.rejected[request++]) {
                    ASSERT_TRUE(read_picture(text, at, next)) << "at offset " << at;
                    MoveValue move[MAX_MOVE_VALUES];
                    ASSERT_TRUE(build_typed_move(word.c_str(), obliged, die1, move));
                    ASSERT_EQ(check_player_move(board, die1, die2, SIDE_O, move), 1);
                    ASSERT_EQ(board_after(board, move, SIDE_O), next)
                        << "the picture does not show " << word << " played";
                    break;
                }
                ASSERT_NO_FATAL_FAILURE(expect_text(text, at, HELP_LINE));
                ++seen.rejections;
                if (board[O_BAR] != 0) {
                    ASSERT_NO_FATAL_FAILURE(expect_text(text, at, BAR_HINT));
                    ++seen.bar_hints;
                }
            }
        }
        ASSERT_TRUE(is_legal_board(next)) << "after turn " << turn;
        if (next[X_BAR] > board[X_BAR] || next[O_BAR] < board[O_BAR]) ++seen.checkers_hit;
        if (next[X_OFF] != 0 || next[O_OFF] != 0) ++seen.boards_with_bear_off;
        board = next;
        const int result = game_result(board);
        if (result != 0) {
            const bool double_win = result == 2 || result == -2;
            ASSERT_EQ(result > 0, side == SIDE_X) << "the winner is the side that moved last";
            const std::string winner = side == SIDE_X ? "AI(X)" : "YOU(O)";
            ASSERT_NO_FATAL_FAILURE(expect_text(text, at,
                                                "*** " + winner + " " +
                                                    (double_win ? "double " : "") +
                                                    "win! \n********************\n\n" + KEY));
            EXPECT_EQ(at, text.size()) << "nothing follows the closing lines";
            EXPECT_EQ(request, player.words.size()) << "every word was read";
            seen.double_wins += double_win ? 1 : 0;
            ++seen.games;
            return;
        }
        side = opponent(side);
    }
}

TEST(PlayGame, PlaysScriptedGamesFromStartToFinish) {
    // Given several fixed seeds and a player who sometimes types rejected words
    Coverage seen;
    for (const std::int64_t seed : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ScriptedPlayer player;

        // When a whole game is played
        const int status = play_game(console_for(player), GameOptions{.seed = seed});

        // Then it ends normally, with exactly the expected transcript
        ASSERT_EQ(status, EXIT_GAME_OVER) << player.err.str();
        EXPECT_EQ(player.err.str(), "");
        ASSERT_NO_FATAL_FAILURE(check_transcript(player.out.str(), seed, player, seen));
    }
    // Then the games went through the situations that matter
    EXPECT_EQ(seen.games, 12);
    EXPECT_GT(seen.rejections, 0);
    EXPECT_GT(seen.checkers_hit, 0);
    EXPECT_GT(seen.bar_hints, 0);
    EXPECT_GT(seen.boards_with_bear_off, 0);
    EXPECT_GT(seen.double_wins, 0);
}

// ---- Stopped and continued (Ctrl-Z, fg) ----

constexpr const char* CLEAR = "[clear]";
constexpr const char* LINE_WAIT = "[line]";

// A scripted player whose program is stopped and continued once at every
// wait, for a key or for a line, before the wait goes on as usual.
struct StoppingPlayer : ScriptedPlayer {
    bool stop = true;      // whether the program is stopped during the next wait
    bool stopped = false;  // whether it was during the last one
};

StoppingPlayer& stopping_player(void* context) {
    return static_cast<StoppingPlayer&>(*static_cast<ScriptedPlayer*>(context));
}

// The console of `player`, which marks each clearing and line wait in the
// transcript; with `stops`, every wait ends once as if continued after a stop.
GameConsole stopping_console(StoppingPlayer& player, bool stops) {
    GameConsole console{player.in,
                        player.out,
                        player.err,
                        note_key,
                        nullptr,
                        answer,
                        static_cast<ScriptedPlayer*>(&player)};
    console.clear_screen = [](void* context) { stopping_player(context).out << CLEAR; };
    console.wait_for_line = [](void* context) { stopping_player(context).out << LINE_WAIT; };
    if (stops) {
        console.was_continued = [](void* context) {
            StoppingPlayer& stopping = stopping_player(context);
            stopping.stopped = stopping.stop;
            stopping.stop = !stopping.stop;
            return stopping.stopped;
        };
    }
    return console;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(PlayGame, DrawsTheBoardAndTheRequestAgainAfterAStopAtEveryWait) {
    for (const bool coach : {false, true}) {
        const std::int64_t seed = coach ? 8 : 2;
        SCOPED_TRACE("seed " + std::to_string(seed) + (coach ? " with the coach" : ""));
        // Given the same game played without stops and stopped once at every wait
        StoppingPlayer plain, stopped;
        const GameOptions options{.seed = seed, .coach = coach};
        ASSERT_EQ(play_game(stopping_console(plain, false), options), EXIT_GAME_OVER);
        ASSERT_EQ(play_game(stopping_console(stopped, true), options), EXIT_GAME_OVER);
        const std::string expected = plain.out.str();
        std::string text = stopped.out.str();
        ASSERT_EQ(text.rfind(CLEAR, 0), 0u) << "the console is cleared before the first picture";

        // When each drawing after the first clearing is looked at and taken out
        int redraws = 0;
        for (std::size_t at = text.find(CLEAR, 1); at != std::string::npos;
             at = text.find(CLEAR, at)) {
            ++redraws;
            // Then it follows a wait...
            std::string wait;
            for (const std::string marker : {KEY, LINE_WAIT}) {
                if (at >= marker.size() &&
                    text.compare(at - marker.size(), marker.size(), marker) == 0)
                    wait = marker;
            }
            ASSERT_NE(wait, "") << "a drawing that follows no wait, at offset " << at;
            const std::size_t wait_at = at - wait.size();
            // ...and shows the board last drawn before the wait
            std::size_t shown = text.rfind(game_script::PICTURE_START, wait_at);
            Board before, again;
            ASSERT_TRUE(read_picture(text, shown, before));
            std::size_t drawn = at + std::string(CLEAR).size();
            ASSERT_TRUE(read_picture(text, drawn, again)) << "at offset " << at;
            EXPECT_EQ(again, before);
            // ...then the request that the wait answers, word for word, and the same wait again
            const std::size_t wait_again = text.find(wait, drawn);
            ASSERT_NE(wait_again, std::string::npos);
            const std::string request = text.substr(drawn, wait_again - drawn);
            EXPECT_TRUE(request.ends_with("moves: ") || request.ends_with("(press a key)\n") ||
                        request.ends_with("mortal!\n") || request.ends_with("*****\n\n"))
                << request;
            ASSERT_GE(wait_at, request.size());
            EXPECT_EQ(text.substr(wait_at - request.size(), request.size()), request);
            text.erase(at, wait_again + wait.size() - at);
        }

        // Then what is left is the game played without stops, every wait stopped once
        EXPECT_EQ(text, expected);
        EXPECT_EQ(redraws,
                  static_cast<int>(count_of(expected, KEY) + count_of(expected, LINE_WAIT)));
        EXPECT_GT(count_of(expected, LINE_WAIT), 0u);
    }
}

// ---- The coach ----

// A player coached by --coach: before every third move it types "?" first,
// and then plays the coach's first suggestion; otherwise it plays as the
// scripted player does.
struct CoachedPlayer {
    ScriptedPlayer player;
    std::vector<std::string> typed;  // every word typed, "?" included
    bool asked = false;              // the last word was "?"
    int moves = 0;
    int followed = 0;  // moves that played the coach's first suggestion
};

const std::string COACH_LIST = "coach: best for ";

// The words that the coach's last list (at the end of `text`) suggests.
std::vector<std::string> suggested_words(const std::string& text) {
    const std::size_t line = text.rfind(COACH_LIST);
    std::vector<std::string> words;
    if (line == std::string::npos) return words;
    std::size_t at = text.find("ahead: ", line) + 7;
    while (at < text.size() && text[at] != '\n') {
        const std::size_t space = text.find(' ', at);
        words.push_back(text.substr(at, space - at));
        at = text.find_first_of(",\n", text.find(')', space));
        if (at != std::string::npos && text[at] == ',') at += 2;
    }
    return words;
}

void answer_coached(void* context, const Board& board, int die1, int die2, int obliged) {
    CoachedPlayer& coached = *static_cast<CoachedPlayer*>(context);
    if (!coached.asked && coached.moves % 3 == 0 && !coached.player.last_was_rejected) {
        coached.asked = true;
        coached.typed.push_back("?");
        coached.player.in << "?\n";
        return;
    }
    if (coached.asked) {
        // Play the coach's first suggestion, which the game must accept.
        coached.asked = false;
        const std::vector<std::string> words = suggested_words(coached.player.out.str());
        EXPECT_FALSE(words.empty());
        if (!words.empty()) {
            for (const std::string& word : words) {
                EXPECT_TRUE(is_accepted_word(board, die1, die2, obliged, word)) << word;
            }
            coached.player.words.push_back(words[0]);
            coached.player.rejected.push_back(false);
            coached.player.boards.push_back(board);
            coached.player.last_was_rejected = false;
            coached.player.in << words[0] << "\n";
            coached.typed.push_back(words[0]);
            ++coached.moves;
            ++coached.followed;
            return;
        }
    }
    answer(&coached.player, board, die1, die2, obliged);
    coached.typed.push_back(coached.player.words.back());
    if (!coached.player.last_was_rejected) ++coached.moves;
}

void note_coached_key(void* context) {
    static_cast<CoachedPlayer*>(context)->player.out << KEY;
}

// The number in `text` after `label`, searched from `at`.
double number_after(const std::string& text, const std::string& label, std::size_t at = 0) {
    const std::size_t found = text.find(label, at);
    EXPECT_NE(found, std::string::npos) << label;
    return found == std::string::npos ? 0.0
                                      : std::strtod(text.c_str() + found + label.size(), nullptr);
}

// Plays the game of `seed` with the coach for `coached` and returns the exit status.
int play_coached_game(CoachedPlayer& coached, std::int64_t seed) {
    const GameConsole console{coached.player.in,
                              coached.player.out,
                              coached.player.err,
                              note_coached_key,
                              nullptr,
                              answer_coached,
                              &coached};
    return play_game(console, GameOptions{.seed = seed, .coach = true});
}

// The start of the coach's review lines at the end of a game, costliest first.
const std::string REVIEW_RANKS[] = {"coach: costliest, ", "coach: 2nd costliest, ",
                                    "coach: 3rd costliest, "};

bool is_review_line(const std::string& said) {
    return std::any_of(std::begin(REVIEW_RANKS), std::end(REVIEW_RANKS),
                       [&](const std::string& rank) { return said.rfind(rank, 0) == 0; });
}

TEST(PlayGame, TheCoachSuggestsJudgesAndSumsUpWithOnlyLinesOfItsOwn) {
    for (const std::int64_t seed : {3, 8, 21}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Given a game with the coach, whose player asks it now and then
        CoachedPlayer coached;
        ASSERT_EQ(play_coached_game(coached, seed), EXIT_GAME_OVER);
        const std::string text = coached.player.out.str();

        // When the same words, less the questions, are played without the coach
        ScriptedPlayer plain;
        for (const std::string& word : coached.typed) {
            if (word != "?") plain.in << word << "\n";
        }
        const GameConsole plain_console{plain.in, plain.out, plain.err, note_key,
                                        nullptr,  nullptr,   &plain};
        ASSERT_EQ(play_game(plain_console, GameOptions{.seed = seed}), EXIT_GAME_OVER);

        // Then the coached transcript, less the coach's lines and the prompts
        // they answered, is the plain game
        std::string filtered;
        std::istringstream lines(text);
        int lists = 0, judgements = 0, summaries = 0, reviews = 0;
        double given_away = 0.0;
        for (std::string line; std::getline(lines, line);) {
            const std::size_t coach = line.find("coach: ");
            if (coach == std::string::npos) {
                filtered += line + "\n";
                continue;
            }
            const std::string said = line.substr(coach);
            if (said.rfind(COACH_LIST, 0) == 0) {
                ++lists;
                // A list follows a prompt, and the prompt is asked again.
                EXPECT_NE(coach, 0u);
                EXPECT_NE(said.find(" roll ahead: "), std::string::npos) << said;
                // Its equities fall from the first suggestion to the last.
                double last = 1e9;
                for (std::size_t at = said.find('('); at != std::string::npos;
                     at = said.find('(', at + 1)) {
                    const double equity = std::strtod(said.c_str() + at + 1, nullptr);
                    EXPECT_LE(equity, last) << said;
                    last = equity;
                }
            } else if (said.rfind("coach: your move (", 0) == 0) {
                ++judgements;
                EXPECT_EQ(coach, 0u);
                // "your move (E) gave away G points against the best, W (B)": G = B - E
                const double equity = number_after(said, "your move (");
                const double best = number_after(said, " (", said.find("the best, "));
                // A loss under a thousandth is written "less than 0.001".
                if (said.find("gave away less than 0.001 ") != std::string::npos) {
                    EXPECT_NEAR(best - equity, 0.0, 0.0011) << said;
                    continue;
                }
                const double given = number_after(said, "gave away ");
                EXPECT_GT(given, 0.0) << said;
                EXPECT_NEAR(given, best - equity, 0.0011) << said;
                given_away += given;
            } else if (is_review_line(said)) {
                // Gone over below, in TheCoachReviewsThePlayersCostliestMovesAfterTheSummary.
                ++reviews;
                EXPECT_EQ(coach, 0u);
                EXPECT_EQ(summaries, 1) << said;
            } else {
                ++summaries;
                EXPECT_EQ(coach, 0u);
                const double millipoints = number_after(said, "you gave away ");
                const double choices = number_after(said, "millipoints in ");
                EXPECT_NEAR(millipoints, 1000.0 * given_away, 0.5 * judgements + 1.0) << said;
                EXPECT_GE(choices, judgements) << said;
                EXPECT_LE(choices, coached.moves) << said;
                EXPECT_NE(said.find("; the computer gave away "), std::string::npos) << said;
            }
        }
        if (!text.ends_with('\n')) filtered.pop_back();  // getline added a line end
        const std::string expected = plain.out.str();
        const auto differ =
            std::mismatch(filtered.begin(), filtered.end(), expected.begin(), expected.end());
        EXPECT_TRUE(filtered == expected)
            << "differs at offset " << (differ.first - filtered.begin()) << ": "
            << std::string(differ.first, filtered.end()).substr(0, 200);
        EXPECT_GT(lists, 0);
        EXPECT_EQ(summaries, 1);
        EXPECT_EQ(reviews, std::min(judgements, 3));
        EXPECT_GT(judgements, 0);
        EXPECT_GT(coached.followed, 0);
        // A suggestion followed is never judged: it was the best move.
        EXPECT_LE(judgements, coached.moves - coached.followed);
    }
}

// An equity given away as the coach writes it: "0.123", or "less than 0.001".
double given_away_value(const std::string& given) {
    return given.rfind("less than", 0) == 0 ? 0.0 : std::strtod(given.c_str(), nullptr);
}

TEST(PlayGame, TheCoachReviewsThePlayersCostliestMovesAfterTheSummary) {
    for (const std::int64_t seed : {3, 8, 21}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Given a game with the coach, and the words of the player that the
        // game took, one for each turn in which the player moved
        CoachedPlayer coached;
        ASSERT_EQ(play_coached_game(coached, seed), EXIT_GAME_OVER);
        struct Taken {
            std::string word;
            Board board;
        };
        std::vector<Taken> taken;
        for (std::size_t k = 0; k < coached.player.words.size(); ++k) {
            if (!coached.player.rejected[k])
                taken.push_back({coached.player.words[k], coached.player.boards[k]});
        }

        // When the transcript is read: the player's turns counted (whether it
        // could move or not, as the numbered lines of a game record count
        // them), each judging line noted with its turn, roll and move
        struct Judged {
            int turn;
            int die1;
            int die2;
            Taken played;
            std::string given;
            std::string best;
            std::string facts;
        };
        static const std::regex JUDGING(
            R"(coach: your move \([+-][0-9.]+\) gave away (.+?) points against the best, (\S+) )"
            R"(\([+-][0-9.]+\)(?:: (.*))?)");
        static const std::regex REVIEW(
            R"(coach: [a-z0-9 ]+, your turn ([0-9]+), roll ([1-6]):([1-6]): you played (\S+) and gave )"
            R"(away (.+?) points against the best, (\S+?)(?:: (.*))?)");
        std::vector<Judged> judged;
        std::vector<std::string> lines;
        int player_turns = 0, moved_turns = 0, die1 = 0, die2 = 0;
        bool players_turn = false;
        std::istringstream text(coached.player.out.str());
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
            const bool asks = line.find(" specify ") != std::string::npos;
            if (line.find("for AI(X)") != std::string::npos) {
                players_turn = false;
            } else if (!players_turn &&
                       (asks || line.find("(0 possible moves)") != std::string::npos)) {
                players_turn = true;
                ++player_turns;
                if (asks) ++moved_turns;
                const std::size_t roll = line.find("roll dice ");
                ASSERT_NE(roll, std::string::npos) << line;
                ASSERT_EQ(std::sscanf(line.c_str() + roll, "roll dice %d:%d", &die1, &die2), 2);
            }
            std::smatch match;
            if (std::regex_match(line, match, JUDGING)) {
                ASSERT_TRUE(players_turn) << line;
                ASSERT_GT(moved_turns, 0);
                ASSERT_LE(moved_turns, static_cast<int>(taken.size()));
                judged.push_back({player_turns, die1, die2, taken[moved_turns - 1], match[1],
                                  match[2], match[3]});
            }
        }
        ASSERT_FALSE(judged.empty());

        // Then right after the summary line, before the closing lines, come
        // the costliest judged moves, three at most, costliest first
        const auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("coach: you gave away ", 0) == 0;
        });
        ASSERT_NE(summary, lines.end());
        const int kept = std::min(static_cast<int>(judged.size()), 3);
        ASSERT_GT(lines.end() - summary, kept + 1);
        EXPECT_EQ(summary[kept + 1].rfind("*** ", 0), 0u) << summary[kept + 1];
        std::vector<int> kept_turns;
        double least_kept = 1e9;
        for (int j = 0; j < kept; ++j) {
            const std::string& line = summary[j + 1];
            SCOPED_TRACE(line);
            EXPECT_EQ(line.rfind(REVIEW_RANKS[j], 0), 0u);
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, REVIEW));
            // ...each the move judged in that turn of the player, with its
            // roll, what it gave away, the best move and the facts
            const int turn = std::stoi(match[1]);
            const auto move = std::find_if(judged.begin(), judged.end(),
                                           [&](const Judged& other) { return other.turn == turn; });
            ASSERT_NE(move, judged.end()) << "no move judged in turn " << turn;
            EXPECT_EQ(std::stoi(match[2]), move->die1);
            EXPECT_EQ(std::stoi(match[3]), move->die2);
            EXPECT_EQ(match[5], move->given);
            EXPECT_EQ(match[6], move->best);
            EXPECT_EQ(match[7], move->facts);
            // ...and the move played named by a word that reaches the same
            // position as the one typed
            const Board& before = move->played.board;
            const std::optional<Board> named =
                position_after_word(before, move->die1, move->die2, match[4]);
            ASSERT_TRUE(named.has_value()) << match[4];
            EXPECT_EQ(named,
                      position_after_word(before, move->die1, move->die2, move->played.word));
            const double value = given_away_value(move->given);
            EXPECT_LE(value, least_kept) << "costliest first";
            least_kept = std::min(least_kept, value);
            kept_turns.push_back(turn);
        }
        // ...and no move left out gave away more than one kept
        for (const Judged& move : judged) {
            if (std::find(kept_turns.begin(), kept_turns.end(), move.turn) == kept_turns.end()) {
                EXPECT_LE(given_away_value(move.given), least_kept) << "turn " << move.turn;
            }
        }
    }
}

struct OpeningCase {
    const char* name;
    int die1;
    int die2;
    const char* first;
};

class OpeningRoll : public testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningRoll, IsRepeatedSilentlyUntilTheDiceDifferAndDecidesWhoBegins) {
    // Given a seed whose opening roll is a double, followed by the case's dice
    const OpeningCase& c = GetParam();
    std::int64_t seed = 1;
    int die1 = 0, die2 = 0;
    for (;; ++seed) {
        DiceReplay dice(seed);
        dice.roll(die1, die2);
        if (die1 != die2) continue;
        dice.roll(die1, die2);
        if (die1 == c.die1 && die2 == c.die2) break;
    }
    DiceReplay dice(seed);
    dice.roll(die1, die2);
    dice.roll(die1, die2);
    const std::string first_turn = dice.roll(die1, die2);

    // When the game starts, with no word to read
    ScriptedPlayer player;
    const GameConsole console{player.in, player.out, player.err, note_key,
                              nullptr,   nullptr,    &player};
    play_game(console, GameOptions{.seed = seed});

    // Then only the side that begins is announced, and the first turn rolls anew
    const std::string expected =
        picture(opening_position()) + INSTRUCTIONS + KEY + c.first + " plays first\n" + first_turn;
    EXPECT_EQ(player.out.str().substr(0, expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningRoll,
                         testing::Values(OpeningCase{"HigherFirstDieLetsXBegin", 5, 2, "X"},
                                         OpeningCase{"HigherSecondDieLetsOBegin", 2, 5, "O"}),
                         case_name);

TEST(PlayGame, ClearsTheConsoleOnceBeforeTheFirstPicture) {
    // Given a console that notes in its output when it is cleared
    ScriptedPlayer player;
    player.in << "25\n";
    const GameConsole console{
        player.in,
        player.out,
        player.err,
        note_key,
        [](void* context) { static_cast<ScriptedPlayer*>(context)->out << "<clear>"; },
        nullptr,
        &player};

    // When a game is played until its input ends
    play_game(console, GameOptions{.seed = 7});

    // Then the console is cleared once, before anything else is shown
    const std::string text = player.out.str();
    EXPECT_EQ(text.find("<clear>"), 0u);
    EXPECT_EQ(text.find("<clear>", 1), std::string::npos);
    EXPECT_EQ(text.substr(7, picture(opening_position()).size()), picture(opening_position()));
}

TEST(PlayGame, AbandonsTheGameOnceWhenTheInputEnds) {
    // Given a game whose input ends after one rejected word
    ScriptedPlayer player;
    player.in << "25\n";
    const GameConsole console{player.in, player.out, player.err, note_key,
                              nullptr,   nullptr,    &player};

    // When it is played
    const int status = play_game(console, GameOptions{.seed = 7});

    // Then it stops at the next request with the documented status and one line on the error stream
    EXPECT_EQ(status, EXIT_INPUT_ENDED);
    EXPECT_EQ(player.err.str(), ABANDONED);
    const std::string text = player.out.str();
    EXPECT_EQ(text.find("backgammon:"), std::string::npos)
        << "standard output keeps the game's texts";
    const std::size_t first = text.find(" moves: ");
    ASSERT_NE(first, std::string::npos);
    const std::size_t second = text.find(" moves: ", first + 1);
    ASSERT_NE(second, std::string::npos) << "the rejected word is answered by a new request";
    EXPECT_EQ(text.substr(first + 8, HELP_LINE.size()), HELP_LINE);
    EXPECT_EQ(second + 8, text.size()) << "nothing follows the last request";
}

struct ClosingCase {
    const char* name;
    Side winner;
    int result;
    const char* lines;
};

class ClosingLines : public testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingLines, NameTheWinnerAndTheKindOfWin) {
    std::ostringstream out;
    print_closing_lines(out, GetParam().winner, GetParam().result);
    EXPECT_EQ(out.str(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingLines,
    testing::Values(
        ClosingCase{"ComputerSingle", SIDE_X, 1, "*** AI(X) win! \n********************\n\n"},
        ClosingCase{"ComputerDouble", SIDE_X, 2,
                    "*** AI(X) double win! \n********************\n\n"},
        ClosingCase{"PlayerSingle", SIDE_O, -1, "*** YOU(O) win! \n********************\n\n"},
        ClosingCase{"PlayerDouble", SIDE_O, -2,
                    "*** YOU(O) double win! \n********************\n\n"}),
    case_name);

// One turn on a chosen board with chosen dice; the computer scores with the
// reference evaluator, as no network is given.
class PlayTurn : public testing::Test {
  protected:
    PlayTurn() : game(std::make_unique<Game>()) { game->network = nullptr; }

    // Plays one turn of `side` from `board` with the roll `die1`, `die2`.
    TurnOutcome play(Side side, const Board& board, int die1, int die2) {
        game->board = board;
        game->side = side;
        arrange_next_roll(die1, die2);
        game->notation = notation;
        GameConsole console{player.in, player.out, player.err, note_key, nullptr, nullptr, &player};
        console.lines = lines;
        return play_turn(*game, console);
    }

    ScriptedPlayer player;
    bool lines = false;  // whether the player types on a terminal, one line an answer
    MoveNotation notation = MoveNotation::STARTS;
    std::unique_ptr<Game> game;
};

TEST_F(PlayTurn, ComputerWithoutAMoveLosesItsTurnWithoutAKeyOrAPicture) {
    // Given an X checker on the bar and O holding every point of its home board
    const Board board = board_with(
        {{X_BAR, 1}, {6, 14}, {19, -2}, {20, -2}, {21, -2}, {22, -2}, {23, -2}, {24, -2}, {1, -3}});
    // When X rolls 6:5
    EXPECT_EQ(play(SIDE_X, board, 6, 5), TurnOutcome::LOST);
    // Then the turn is lost with the exact text, and nothing changes
    EXPECT_EQ(player.out.str(), "roll dice 6:5 gives 0 options for AI(X): " + LOST);
    EXPECT_EQ(game->board, board);
}

TEST_F(PlayTurn, PlayerWithoutAMoveLosesTheTurnWithoutReadingAWord) {
    // Given an O checker on the bar and X holding every point of its home board
    const Board board = board_with(
        {{O_BAR, -1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {13, 3}, {19, -14}});
    player.in << "19\n";
    // When O rolls 6:5
    EXPECT_EQ(play(SIDE_O, board, 6, 5), TurnOutcome::LOST);
    // Then the turn is lost with the exact text, and the input is left unread
    EXPECT_EQ(player.out.str(), "roll dice 6:5 (0 possible moves): " + LOST);
    EXPECT_EQ(game->board, board);
    EXPECT_EQ(player.in.tellg(), 0);
}

struct ComputerCase {
    const char* name;
    Board board;
    int die1;
    int die2;
    const char* starts;
    Board after;
};

class ComputerTurn : public PlayTurn, public testing::WithParamInterface<ComputerCase> {};

TEST_P(ComputerTurn, ShowsTheStartsWaitsForAKeyAndDrawsTheBoard) {
    // Given a position where X has exactly one Move for the roll
    const ComputerCase& c = GetParam();
    // When X plays its turn
    EXPECT_EQ(play(SIDE_X, c.board, c.die1, c.die2), TurnOutcome::MOVED);
    // Then the starts are shown, a key awaited, and the new board drawn
    EXPECT_EQ(player.out.str(), "roll dice " + std::to_string(c.die1) + ":" +
                                    std::to_string(c.die2) + " gives 1 options for AI(X): " +
                                    c.starts + " (press a key)\n" + KEY + picture(c.after));
    EXPECT_EQ(game->board, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComputerTurn,
    testing::Values(
        // Point 10 is closed, so the checker on 13 must go 13, 8, 5.
        ComputerCase{"OneCheckerPlaysBothDice",
                     board_with({{13, 1}, {X_OFF, 14}, {10, -2}, {20, -13}}), 5, 3, "13,8,",
                     board_with({{5, 1}, {X_OFF, 14}, {10, -2}, {20, -13}})},
        // Point 19 is closed: the checker enters with the 5 and plays the 6 on.
        ComputerCase{"AnEnteringCheckerShowsAs25",
                     board_with({{X_BAR, 1}, {X_OFF, 14}, {19, -2}, {O_OFF, -13}}), 6, 5, "25,20,",
                     board_with({{14, 1}, {X_OFF, 14}, {19, -2}, {O_OFF, -13}})}),
    case_name);

TEST_F(PlayTurn, PlayerIsAskedAgainWithTheSameRollUntilTheMoveIsLegal) {
    // Given the opening position, the roll 3:5 and three words of which only the last is legal
    player.in << "1,12,17\n13 " << std::string(1000, '1') << "\n12,17\n";
    // When O plays its turn
    EXPECT_EQ(play(SIDE_O, opening_position(), 3, 5), TurnOutcome::MOVED);
    // Then each rejected word gets one help line, and the legal one is played and drawn
    const std::string prompt = "roll dice 3:5 specify 2 moves: ";
    Board after = opening_position();
    after[12] = -4;
    after[15] = -1;
    after[17] = -2;
    after[22] = -1;
    EXPECT_EQ(player.out.str(), prompt + HELP_LINE + prompt + HELP_LINE + prompt + HELP_LINE +
                                    prompt + picture(after));
    EXPECT_EQ(game->board, after);
}

TEST_F(PlayTurn, PlayerWithACheckerOnTheBarIsRemindedToEnterItFirst) {
    // Given an O checker on the bar, the roll 3:5, and a word that leaves it there
    Board board = opening_position();
    board[1] = -1;
    board[O_BAR] = -1;
    player.in << "12\n0,12\n";
    // When O plays its turn
    EXPECT_EQ(play(SIDE_O, board, 3, 5), TurnOutcome::MOVED);
    // Then the rejection carries the bar hint, and "0" enters the checker
    const std::string prompt = "roll dice 3:5 specify 2 moves: ";
    Board after = board;
    after[O_BAR] = 0;
    after[3] = -1;
    after[12] = -4;
    after[17] = -4;
    EXPECT_EQ(player.out.str(), prompt + HELP_LINE + BAR_HINT + prompt + picture(after));
}

TEST_F(PlayTurn, PlayerTurnReportsTheEndOfTheInput) {
    player.in << "   \n";
    EXPECT_EQ(play(SIDE_O, opening_position(), 3, 5), TurnOutcome::INPUT_ENDED);
    EXPECT_EQ(player.out.str(), "roll dice 3:5 specify 2 moves: ");
    EXPECT_EQ(game->board, opening_position());
}

// The board after side O's Move that `word` names, with the roll die1, die2.
Board played(const Board& board, int die1, int die2, const std::string& word) {
    MoveValue move[MAX_MOVE_VALUES];
    Board after = board;
    EXPECT_TRUE(build_typed_move(word.c_str(), 2, die1, move)) << word;
    EXPECT_EQ(check_player_move(board, die1, die2, SIDE_O, move), 1) << word;
    apply_move(after, move, SIDE_O);
    return after;
}

struct TypedLineCase {
    const char* name;
    std::string typed;    // one line typed on the terminal, Enter pressed after it
    bool on_bar;          // an O checker waits on the bar
    const char* means;    // the word that the line stands for; nullptr: it is refused
    std::string refusal;  // what follows the request when the line is refused
};

class TypedLine : public PlayTurn, public testing::WithParamInterface<TypedLineCase> {};

TEST_P(TypedLine, IsOneAnswerWithItsBlanksDroppedOrIsRefusedWhole) {
    // Given a player at a terminal with the roll 3:6, who types the line and then a legal one
    const TypedLineCase& c = GetParam();
    Board board = opening_position();
    const std::string legal = c.on_bar ? "0,12" : "12,17";
    if (c.on_bar) {
        board[1] = -1;
        board[O_BAR] = -1;
    }
    lines = true;
    player.in << c.typed << "\n" << legal << "\n";

    // When O plays its turn
    EXPECT_EQ(play(SIDE_O, board, 3, 6), TurnOutcome::MOVED);

    // Then the line is the move it stands for, and the next line is left for the next request
    const std::string prompt = "roll dice 3:6 specify 2 moves: ";
    std::string rest;
    std::getline(player.in, rest);
    if (c.means != nullptr) {
        EXPECT_EQ(player.out.str(), prompt + picture(played(board, 3, 6, c.means)));
        EXPECT_EQ(rest, legal) << "what the line held is all taken";
    } else {
        // Or it is refused with the usual lines, and the request is made again
        EXPECT_EQ(player.out.str(),
                  prompt + c.refusal + prompt + picture(played(board, 3, 6, legal)));
        EXPECT_TRUE(player.in.eof()) << rest;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedLine,
    testing::Values(
        // The ways of the issue's table: blanks beside a comma, and the from/to notation.
        TypedLineCase{"ABlankAfterTheComma", "12, 17", false, "12,17", ""},
        TypedLineCase{"BlanksAroundTheComma", "17 , 12", false, "17,12", ""},
        TypedLineCase{"AFromToPair", "1/7", false, nullptr, HELP_LINE + NOTATION_HINT},
        TypedLineCase{"FromToPairs", "12/15 17/23", false, nullptr, HELP_LINE + NOTATION_HINT},
        TypedLineCase{"AFromToEntryFromTheBar", "bar/3 12/18", true, nullptr,
                      HELP_LINE + BAR_HINT + NOTATION_HINT},
        // Blanks around one word change nothing.
        TypedLineCase{"BlanksAroundAWord", " \t 12,17 ", false, "12,17", ""},
        TypedLineCase{"OneNumber", "1", false, "1", ""},
        TypedLineCase{"TheBarWithBlanks", "0 , 12", true, "0,12", ""},
        // A blank that parts two numbers or words is not guessed away.
        TypedLineCase{"TwoNumbersWithoutAComma", "1 2", false, nullptr, HELP_LINE},
        TypedLineCase{"TheCoachWordWithoutACoachAndAMove", "? 12,17", false, nullptr, HELP_LINE},
        TypedLineCase{"MoreThanNinetyNineCharacters", "12, " + std::string(100, ' ') + "17", false,
                      nullptr, HELP_LINE}),
    case_name);

TEST_F(PlayTurn, FromAPipeWordsAreReadOneByOneAsBefore) {
    // Given a script (not a terminal) with the roll 3:6 and words that a player would type on
    // one line
    player.in << "12, 17\n1/7\n";

    // When O plays its turn, Then "12," is a word of its own: one checker 12 to 21
    EXPECT_EQ(play(SIDE_O, opening_position(), 3, 6), TurnOutcome::MOVED);
    const std::string prompt = "roll dice 3:6 specify 2 moves: ";
    EXPECT_EQ(player.out.str(), prompt + picture(played(opening_position(), 3, 6, "12,")));

    // When O plays the next turn, Then "17" is left for it (and refused: 17 has no move with
    // both dice), and "1/7" is read as 1, without a hint
    player.out.str("");
    EXPECT_EQ(play(SIDE_O, opening_position(), 3, 6), TurnOutcome::MOVED);
    EXPECT_EQ(player.out.str(),
              prompt + HELP_LINE + prompt + picture(played(opening_position(), 3, 6, "1")));
}

// ---- Standard notation ----

// The standard picture of `board` with `to_move`, and the blank line after it.
std::string standard_picture(const Board& board, std::optional<Side> to_move) {
    std::ostringstream out;
    draw_standard_board(board, to_move, out);
    return out.str() + "\n";
}

// Side O's Board slot of its point `point` (1..24) in standard numbering.
constexpr int o(int point) {
    return 25 - point;
}

// The board after side O plays the starts `word` with the roll die1, die2.
Board after_starts(const Board& board, int die1, int die2, const std::string& word) {
    const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
    MoveValue move[MAX_MOVE_VALUES];
    Board after = board;
    EXPECT_TRUE(build_typed_move(word.c_str(), obliged, die1, move)) << word;
    EXPECT_EQ(check_player_move(board, die1, die2, SIDE_O, move), 1) << word;
    apply_move(after, move, SIDE_O);
    return after;
}

// The opening position with one O checker from its 6 point on the bar.
Board o_on_bar() {
    Board board = opening_position();
    board[o(6)] = -4;
    board[O_BAR] = -1;
    return board;
}

// An X blot on the player's 10 point, within reach of its 13 point.
const Board X_BLOT_ON_10 =
    board_with({{o(24), -2}, {o(13), -5}, {o(8), -3}, {o(6), -5}, {o(10), 1}, {6, 14}});
// O bearing off: two on its 6 point, one on 4, twelve off.
const Board O_BEARING_OFF = board_with({{o(6), -2}, {o(4), -1}, {O_OFF, -12}, {6, 15}});
// O with one checker outside its home board.
const Board O_ALMOST_HOME = board_with({{o(13), -1}, {o(6), -14}, {6, 15}});
// O with its last two checkers on its 6 and 4 points.
const Board O_LAST_TWO = board_with({{o(6), -1}, {o(4), -1}, {O_OFF, -13}, {6, 15}});

struct StandardTurnCase {
    const char* name;
    Board board;
    int die1;
    int die2;
    std::vector<std::string> lines;     // typed one after the other; the last is accepted
    std::vector<std::string> refusals;  // the reason given for each line before the last
    const char* starts;                 // the word of starts that the last line means
};

class StandardTurn : public PlayTurn, public testing::WithParamInterface<StandardTurnCase> {};

TEST_P(StandardTurn, PlaysTheMoveThatTheLineMeansOrSaysWhyNot) {
    // Given a player who types moves in standard notation, one line an answer
    const StandardTurnCase& c = GetParam();
    notation = MoveNotation::STANDARD;
    for (const std::string& line : c.lines)
        player.in << line << "\n";
    player.in << "8/5 6/5\n";  // left for a later turn

    // When O plays its turn
    EXPECT_EQ(play(SIDE_O, c.board, c.die1, c.die2), TurnOutcome::MOVED);

    // Then each refused line gets its reason and the request again, the last
    // line plays what its starts word plays, and nothing more is read
    const std::string request = "O to play " + std::to_string(std::max(c.die1, c.die2)) + "-" +
                                std::to_string(std::min(c.die1, c.die2)) + ": ";
    std::string expected = request;
    for (const std::string& reason : c.refusals)
        expected += reason + "\n" + request;
    const Board after = after_starts(c.board, c.die1, c.die2, c.starts);
    expected += standard_picture(after, SIDE_X);
    EXPECT_EQ(player.out.str(), expected);
    EXPECT_EQ(game->board, after);
    std::string rest;
    std::getline(player.in, rest);
    EXPECT_EQ(rest, "8/5 6/5");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardTurn,
    testing::Values(
        // The player's 13 and 8 points are the game's 12 and 17.
        StandardTurnCase{
            "PairsInTheOrderOfTheDice", opening_position(), 3, 6, {"13/10 8/2"}, {}, "12,17"},
        StandardTurnCase{
            "PairsInTheOtherOrder", opening_position(), 3, 6, {"8/2 13/10"}, {}, "12,17"},
        StandardTurnCase{
            "DiceRolledTheOtherWay", opening_position(), 6, 3, {"13/10 8/2"}, {}, "17,12"},
        StandardTurnCase{
            "CommasAndStrayBlanks", opening_position(), 3, 6, {"  13/10 ,  8/2, "}, {}, "12,17"},
        StandardTurnCase{"OneCheckerOnAsAChain", opening_position(), 3, 6, {"24/21/15"}, {}, "1"},
        StandardTurnCase{"OneCheckerOnAsASum", opening_position(), 3, 6, {"24/15"}, {}, "1"},
        StandardTurnCase{"AHitMarked", X_BLOT_ON_10, 3, 6, {"13/10* 8/2"}, {}, "12,17"},
        StandardTurnCase{"AHitUnmarked", X_BLOT_ON_10, 3, 6, {"13/10 8/2"}, {}, "12,17"},
        StandardTurnCase{"EnteringFromTheBar", o_on_bar(), 3, 6, {"bar/22 13/7"}, {}, "0,12"},
        StandardTurnCase{"BearingOff", O_BEARING_OFF, 6, 4, {"6/off 4/off"}, {}, "19,21"},
        StandardTurnCase{
            "RepeatsOfADouble", opening_position(), 4, 4, {"8/4(2) 6/2(2)"}, {}, "17,17,19,19"},
        // Refused lines, each with its reason, then one that is played.
        StandardTurnCase{"AWordOfStarts",
                         opening_position(),
                         3,
                         6,
                         {"12,17", "13/10 8/2"},
                         {"type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or "
                          "6/off 5/off"},
                         "12,17"},
        StandardTurnCase{"Backwards",
                         opening_position(),
                         3,
                         6,
                         {"10/13 8/2", "13/10 8/2"},
                         {"10/13 goes the wrong way: your checkers move down towards 1"},
                         "12,17"},
        StandardTurnCase{"NoSuchDie",
                         opening_position(),
                         3,
                         6,
                         {"13/8 8/2", "13/10 8/2"},
                         {"13/8: no die of 6-3, nor their sum, moves a checker that far"},
                         "12,17"},
        StandardTurnCase{"ADieTwice",
                         opening_position(),
                         3,
                         6,
                         {"13/7 8/2", "13/10 8/2"},
                         {"the roll 6-3 has one 6, which this move plays more than once"},
                         "12,17"},
        StandardTurnCase{"TooManyDice",
                         opening_position(),
                         3,
                         6,
                         {"13/10 8/2 6/3", "13/10 8/2"},
                         {"the roll 6-3 plays 2 dice; this move plays more"},
                         "12,17"},
        StandardTurnCase{"OneDieOfTwo",
                         opening_position(),
                         3,
                         6,
                         {"24/18", "13/10 8/2"},
                         {"the 3 must be played too"},
                         "12,17"},
        StandardTurnCase{"NoChecker",
                         opening_position(),
                         3,
                         6,
                         {"12/9 8/2", "13/10 8/2"},
                         {"you have no checker on 12"},
                         "12,17"},
        StandardTurnCase{"TheBarFirst",
                         o_on_bar(),
                         3,
                         6,
                         {"13/10 8/2", "bar/22 13/7"},
                         {"your checker on the bar must enter first"},
                         "0,12"},
        StandardTurnCase{"ABlockedPoint",
                         opening_position(),
                         3,
                         5,
                         {"24/19 13/10", "13/10 13/8"},
                         {"point 19 is blocked: the computer holds it"},
                         "12,12"},
        StandardTurnCase{"NotAllHome",
                         O_ALMOST_HOME,
                         6,
                         5,
                         {"6/off 6/1", "13/7 6/1"},
                         {"you may bear off only when all your checkers are in your home "
                          "board (1 to 6)"},
                         "12,19"},
        StandardTurnCase{"AHigherCheckerFirst",
                         O_LAST_TWO,
                         5,
                         1,
                         {"4/off 6/5", "6/1 4/3"},
                         {"a 5 bears off from 4 only when no checker stands higher"},
                         "19,21"},
        StandardTurnCase{"TheCoachWordWithoutACoach",
                         opening_position(),
                         3,
                         6,
                         {"?", "13/10 8/2"},
                         {"type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or "
                          "6/off 5/off"},
                         "12,17"},
        StandardTurnCase{"ALineOfAHundredCharacters",
                         opening_position(),
                         3,
                         6,
                         {"13/10 " + std::string(100, ' ') + "8/2", "13/10 8/2"},
                         {"type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or "
                          "6/off 5/off"},
                         "12,17"}),
    case_name);

TEST_F(PlayTurn, StandardRequestSaysWhenNotAllDiceCanBePlayed) {
    // Given O's last checker on its 24 point, X holding its 18 and 13 points:
    // with 6-5 only 24/19 can be played
    notation = MoveNotation::STANDARD;
    const Board board = board_with({{o(24), -1}, {O_OFF, -14}, {o(18), 2}, {o(13), 2}, {3, 11}});
    player.in << "24/19\n";
    // When O plays its turn
    EXPECT_EQ(play(SIDE_O, board, 6, 5), TurnOutcome::MOVED);
    // Then the request says that one die only can be played, and the move is played
    EXPECT_EQ(player.out.str(), "O to play 6-5 (only one die can be played): " +
                                    standard_picture(after_starts(board, 6, 5, "1"), SIDE_X));
}

struct StandardComputerCase {
    const char* name;
    Board board;
    int die1;
    int die2;
    const char* line;  // what follows the request; empty for a lost turn
    Board after;
};

class StandardComputerTurn : public PlayTurn,
                             public testing::WithParamInterface<StandardComputerCase> {};

TEST_P(StandardComputerTurn, ShowsTheMoveInItsOwnNumberingWithItsHits) {
    // Given a position where X has exactly one Move for the roll, or none
    const StandardComputerCase& c = GetParam();
    notation = MoveNotation::STANDARD;
    // When X plays its turn
    const TurnOutcome outcome = play(SIDE_X, c.board, c.die1, c.die2);
    // Then its move is shown as a printed game shows it, a key awaited, and the board drawn
    const std::string roll = "X rolls " + std::to_string(std::max(c.die1, c.die2)) + "-" +
                             std::to_string(std::min(c.die1, c.die2)) + ": ";
    // (nobody's turn once the move has won the game)
    if (c.after == c.board) {
        EXPECT_EQ(outcome, TurnOutcome::LOST);
        EXPECT_EQ(player.out.str(), roll + c.line + "\n");
    } else {
        EXPECT_EQ(outcome, TurnOutcome::MOVED);
        const std::optional<Side> to_move =
            game_result(c.after) != 0 ? std::nullopt : std::optional<Side>(SIDE_O);
        EXPECT_EQ(player.out.str(),
                  roll + c.line + " (press a key)\n" + KEY + standard_picture(c.after, to_move));
    }
    EXPECT_EQ(game->board, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardComputerTurn,
    testing::Values(
        // Point 10 is closed, so the checker on 13 must go 13, 8, 5.
        StandardComputerCase{"OneCheckerPlaysBothDice",
                             board_with({{13, 1}, {X_OFF, 14}, {10, -2}, {20, -13}}), 5, 3,
                             "13/8/5", board_with({{5, 1}, {X_OFF, 14}, {10, -2}, {20, -13}})},
        // Point 19 is closed: the checker enters with the 5 and plays the 6 on, hitting.
        StandardComputerCase{
            "EntersAndHits",
            board_with({{X_BAR, 1}, {X_OFF, 14}, {19, -2}, {14, -1}, {O_OFF, -12}}), 6, 5,
            "bar/20/14*", board_with({{14, 1}, {X_OFF, 14}, {19, -2}, {O_BAR, -1}, {O_OFF, -12}})},
        StandardComputerCase{"BearsOffItsLastChecker", board_with({{2, 1}, {X_OFF, 14}, {20, -15}}),
                             6, 5, "2/off", board_with({{X_OFF, 15}, {20, -15}})},
        // O holds every point of its home board.
        StandardComputerCase{"HasNoMove",
                             board_with({{X_BAR, 1},
                                         {6, 14},
                                         {19, -2},
                                         {20, -2},
                                         {21, -2},
                                         {22, -2},
                                         {23, -2},
                                         {24, -2},
                                         {1, -3}}),
                             6, 5, "no legal move",
                             board_with({{X_BAR, 1},
                                         {6, 14},
                                         {19, -2},
                                         {20, -2},
                                         {21, -2},
                                         {22, -2},
                                         {23, -2},
                                         {24, -2},
                                         {1, -3}})}),
    case_name);

TEST_F(PlayTurn, StandardPlayerWithoutAMoveIsToldInOneLine) {
    notation = MoveNotation::STANDARD;
    const Board board = board_with(
        {{O_BAR, -1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {13, 3}, {19, -14}});
    player.in << "bar/19\n";
    EXPECT_EQ(play(SIDE_O, board, 5, 6), TurnOutcome::LOST);
    EXPECT_EQ(player.out.str(), "O rolls 6-5: no legal move\n");
    EXPECT_EQ(player.in.tellg(), 0);
}

TEST_F(PlayTurn, StandardCoachListsAndJudgesMovesInStandardNotation) {
    // Given the coach in standard notation and a player who asks it, then plays a weak move
    notation = MoveNotation::STANDARD;
    const NetworkOwner network = create_game_network();
    ASSERT_NE(network, nullptr);
    auto scratch = std::make_unique<LookaheadScratch>();
    auto coach = std::make_unique<Coach>();
    coach->plies = 1;
    coach->notation = MoveNotation::STANDARD;
    game->network = network.get();
    game->scratch = scratch.get();
    game->coach = coach.get();
    player.in << "?\n24/20\n";

    // When O plays the opening roll 3-1
    EXPECT_EQ(play(SIDE_O, opening_position(), 3, 1), TurnOutcome::MOVED);

    // Then the request says how to ask the coach, the coach lists moves as
    // the player types them (8/5 6/5 first), and judges the move against it
    const std::string text = player.out.str();
    const std::string request = "O to play 3-1 (? asks the coach): ";
    ASSERT_EQ(text.rfind(request + "coach: best for 3-1, looking 1 roll ahead: 8/5 6/5 (", 0), 0u)
        << text;
    const std::size_t judged = text.find("coach: your move (");
    ASSERT_NE(judged, std::string::npos) << text;
    EXPECT_NE(text.find(" points against the best, 8/5 6/5 (", judged), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find('\n') + 1, request.size()), request) << "asked again";
}

TEST(StandardNotation, DrawsThePlayersBoardAndTheRequestAgainAfterAStop) {
    // Given a game in standard notation whose program is stopped and continued once at every wait
    StoppingPlayer player;
    GameConsole console = stopping_console(player, true);
    console.before_word = nullptr;
    auto game = std::make_unique<Game>();
    game->network = nullptr;
    game->notation = MoveNotation::STANDARD;

    // When O plays 3-6 from the opening position
    game->board = opening_position();
    game->side = SIDE_O;
    arrange_next_roll(3, 6);
    player.in << "13/10 8/2\n";
    ASSERT_EQ(play_turn(*game, console), TurnOutcome::MOVED);

    // Then the screen is cleared and the player's board, O to move, drawn again with the request
    const std::string request = "O to play 6-3: ";
    const Board after = after_starts(opening_position(), 3, 6, "12,17");
    EXPECT_EQ(player.out.str(), request + LINE_WAIT + CLEAR +
                                    standard_picture(opening_position(), SIDE_O) + request +
                                    LINE_WAIT + standard_picture(after, SIDE_X));

    // When X then has its only move, 13/8/5, and its key wait is stopped
    const Board x_alone = board_with({{13, 1}, {X_OFF, 14}, {10, -2}, {20, -13}});
    game->board = x_alone;
    game->side = SIDE_X;
    player.out.str("");
    arrange_next_roll(5, 3);
    ASSERT_EQ(play_turn(*game, console), TurnOutcome::MOVED);

    // Then the board before the move, X to move, is drawn again with its line
    const std::string shown = "X rolls 5-3: 13/8/5 (press a key)\n";
    EXPECT_EQ(player.out.str(),
              shown + KEY + CLEAR + standard_picture(x_alone, SIDE_X) + shown + KEY +
                  standard_picture(board_with({{5, 1}, {X_OFF, 14}, {10, -2}, {20, -13}}), SIDE_O));
}

TEST(StandardNotation, DrawsTheOpeningBoardWithoutATurnAgainAfterAStop) {
    // Given a game in standard notation, stopped at its first key wait, whose input is empty
    StoppingPlayer player;
    GameConsole console = stopping_console(player, true);
    console.before_word = nullptr;

    // When it starts
    play_game(console, GameOptions{.seed = 7, .notation = MoveNotation::STANDARD});

    // Then the opening board, nobody to move yet, and the instructions are drawn twice
    const std::string text = player.out.str();
    const std::size_t instructions_end = text.find("mortal!\n") + 8;
    const std::string opening = text.substr(0, instructions_end);
    EXPECT_EQ(opening.rfind(CLEAR + standard_picture(opening_position(), std::nullopt), 0), 0u)
        << text;
    EXPECT_EQ(text.substr(instructions_end, std::string(KEY).size() + opening.size()),
              KEY + opening);
}

// ---- A whole game in standard notation ----

// The player of a scripted game in standard notation: answers each request
// with the standard text of a legal move, and every fourth request first
// with a line that must be refused.
struct StandardPlayer {
    ScriptedPlayer player;
    std::vector<std::string> lines;  // every line typed, in order
    int requests = 0;
    bool last_was_refused = false;
};

const char* const REFUSED_LINES[] = {"13,17",  "1/2",   "bar/24 bar/24 bar/24 bar/24 bar/24",
                                     "24/off", "hello", "6/5(9)"};

void answer_standard(void* context, const Board& board, int die1, int die2, int obliged) {
    StandardPlayer& standard = *static_cast<StandardPlayer*>(context);
    const int request = standard.requests++;
    const bool refuse = !standard.last_was_refused && request % 4 == 3;
    std::string line =
        refuse ? REFUSED_LINES[(request / 4) % std::size(REFUSED_LINES)]
               : game_script::legal_standard_line(board, die1, die2, obliged, request * 7u + 3u);
    EXPECT_NE(line, "");
    standard.last_was_refused = refuse;
    standard.lines.push_back(line);
    standard.player.in << line << "\n";
}

struct StandardCoverage {
    int games = 0;
    int refusals = 0;
    int hits_shown = 0;
    int lost_turns = 0;
    int fewer_dice = 0;
    int gammons = 0;
};

// Walks through the transcript of a whole game from `seed` in standard
// notation, replaying it: every picture is the player's picture of the
// position reached with whose turn comes, every move of the computer shown is
// one of its legal Moves, every line of the player is played or refused with
// its reason.
void check_standard_transcript(const std::string& text, std::int64_t seed,
                               const std::vector<std::string>& lines, StandardCoverage& seen) {
    std::size_t at = 0;
    Board board = opening_position();
    ASSERT_NO_FATAL_FAILURE(expect_text(text, at, standard_picture(board, std::nullopt)));
    const std::size_t key = text.find(KEY, at);
    ASSERT_NE(key, std::string::npos);
    EXPECT_NE(text.substr(at, key - at).find("from/to pairs, like 13/10 8/3"), std::string::npos);
    at = key + std::string(KEY).size();

    DiceReplay dice(seed);
    int die1 = 0, die2 = 0;
    do
        dice.roll(die1, die2);
    while (die1 == die2);
    Side side = die1 > die2 ? SIDE_X : SIDE_O;
    ASSERT_NO_FATAL_FAILURE(
        expect_text(text, at, side == SIDE_X ? "X plays first\n" : "O plays first\n"));

    std::size_t request = 0;
    MoveList list;
    for (int turn = 0;; ++turn) {
        ASSERT_LT(turn, 5000) << "the game does not end";
        dice.roll(die1, die2);
        const std::string roll =
            std::to_string(std::max(die1, die2)) + "-" + std::to_string(std::min(die1, die2));
        Board next;
        if (side == SIDE_X) {
            const int options = generate_moves(board, die1, die2, SIDE_X, list);
            ASSERT_NO_FATAL_FAILURE(expect_text(text, at, "X rolls " + roll + ": "));
            if (options == 0) {
                ASSERT_NO_FATAL_FAILURE(expect_text(text, at, "no legal move\n"));
                ++seen.lost_turns;
                side = SIDE_O;
                continue;
            }
            const std::size_t end = text.find(" (press a key)\n", at);
            ASSERT_NE(end, std::string::npos);
            const std::string shown = text.substr(at, end - at);
            at = end;
            ASSERT_NO_FATAL_FAILURE(expect_text(text, at, std::string(" (press a key)\n") + KEY));
            bool found = false;
            for (int i = 0; i < options; ++i) {
                char written[MOVE_TEXT_CAPACITY];
                write_standard_move(board, SIDE_X, list[i], written);
                if (shown != written) continue;
                const Board after = board_after(board, list[i], SIDE_X);
                if (found) {
                    ASSERT_EQ(after, next) << shown << " names two positions";
                }
                next = after;
                found = true;
            }
            ASSERT_TRUE(found) << "the computer's move " << shown << " is not a legal one";
            seen.hits_shown += shown.find('*') != std::string::npos ? 1 : 0;
        } else {
            const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
            if (obliged == 0) {
                ASSERT_NO_FATAL_FAILURE(
                    expect_text(text, at, "O rolls " + roll + ": no legal move\n"));
                ++seen.lost_turns;
                side = SIDE_X;
                continue;
            }
            const int dice_of_roll = die1 == die2 ? 4 : 2;
            std::string prompt = "O to play " + roll;
            if (obliged < dice_of_roll) {
                prompt += obliged == 1
                              ? " (only one die can be played)"
                              : " (only " + std::to_string(obliged) + " of the 4 can be played)";
                ++seen.fewer_dice;
            }
            prompt += ": ";
            for (;;) {
                ASSERT_NO_FATAL_FAILURE(expect_text(text, at, prompt));
                ASSERT_LT(request, lines.size());
                const std::string& line = lines[request++];
                MoveValue move[MAX_MOVE_VALUES];
                const MoveVerdict verdict =
                    read_standard_move(board, die1, die2, obliged, line.c_str(), move);
                if (verdict.refusal == MoveRefusal::NONE) {
                    next = board_after(board, move, SIDE_O);
                    break;
                }
                std::ostringstream reason;
                write_refusal(verdict, std::max(die1, die2), std::min(die1, die2), reason);
                ASSERT_NO_FATAL_FAILURE(expect_text(text, at, reason.str() + "\n"));
                ++seen.refusals;
            }
        }
        ASSERT_TRUE(is_legal_board(next)) << "after turn " << turn;
        board = next;
        const int result = game_result(board);
        ASSERT_NO_FATAL_FAILURE(expect_text(
            text, at,
            standard_picture(board,
                             result != 0 ? std::nullopt : std::optional<Side>(opponent(side)))));
        if (result != 0) {
            const bool gammon = result == 2 || result == -2;
            const std::string winner = side == SIDE_X ? "AI(X)" : "YOU(O)";
            ASSERT_NO_FATAL_FAILURE(expect_text(
                text, at,
                std::string(1, side_letter(side)) +
                    (gammon ? " wins a gammon, 2 points\n" : " wins 1 point\n") + "*** " + winner +
                    " " + (gammon ? "double " : "") + "win! \n********************\n\n" + KEY));
            EXPECT_EQ(at, text.size()) << "nothing follows the closing lines";
            EXPECT_EQ(request, lines.size()) << "every line was read";
            seen.gammons += gammon ? 1 : 0;
            ++seen.games;
            return;
        }
        side = opponent(side);
    }
}

TEST(PlayGame, PlaysWholeGamesInStandardNotation) {
    // Given several fixed seeds and a player who types standard notation, some lines refused
    StandardCoverage seen;
    for (const std::int64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StandardPlayer standard;
        const GameConsole console{standard.player.in,
                                  standard.player.out,
                                  standard.player.err,
                                  note_key,
                                  nullptr,
                                  answer_standard,
                                  &standard};

        // When a whole game is played
        const int status =
            play_game(console, GameOptions{.seed = seed, .notation = MoveNotation::STANDARD});

        // Then it ends normally, with exactly the transcript that replaying it gives
        ASSERT_EQ(status, EXIT_GAME_OVER) << standard.player.err.str();
        EXPECT_EQ(standard.player.err.str(), "");
        ASSERT_NO_FATAL_FAILURE(
            check_standard_transcript(standard.player.out.str(), seed, standard.lines, seen));
    }
    // Then the games went through the situations that matter
    EXPECT_EQ(seen.games, 8);
    EXPECT_GT(seen.refusals, 0);
    EXPECT_GT(seen.hits_shown, 0);
    EXPECT_GT(seen.lost_turns, 0);
    EXPECT_GT(seen.fewer_dice, 0);
}

}  // namespace
