#include "console/game.hpp"

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "ai/choose.hpp"
#include "ai/levels.hpp"
#include "console/display.hpp"
#include "console/typed_move.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/player_move.hpp"

namespace {

constexpr int NO_EXPLORATION = 0;  // the computer always plays its best move

// The line added on a terminal when a refused word holds a '/', as the
// from/to notation of moves does ("8/5 6/5").
constexpr const char* NOTATION_HINT =
    "moves are typed as starting points here, like 13,17; for moves like 8/5 6/5 start the game "
    "with --notation standard\n";

// "roll dice 6:4": the start of every turn's line.
void print_roll(std::ostream& out, const Game& game) {
    out << "roll dice " << game.die1 << ':' << game.die2;
}

// The line that shows the computer's Move `chosen` among `options` Moves and
// asks for a key: the roll and the starts of its steps.
void print_computer_move(std::ostream& out, const Game& game, int options,
                         const MoveValue* chosen) {
    print_roll(out, game);
    out << " gives " << options << " options for AI(X): ";
    for (const MoveValue* step = chosen; *step != MOVE_END; step += 2)
        out << step[0] << ',';
    out << " (press a key)\n";
}

// "6-4": a roll as players write it, the higher die first.
void print_standard_roll(std::ostream& out, const Game& game) {
    const int high = game.die1 > game.die2 ? game.die1 : game.die2;
    const int low = game.die1 > game.die2 ? game.die2 : game.die1;
    out << high << '-' << low;
}

// The line that shows the computer's Move `chosen` in standard notation, in
// its own numbering as a printed game shows it, and asks for a key.
void print_standard_computer_move(std::ostream& out, const Game& game, const MoveValue* chosen) {
    char text[MOVE_TEXT_CAPACITY];
    write_standard_move(game.board, SIDE_X, chosen, text);
    out << "X rolls ";
    print_standard_roll(out, game);
    out << ": " << text << " (press a key)\n";
}

// Plays `move` on the game's board and shows the new position below the old,
// with the other side to move unless the Move has won the game.
void apply_and_draw(Game& game, const MoveValue* move, const GameConsole& console) {
    apply_move(game.board, move, game.side);
    const std::optional<Side> to_move =
        game_result(game.board) != 0 ? std::nullopt : std::optional<Side>(opponent(game.side));
    draw_position(game, to_move, console.out);
}

// Adds the turn just decided to the game's record, if it keeps one: the roll
// and `move` played from the current board (nullptr when the roll could not be
// played). The first failed write is reported; the game goes on without it.
void note_turn(Game& game, const GameConsole& console, const MoveValue* move) {
    if (game.record == nullptr || game.record->failed) return;
    if (!record_turn(*game.record, game.board, game.side, game.die1, game.die2, move)) {
        report_record_failure(console);
    }
}

// The computer's Move among game.moves. The single game keeps the game's own
// chooser at level 0 and the levels' look-ahead above it. With the cube a
// gammon counts 2 and a backgammon 3, which only the outcome network tells
// apart: it chooses by that scoring, looking ahead as deep as the level.
const MoveValue* choose_computer_move(Game& game) {
    if (game.cube != nullptr) {
        if (game.level == 0) {
            return choose_outcome_move(game.board, game.moves, built_in_outcome_weights(),
                                       STANDARD_SCORING);
        }
        return choose_outcome_move_at_level(game.board, game.moves, built_in_outcome_weights(),
                                            game.level, *game.scratch, STANDARD_SCORING);
    }
    if (game.level == 0) {
        return choose_move(game.board, game.moves.count, game.moves.values, game.network,
                           NO_EXPLORATION);
    }
    return choose_move_at_level(game.board, game.moves, *game.network, game.level, *game.scratch);
}

// Lists side X's Moves for the roll, plays the one the network scores best (at
// level 0; deeper levels look ahead) and shows its starts; a roll without any
// Move loses the turn.
TurnOutcome play_computer_turn(Game& game, const GameConsole& console) {
    std::ostream& out = console.out;
    const int options = generate_moves(game.board, game.die1, game.die2, SIDE_X, game.moves);
    const bool standard = game.notation == MoveNotation::STANDARD;
    if (options == 0) {
        if (standard) {
            out << "X rolls ";
            print_standard_roll(out, game);
            out << ": no legal move\n";
        } else {
            print_roll(out, game);
            out << " gives 0 options for AI(X): NO valid moves, lose turn!\n";
        }
        note_turn(game, console, nullptr);
        return TurnOutcome::LOST;
    }
    const MoveValue* chosen = choose_computer_move(game);
    if (game.coach != nullptr) {
        coach_judge_computer(*game.coach, *game.network, *game.scratch, game.board, game.moves,
                             chosen);
    }
    const auto request = [&](std::ostream& to) {
        if (standard) {
            print_standard_computer_move(to, game, chosen);
        } else {
            print_computer_move(to, game, options, chosen);
        }
    };
    request(out);
    note_turn(game, console, chosen);
    wait_for_key(console, game, SIDE_X, request);
    apply_and_draw(game, chosen, console);
    return TurnOutcome::MOVED;
}

// Asks for the player's Move as a word of starts until one is legal, with the
// same roll each time, and leaves it in game.moves. False when the input ends.
bool read_starts_answer(Game& game, const GameConsole& console, int obliged) {
    std::ostream& out = console.out;
    const auto request = [&](std::ostream& to) {
        print_roll(to, game);
        to << " specify " << obliged << " moves: ";
    };
    for (;;) {
        request(out);
        if (console.before_word != nullptr) {
            console.before_word(console.context, game.board, game.die1, game.die2, obliged);
        }
        wait_for_line(console, game, request);
        const WordStatus status = console.lines ? read_answer_line(console.in, game.word)
                                                : read_word(console.in, game.word);
        if (status == WordStatus::INPUT_ENDED) return false;
        if (game.coach != nullptr && status == WordStatus::READ &&
            std::strcmp(game.word, COACH_WORD) == 0) {
            coach_list_best(*game.coach, *game.network, *game.scratch, game.board, game.die1,
                            game.die2, obliged, out);
            continue;
        }
        // On a terminal a from/to move ("1/7") is refused, never read as its first number.
        const bool from_to = console.lines && std::strchr(game.word, '/') != nullptr;
        if (status == WordStatus::READ && !from_to &&
            build_typed_move(game.word, obliged, game.die1, game.moves.values) &&
            check_player_move(game.board, game.die1, game.die2, SIDE_O, game.moves.values) == 1) {
            return true;
        }
        out << "enter comma separated checker (O) positions in [1," << LAST_POINT
            << "] to move with dice\n";
        if (game.board[O_BAR] != 0) out << "hit checkers must be moved first from position 0\n";
        if (from_to) out << NOTATION_HINT;
    }
}

// "O to play 6-4: ", the request for the player's move in standard notation,
// saying when fewer dice than the roll's can be played, and how to ask the coach.
void print_standard_request(std::ostream& out, const Game& game, int obliged) {
    out << "O to play ";
    print_standard_roll(out, game);
    const int dice = dice_count(game.die1, game.die2);
    const bool fewer = obliged < dice;
    if (fewer || game.coach != nullptr) out << " (";
    if (fewer && obliged == 1) out << "only one die can be played";
    if (fewer && obliged > 1) out << "only " << obliged << " of the " << dice << " can be played";
    if (fewer && game.coach != nullptr) out << "; ";
    if (game.coach != nullptr) out << COACH_WORD << " asks the coach";
    if (fewer || game.coach != nullptr) out << ')';
    out << ": ";
}

// Asks for the player's Move in standard notation until one is legal, with the
// same roll each time, and leaves it in game.moves: one line is one answer,
// typed or read from a script, and a refused one gets its reason. False when
// the input ends.
bool read_standard_answer(Game& game, const GameConsole& console, int obliged) {
    std::ostream& out = console.out;
    const auto request = [&](std::ostream& to) { print_standard_request(to, game, obliged); };
    for (;;) {
        request(out);
        if (console.before_word != nullptr) {
            console.before_word(console.context, game.board, game.die1, game.die2, obliged);
        }
        wait_for_line(console, game, request);
        char line[LINE_CAPACITY];
        const WordStatus status = read_line(console.in, line);
        if (status == WordStatus::INPUT_ENDED) return false;
        if (game.coach != nullptr && status == WordStatus::READ &&
            std::strcmp(line, COACH_WORD) == 0) {
            coach_list_best(*game.coach, *game.network, *game.scratch, game.board, game.die1,
                            game.die2, obliged, out);
            continue;
        }
        MoveVerdict verdict{MoveRefusal::MALFORMED};
        if (status == WordStatus::READ) {
            verdict = read_standard_move(game.board, game.die1, game.die2, obliged, line,
                                         game.moves.values);
        }
        if (verdict.refusal == MoveRefusal::NONE) return true;
        // The reason names the roll as the request does, the higher die first.
        write_refusal(verdict, game.die1 > game.die2 ? game.die1 : game.die2,
                      game.die1 > game.die2 ? game.die2 : game.die1, out);
        out << '\n';
    }
}

// Asks for the player's Move until one is legal, with the same roll each time.
TurnOutcome play_player_turn(Game& game, const GameConsole& console) {
    std::ostream& out = console.out;
    ++game.player_turns;
    const int obliged = count_obliged_moves(game.board, game.die1, game.die2, SIDE_O);
    const bool standard = game.notation == MoveNotation::STANDARD;
    if (obliged == 0) {
        if (standard) {
            out << "O rolls ";
            print_standard_roll(out, game);
            out << ": no legal move\n";
        } else {
            print_roll(out, game);
            out << " (0 possible moves): NO valid moves, lose turn!\n";
        }
        note_turn(game, console, nullptr);
        return TurnOutcome::LOST;
    }
    const bool answered = standard ? read_standard_answer(game, console, obliged)
                                   : read_starts_answer(game, console, obliged);
    if (!answered) return TurnOutcome::INPUT_ENDED;
    note_turn(game, console, game.moves.values);
    const Board before = game.board;
    apply_and_draw(game, game.moves.values, console);
    if (game.coach != nullptr) {
        coach_judge_player(*game.coach, *game.network, *game.scratch, game.player_turns, before,
                           game.die1, game.die2, obliged, game.moves.values, out);
    }
    return TurnOutcome::MOVED;
}

}  // namespace

