// The game driver: one game between the player (side O) and the computer
// (side X), from the opening position to the announcement of the winner.
//
// The driver talks to the outside world only through a GameConsole, so that a
// whole game can run inside a test with a fixed seed, scripted words and
// captured output, while main() hands it the real console.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include "ai/cube.hpp"
#include "ai/lookahead.hpp"
#include "ai/network.hpp"
#include "console/coach.hpp"
#include "console/game_record.hpp"
#include "console/notation.hpp"
#include "console/terminal.hpp"
#include "rules/movegen.hpp"
#include "rules/types.hpp"

// Exit status of a game played to its end.
constexpr int EXIT_GAME_OVER = 0;
// Exit status when the command line is refused: no game is played.
constexpr int EXIT_BAD_COMMAND_LINE = 2;
// Exit status when the input ends (or fails) while the player is asked for a
// move: the game is abandoned.
constexpr int EXIT_INPUT_ENDED = 3;
// Exit status when the memory for the network cannot be had.
constexpr int EXIT_NO_MEMORY = 4;

// The settings of one game that the player can choose on the command line.
struct GameOptions {
    // The seed of the dice, read as the calendar clock's seconds would be
    // (seed_random_from); none: the dice come from the clock itself.
    std::optional<std::int64_t> seed;
    // How many plies the computer looks ahead (ai/levels): 0 plays exactly
    // as the game always has.
    int level = 0;
    // Whether the coach helps the player: "?" lists the best moves, and each
    // of the player's moves is judged against the best one.
    bool coach = false;
    // Where the game's record is written as it is played (console/game_record),
    // or nullptr for no record.
    std::ostream* record = nullptr;
    // How the player types moves and the game shows them.
    MoveNotation notation = MoveNotation::STARTS;
    // A match to this many points (1..MATCH_MAX_LENGTH) with the doubling
    // cube, game after game (console/session); 0: no match.
    int match_length = 0;
    // A money session with the cube, game after game until the player ends it.
    bool money = false;
    // In the money session, gammons count single while the cube is in the middle.
    bool jacoby = false;
};

// Whether `options` ask for games with the doubling cube (a match or a money
// session, console/session) rather than the one cubeless game.
constexpr bool plays_session(const GameOptions& options) {
    return options.match_length > 0 || options.money;
}

// The questions other than a move that a session asks the player.
enum class Reply {
    ROLL_OR_DOUBLE,  // before the roll: roll, or double first
    TAKE_OR_PASS,    // the computer has doubled
    ANOTHER_GAME,    // a money game has ended: another one, or the end of the session
};

// Everything the game needs from outside: where words come from, where its
// texts go, and the key presses. `context` is handed to the hooks.
struct GameConsole {
    std::istream& in;   // the player's words
    std::ostream& out;  // every text and picture of the game
    std::ostream& err;  // the one line that says the game was abandoned
    // Waits for a key press (after the instructions, after each computer
    // move, at the end). `out` is flushed before.
    void (*wait_for_key)(void* context);
    // When set, empties the console before the game's first picture (`out`
    // is flushed before). Not set where the output is not a screen.
    void (*clear_screen)(void* context);
    // When set, called each time the player is asked for a word, before it is
    // read: a scripted player looks at the position and puts its answer into
    // `in`. Not set on the real console.
    void (*before_word)(void* context, const Board& board, int die1, int die2, int obliged);
    void* context;
    // Whether the player's words come from a terminal, where a person types:
    // one line is then one answer (read_answer_line) in place of one word of
    // a script (read_word), and a move typed as from/to pairs gets a hint.
    bool lines = false;
    // When set, waits before each answer is read until the player has typed
    // it, or until the program has been stopped and continued (Ctrl-Z, fg).
    void (*wait_for_line)(void* context) = nullptr;
    // When set, whether the last key or line wait ended because the program
    // had been stopped and continued: the game then draws the board and its
    // request again, and waits anew.
    bool (*was_continued)(void* context) = nullptr;
    // When set, called each time the player is asked about the cube (whether
    // to double, whether to take) or whether to play another game, before the
    // answer is read: a scripted player puts its answer into `in`.
    void (*before_reply)(void* context, const Board& board, Reply asked) = nullptr;
};

// The driver's state for the length of one game.
struct Game {
    Board board;
    Network* network;  // owned by play_game; nullptr makes the computer use the reference evaluator
    int level = 0;     // the computer's level (ai/levels); above 0 it needs the network
    LookaheadScratch* scratch = nullptr;           // for a level above 0 and the coach
    Coach* coach = nullptr;                        // nullptr without --coach
    GameRecord* record = nullptr;                  // nullptr without a record
    MoveNotation notation = MoveNotation::STARTS;  // how the player types and sees moves
    CubeState* cube = nullptr;  // the cube and the score; nullptr: the cubeless game
    Side side;                  // the side to move
    int player_turns = 0;       // the player's turns so far, this one included
    int die1;
    int die2;
    MoveList moves;            // the computer's candidates, or the player's typed Move
    char word[WORD_CAPACITY];  // the word the player typed last
};

enum class TurnOutcome {
    LOST,         // no move was possible; nothing was applied or drawn
    MOVED,        // a Move was applied and the board drawn
    INPUT_ENDED,  // the input ended while the player was asked for a move
};

// Whether the program was stopped and continued during the last wait.
inline bool was_continued(const GameConsole& console) {
    return console.was_continued != nullptr && console.was_continued(console.context);
}

// Draws the game's board in its notation: the game's own picture, or the
// picture from the player's side with `to_move`, the side whose turn comes
// (none before the opening roll and once the game is won), and a blank line.
// In a session the line of the cube and the score follows.
void draw_position(const Game& game, std::optional<Side> to_move, std::ostream& out);

// Draws the screen again after the program was stopped and continued: the
// console emptied, the game's board with `to_move`, and `request(out)`, the
// text that awaits an answer.
template <typename Request>
void draw_again(const GameConsole& console, const Game& game, std::optional<Side> to_move,
                const Request& request) {
    console.out.flush();
    if (console.clear_screen != nullptr) console.clear_screen(console.context);
    draw_position(game, to_move, console.out);
    request(console.out);
}

// Shows everything written so far, then waits for the player's key; after a
// stop and continue it draws the board and `request` again and waits anew.
template <typename Request>
void wait_for_key(const GameConsole& console, const Game& game, std::optional<Side> to_move,
                  const Request& request) {
    for (;;) {
        console.out.flush();
        console.wait_for_key(console.context);
        if (!was_continued(console)) return;
        draw_again(console, game, to_move, request);
    }
}

// Shows everything written so far, then waits for the player's line where
// the console waits for lines; after a stop and continue it draws the board
// (side O to move) and `request` again and waits anew.
template <typename Request>
void wait_for_line(const GameConsole& console, const Game& game, const Request& request) {
    for (;;) {
        console.out.flush();
        if (console.wait_for_line == nullptr) return;
        console.wait_for_line(console.context);
        if (!was_continued(console)) return;
        draw_again(console, game, SIDE_O, request);
    }
}

// The lines below the first picture, before the first key. In standard
// notation they say how moves are typed, and that "?" asks the coach.
void print_instructions(std::ostream& out, MoveNotation notation, bool coach);

// The one line that says the record failed, written once per game.
void report_record_failure(const GameConsole& console);

// The computer's and the coach's storage, owned for a game or a session.
struct GameEquipment {
    NetworkOwner network;
    std::unique_ptr<LookaheadScratch> scratch;  // for a level above 0 and the coach
    std::unique_ptr<Coach> coach;               // with --coach
};

// Seeds the dice (options.seed, or the clock), makes the network, which draws
// its random weights before any die is rolled, and the look-ahead's and the
// coach's storage that `options` need, and sets up `game` to use them with
// `options`' level, coach and notation. False, with the line that says so on
// console.err, when the memory cannot be had.
bool equip_game(const GameConsole& console, const GameOptions& options, Game& game,
                GameEquipment& equipment);

// Plays one turn of game.side: rolls the dice, finds or reads the Move,
// applies it and draws the board. Does not pass the turn to the other side.
TurnOutcome play_turn(Game& game, const GameConsole& console);

// Writes the closing lines for `result` (game_result: +-1 single, +-2 double)
// won by `winner`, the side that made the last Move.
void print_closing_lines(std::ostream& out, Side winner, int result);

// Writes the line of standard notation that says what `winner` won with
// `result` (game_result): "X wins 1 point", "O wins a gammon, 2 points".
void print_points_won(std::ostream& out, Side winner, int result);

// Runs one whole game with `options` on `console` and returns the program's
// exit status: EXIT_GAME_OVER, EXIT_INPUT_ENDED or EXIT_NO_MEMORY.
int play_game(const GameConsole& console, const GameOptions& options);