void draw_position(const Game& game, std::optional<Side> to_move, std::ostream& out) {
    if (game.notation == MoveNotation::STANDARD) {
        draw_standard_board(game.board, to_move, out);
        out << '\n';
    } else {
        draw_board(game.board, out);
    }
    if (game.cube != nullptr) {
        draw_cube_and_score(*game.cube, out);
        out << '\n';
    }
}

void print_instructions(std::ostream& out, MoveNotation notation, bool coach) {
    if (notation == MoveNotation::STANDARD) {
        out << "You play O, the computer X. Your home board is 1 to 6, at the bottom right:\n"
               "your checkers move down towards 1 and are borne off from there. The computer\n"
               "writes its moves in its own numbering, as players do: its 24 is your 1.\n"
               "Type your move as from/to pairs, like 13/10 8/3; bar/22 enters from the bar,\n"
               "6/off bears off, 24/18/13 moves one checker on, 8/4(2) moves two alike.\n";
        if (coach) out << "Type ? at your turn for the coach's best moves.\n";
        out << "Press any key to play some backgammon mortal!\n";
        return;
    }
    out << "You play for (O)\nWhen it's your turn, choose which checkers to move for your dice "
           "using their position numbers\n"
        << "If you want to move just one checker for both dice, use one number only\n"
        << "Press any key to play some backgammon mortal!\n";
}

void report_record_failure(const GameConsole& console) {
    console.err << "backgammon: the record could not be written; the game goes on without it\n";
}

bool equip_game(const GameConsole& console, const GameOptions& options, Game& game,
                GameEquipment& equipment) {
    if (options.seed) {
        seed_random_from(*options.seed);
    } else {
        seed_random();
    }
    // The network draws its random weights before any die is rolled; the
    // trained weights then replace all rows that are ever read.
    equipment.network = create_game_network();
    if (equipment.network == nullptr) {
        console.err << "backgammon: not enough memory for the network\n";
        return false;
    }
    game.network = equipment.network.get();
    game.level = options.level;
    // The look-ahead's working space and the coach, made once.
    const bool looks_ahead = options.level > 0 || options.coach;
    if (looks_ahead) equipment.scratch.reset(new (std::nothrow) LookaheadScratch);
    if (options.coach) equipment.coach.reset(new (std::nothrow) Coach);
    if ((looks_ahead && equipment.scratch == nullptr) ||
        (options.coach && equipment.coach == nullptr)) {
        console.err << "backgammon: not enough memory for the look-ahead\n";
        return false;
    }
    game.scratch = equipment.scratch.get();
    if (equipment.coach != nullptr) {
        equipment.coach->plies = coach_plies(options.level);
        equipment.coach->notation = options.notation;
        game.coach = equipment.coach.get();
    }
    game.notation = options.notation;
    return true;
}

TurnOutcome play_turn(Game& game, const GameConsole& console) {
    roll_dice(game.die1, game.die2);
    return game.side == SIDE_X ? play_computer_turn(game, console)
                               : play_player_turn(game, console);
}

void print_closing_lines(std::ostream& out, Side winner, int result) {
    const bool double_win = result == 2 || result == -2;
    out << "*** " << (winner == SIDE_X ? "AI(X)" : "YOU(O)") << ' ' << (double_win ? "double " : "")
        << "win! \n********************\n\n";
}

void print_points_won(std::ostream& out, Side winner, int result) {
    const bool gammon = result == 2 || result == -2;
    out << side_letter(winner) << (gammon ? " wins a gammon, 2 points\n" : " wins 1 point\n");
}

int play_game(const GameConsole& console, const GameOptions& options) {
    std::ostream& out = console.out;
    Game game;
    GameEquipment equipment;
    if (!equip_game(console, options, game, equipment)) return EXIT_NO_MEMORY;
    game.board = opening_position();
    out.flush();
    if (console.clear_screen != nullptr) console.clear_screen(console.context);
    draw_position(game, std::nullopt, out);
    const auto instructions = [&](std::ostream& to) {
        print_instructions(to, options.notation, options.coach);
    };
    instructions(out);
    wait_for_key(console, game, std::nullopt, instructions);

    game.side = roll_opening(game.die1, game.die2);
    out << side_letter(game.side) << " plays first\n";
    GameRecord record;
    if (options.record != nullptr) {
        game.record = &record;
        if (!record_start(record, *options.record, game.side)) {
            report_record_failure(console);
        }
    }

    int result = 0;
    for (;;) {
        const TurnOutcome outcome = play_turn(game, console);
        if (outcome == TurnOutcome::INPUT_ENDED) {
            out.flush();
            console.err << "backgammon: the input ended, so the game was abandoned\n";
            return EXIT_INPUT_ENDED;
        }
        if (outcome == TurnOutcome::MOVED) {
            result = game_result(game.board);
            if (result != 0) break;  // the side that just moved has won
        }
        game.side = opponent(game.side);
    }

    if (game.record != nullptr && !game.record->failed &&
        !record_win(record, game.side, result < 0 ? -result : result)) {
        report_record_failure(console);
    }
    const auto closing = [&](std::ostream& to) {
        if (game.coach != nullptr) {
            print_coach_summary(*game.coach, to);
            print_coach_review(*game.coach, to);
        }
        if (game.notation == MoveNotation::STANDARD) print_points_won(to, game.side, result);
        print_closing_lines(to, game.side, result);
    };
    closing(out);
    wait_for_key(console, game, std::nullopt, closing);
    return EXIT_GAME_OVER;
}
