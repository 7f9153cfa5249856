#include "console/session.hpp"

#include <cstring>
#include <optional>
#include <string>

#include "ai/outcome_network.hpp"
#include "console/record_reader.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"

namespace {

// ---- The session's state ----

// The score and the cube of the session, kept across its games.
struct Session {
    CubeState cube;  // the cube of the game in play, the score, the match length
    bool crawford_played = false;
    int games = 0;  // games started so far, the one in play included
};

// How a game of the session ended.
struct GameEnd {
    Side winner;
    int result;  // game_result of the last position, or +-1 for a pass
    int points;  // what the winner scores
};

int& score_of(CubeState& cube, Side side) {
    return cube.score[static_cast<int>(side)];
}

int score_of(const CubeState& cube, Side side) {
    return cube.score[static_cast<int>(side)];
}

// The points `side` still needs to win the match.
int points_needed(const CubeState& cube, Side side) {
    return cube.match_length - score_of(cube, side);
}

// Whether the game about to start is the match's Crawford game: the first in
// which a side needs just one point (in a match to 1 point, its only game).
bool is_crawford_game(const Session& session) {
    return session.cube.match_length > 0 && !session.crawford_played &&
           (points_needed(session.cube, SIDE_O) == 1 || points_needed(session.cube, SIDE_X) == 1);
}

// Sets the cube in the middle at 1 for a new game, and whether it is the Crawford game.
void start_cube(Session& session) {
    session.cube.value = 1;
    session.cube.owner = CubeOwner::CENTRE;
    session.cube.crawford = is_crawford_game(session);
    if (session.cube.crawford) session.crawford_played = true;
}

// Whether the session is a match that a side has won.
bool match_is_over(const CubeState& cube) {
    return cube.match_length > 0 &&
           (points_needed(cube, SIDE_O) <= 0 || points_needed(cube, SIDE_X) <= 0);
}

// ---- The cube's decisions ----

// The cube decision of `roller` on `board`, from the outcome network's
// estimate looking `plies` rolls ahead.
CubeDecision cube_decision(const Board& board, const CubeState& cube, Side roller, int plies) {
    return decide_cube_at(built_in_outcome_weights(), board, cube, roller, plies);
}

// The doubled cube, now owned by `taker`.
void take_cube(CubeState& cube, Side taker) {
    cube.value *= 2;
    cube.owner = owner_of(taker);
}

// ---- The record ----

// Adds a cube action to the session's record, if it keeps one: `write` is
// one of record_double, record_take, record_drop with its arguments bound.
// The first failed write is reported; the session goes on without it.
template <typename Write>
void note_cube_action(Game& game, const GameConsole& console, const Write& write) {
    if (game.record == nullptr || game.record->failed) return;
    if (!write(*game.record)) report_record_failure(console);
}

// ---- Asking the player ----

enum class CubeTurn {
    ROLL,         // the side to play rolls (it did not double, or its double was taken)
    PASSED,       // a double was passed: the doubler has won the game
    INPUT_ENDED,  // the input ended while the player was asked
};

// Asks `request` until the player's reply is one that `read` takes (it
// returns true and keeps what the reply means), writing `reminder` after
// every other reply. False when the input ends.
template <typename Request, typename Read>
bool ask_until_answered(Game& game, const GameConsole& console, Reply asked, const Request& request,
                        const char* reminder, const Read& read) {
    char reply[WORD_CAPACITY];
    for (;;) {
        request(console.out);
        if (console.before_reply != nullptr)
            console.before_reply(console.context, game.board, asked);
        wait_for_line(console, game, request);
        const WordStatus status = read_reply(console.in, console.lines, reply);
        if (status == WordStatus::INPUT_ENDED) return false;
        if (status == WordStatus::READ && read(reply)) return true;
        console.out << reminder;
    }
}

bool is_reply(const char* reply, const char* letter, const char* word) {
    return std::strcmp(reply, letter) == 0 || std::strcmp(reply, word) == 0;
}

// The computer answers the player's double: it takes, and owns the cube at
// twice its value, or passes.
CubeTurn computer_answers_double(Game& game, const GameConsole& console) {
    CubeState& cube = *game.cube;
    const CubeDecision decision = cube_decision(game.board, cube, SIDE_O, game.level);
    if (decision.taker == TakerAction::TAKE) {
        take_cube(cube, SIDE_X);
        console.out << "X takes\n";
        note_cube_action(game, console,
                         [&](GameRecord& record) { return record_take(record, SIDE_X); });
        return CubeTurn::ROLL;
    }
    console.out << "X passes\n";
    note_cube_action(game, console,
                     [&](GameRecord& record) { return record_drop(record, SIDE_X); });
    return CubeTurn::PASSED;
}

// The player doubles: the computer answers.
CubeTurn double_by_player(Game& game, const GameConsole& console) {
    const int doubled = 2 * game.cube->value;
    console.out << "O doubles to " << doubled << '\n';
    note_cube_action(game, console,
                     [&](GameRecord& record) { return record_double(record, SIDE_O, doubled); });
    return computer_answers_double(game, console);
}

// The player answers the computer's double, take or pass, and nothing else
// answers. `decision` is the computer's, at its level, or nullptr when it is
// not at hand; the coach judges the answer.
CubeTurn player_answers_double(Game& game, const GameConsole& console,
                               const CubeDecision* decision) {
    CubeState& cube = *game.cube;
    const auto request = [&](std::ostream& to) {
        to << "X doubles to " << 2 * cube.value << ": take or pass (t or p): ";
    };
    bool took = false;
    const bool answered = ask_until_answered(game, console, Reply::TAKE_OR_PASS, request,
                                             "type take or pass (t or p): passing loses the game\n",
                                             [&](const char* reply) {
                                                 took = is_reply(reply, "t", "take");
                                                 return took || is_reply(reply, "p", "pass");
                                             });
    if (!answered) return CubeTurn::INPUT_ENDED;
    if (game.coach != nullptr) {
        const CubeDecision judged =
            decision != nullptr && game.coach->plies == game.level
                ? *decision
                : cube_decision(game.board, cube, SIDE_X, game.coach->plies);
        coach_judge_take(*game.coach, judged, took, console.out);
    }
    note_cube_action(game, console, [&](GameRecord& record) {
        return took ? record_take(record, SIDE_O) : record_drop(record, SIDE_O);
    });
    if (!took) return CubeTurn::PASSED;
    take_cube(cube, SIDE_O);
    return CubeTurn::ROLL;
}

// The player's turn where a double is possible: roll, or double first.
CubeTurn offer_player_double(Game& game, const GameConsole& console) {
    const CubeState& cube = *game.cube;
    const auto request = [&](std::ostream& to) {
        to << "O to roll, cube " << cube.value
           << (cube.owner == CubeOwner::CENTRE ? " in the middle" : " is yours")
           << ": Enter or r rolls, d doubles: ";
    };
    bool doubled = false;
    const bool answered = ask_until_answered(
        game, console, Reply::ROLL_OR_DOUBLE, request,
        "type r (or Enter alone) to roll, d to double\n", [&](const char* reply) {
            doubled = is_reply(reply, "d", "double");
            return doubled || reply[0] == '\0' || is_reply(reply, "r", "roll");
        });
    if (!answered) return CubeTurn::INPUT_ENDED;
    if (game.coach != nullptr) {
        coach_judge_double(*game.coach, cube_decision(game.board, cube, SIDE_O, game.coach->plies),
                           doubled, console.out);
    }
    return doubled ? double_by_player(game, console) : CubeTurn::ROLL;
}

// The computer's turn where a double is possible: it doubles when its
// estimate says so, and the player must answer take or pass.
CubeTurn offer_computer_double(Game& game, const GameConsole& console) {
    CubeState& cube = *game.cube;
    const CubeDecision decision = cube_decision(game.board, cube, SIDE_X, game.level);
    if (decision.doubler != DoublerAction::DOUBLE) return CubeTurn::ROLL;
    const int doubled = 2 * cube.value;
    console.out << "X doubles to " << doubled << '\n';
    note_cube_action(game, console,
                     [&](GameRecord& record) { return record_double(record, SIDE_X, doubled); });
    return player_answers_double(game, console, &decision);
}

// Before game.side rolls: a double when the cube allows it, and its answer.
CubeTurn offer_double(Game& game, const GameConsole& console) {
    if (!may_double(*game.cube, game.side)) return CubeTurn::ROLL;
    return game.side == SIDE_O ? offer_player_double(game, console)
                               : offer_computer_double(game, console);
}

// ---- Between games ----

// "O wins a gammon: 4 points": what the game's winner scores.
void print_points(std::ostream& out, const CubeState& cube, const GameEnd& end) {
    out << side_letter(end.winner) << " wins ";
    const int times = end.points / cube.value;
    if (times == 3) out << "a backgammon: ";
    if (times == 2) out << "a gammon: ";
    out << end.points << (end.points == 1 ? " point\n" : " points\n");
}

// The score after a game: in a match what each side needs and a line when
// the next game is the Crawford game, or who has won the match; in a money
// session the points each side has won.
void print_score(std::ostream& out, const Session& session) {
    const CubeState& cube = session.cube;
    const int o = score_of(cube, SIDE_O);
    const int x = score_of(cube, SIDE_X);
    if (cube.match_length == 0) {
        out << "score: O " << o << " X " << x << " (money)\n";
        return;
    }
    if (match_is_over(cube)) {
        const Side winner = o > x ? SIDE_O : SIDE_X;
        out << side_letter(winner) << " wins the match to " << cube.match_length << ", "
            << (o > x ? o : x) << " to " << (o > x ? x : o) << '\n';
        return;
    }
    const auto needs = [&](Side side) {
        const int points = points_needed(cube, side);
        out << side_letter(side) << " needs " << points << (points == 1 ? " point" : " points");
    };
    out << "score: O " << o << " X " << x << " in a match to " << cube.match_length << "; ";
    needs(SIDE_O);
    out << ", ";
    needs(SIDE_X);
    out << '\n';
    if (is_crawford_game(session)) {
        out << "the next game is the Crawford game: nobody may double in it\n";
    }
}

// ---- One game ----

// Where a game of the session starts: at its opening roll, or where a record
// left it (console/record_reader).
struct GameStart {
    bool opened = false;            // the opening roll was made; game.side is to play
    std::optional<Side> answering;  // this side answers the double of game.side first
    std::optional<GameEnd> ended;   // the game was already won; only its end is missing
};

// Plays one game of the session from `start` (from the opening roll, the
// opening position drawn) until a side has won it or the input ends. False
// when it ends.
bool play_session_game(Game& game, const GameConsole& console, int number, const GameStart& start,
                       GameEnd& end) {
    std::ostream& out = console.out;
    if (start.ended) {
        end = *start.ended;
        return true;
    }
    if (!start.opened) {
        game.side = roll_opening(game.die1, game.die2);
        out << side_letter(game.side) << " plays first\n";
        if (game.record != nullptr && !game.record->failed &&
            !record_start_game(*game.record, number, score_of(*game.cube, SIDE_O),
                               score_of(*game.cube, SIDE_X), game.side)) {
            report_record_failure(console);
        }
    }
    // A double left unanswered: its answer comes first, then the doubler rolls.
    bool answer_first = start.answering.has_value();
    for (;;) {
        CubeTurn cube_turn = CubeTurn::ROLL;
        if (answer_first) {
            answer_first = false;
            cube_turn = *start.answering == SIDE_O ? player_answers_double(game, console, nullptr)
                                                   : computer_answers_double(game, console);
        } else {
            cube_turn = offer_double(game, console);
        }
        if (cube_turn == CubeTurn::INPUT_ENDED) return false;
        if (cube_turn == CubeTurn::PASSED) {
            end = GameEnd{game.side, game.side == SIDE_X ? 1 : -1, game.cube->value};
            return true;
        }
        const TurnOutcome outcome = play_turn(game, console);
        if (outcome == TurnOutcome::INPUT_ENDED) return false;
        if (outcome == TurnOutcome::MOVED) {
            const int result = game_result(game.board);
            if (result != 0) {
                end = GameEnd{game.side, result,
                              points_for_win(*game.cube, result, is_backgammon(game.board))};
                return true;
            }
        }
        game.side = opponent(game.side);
    }
}

// ---- Going on from a record ----

// The points before the next game: the last game's score, with its points
// when it was finished.
void score_after(const RecordGame& last, int (&score)[2]) {
    score[static_cast<int>(SIDE_O)] = last.score_o;
    score[static_cast<int>(SIDE_X)] = last.score_x;
    if (last.finished) score[static_cast<int>(last.winner)] += last.points;
}

// Sets `session`, `game` and `start` to go on where `record` stopped: its
// score and Crawford game, and either the next game (its last game finished,
// or none) or its last game's position, cube and side to play.
void resume_from_record(const MatchRecord& record, Session& session, Game& game, GameStart& start) {
    session.cube.match_length = record.match_length;
    for (const RecordGame& played : record.games)
        session.crawford_played = session.crawford_played || played.crawford;
    if (record.games.empty()) return;
    const RecordGame& last = record.games.back();
    score_after(last, session.cube.score);
    session.games = last.number;
    if (last.finished) return;

    start.opened = true;
    session.cube.value = last.cube_value;
    session.cube.owner = last.cube_owner;
    session.cube.crawford = last.crawford;
    game.board = last.board;
    game.side = last.first;
    game.player_turns = 0;
    for (const RecordAction& action : last.actions) {
        const bool roll =
            action.kind == RecordActionKind::MOVE || action.kind == RecordActionKind::NO_MOVE;
        if (roll && action.side == SIDE_O) ++game.player_turns;
    }
    if (last.actions.empty()) return;
    const RecordAction& action = last.actions.back();
    switch (action.kind) {
        case RecordActionKind::MOVE:
        case RecordActionKind::NO_MOVE: {
            game.side = opponent(action.side);
            const int result = game_result(game.board);
            if (result != 0) {
                start.ended =
                    GameEnd{action.side, result,
                            points_for_win(session.cube, result, is_backgammon(game.board))};
            }
            break;
        }
        case RecordActionKind::DOUBLE:
            game.side = action.side;
            start.answering = opponent(action.side);
            break;
        case RecordActionKind::TAKE:
            game.side = opponent(action.side);  // the doubler rolls
            break;
        case RecordActionKind::DROP:
            game.side = opponent(action.side);
            start.ended = GameEnd{game.side, game.side == SIDE_X ? 1 : -1, session.cube.value};
            break;
    }
}

// Draws the dice that `record`'s games drew, in the game's order (each game's
// opening roll, then one roll per turn), and checks them against the record.
// False, with `problem`, at the first that differs.
bool replay_dice(const MatchRecord& record, std::string& problem) {
    for (const RecordGame& played : record.games) {
        int die1 = 0, die2 = 0;
        if (roll_opening(die1, die2) != played.first) {
            problem = "game " + std::to_string(played.number) + " does not begin with " +
                      side_letter(played.first) + "'s turn";
            return false;
        }
        int turn = 0;
        for (const RecordAction& action : played.actions) {
            if (action.kind != RecordActionKind::MOVE && action.kind != RecordActionKind::NO_MOVE)
                continue;
            ++turn;
            roll_dice(die1, die2);
            const int high = die1 > die2 ? die1 : die2;
            const int low = die1 > die2 ? die2 : die1;
            if (high != action.die1 || low != action.die2) {
                problem = "game " + std::to_string(played.number) + ", roll " +
                          std::to_string(turn) + ": " + std::to_string(action.die1) +
                          std::to_string(action.die2) + " where the seed deals " +
                          std::to_string(high) + std::to_string(low);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool check_resumable(const MatchRecord& record, const GameOptions& options,
                     const std::string& file_name, std::string& problem) {
    if (options.jacoby && record.match_length > 0) {
        problem = "option '--jacoby' is for money sessions, and " + file_name +
                  " holds a match to " + std::to_string(record.match_length);
        return false;
    }
    if (record.match_length > 0 && !record.games.empty()) {
        CubeState cube;
        cube.match_length = record.match_length;
        score_after(record.games.back(), cube.score);
        if (match_is_over(cube)) {
            problem = "the match in " + file_name + " is over";
            return false;
        }
    }
    if (!options.seed) return true;
    seed_random_from(*options.seed);
    const NetworkOwner network = create_game_network();  // draws as the game's does
    if (network == nullptr || replay_dice(record, problem)) return true;
    problem = "the dice in " + file_name + " are not those of seed " +
              std::to_string(*options.seed) + ": " + problem;
    return false;
}

int play_session(const GameConsole& console, const GameOptions& options,
                 const MatchRecord* resumed) {
    std::ostream& out = console.out;
    Game game;
    GameEquipment equipment;
    if (!equip_game(console, options, game, equipment)) return EXIT_NO_MEMORY;
    if (game.coach != nullptr) game.coach->standard_scoring = true;
    Session session;
    session.cube.match_length = options.match_length;
    session.cube.jacoby = options.jacoby;  // counts only in a money session
    GameStart start;
    if (resumed != nullptr) {
        // With the seed, the dice go on where the record's left off.
        std::string problem;
        if (options.seed) replay_dice(*resumed, problem);
        resume_from_record(*resumed, session, game, start);
    }
    game.cube = &session.cube;
    GameRecord record;
    if (options.record != nullptr) {
        game.record = &record;
        const bool written =
            resumed != nullptr ? write_match_record(record, *options.record, *resumed)
                               : record_start_match(record, *options.record, options.match_length);
        if (!written) report_record_failure(console);
    }

    for (bool first_screen = true;; first_screen = false) {
        if (!start.opened) {
            ++session.games;
            start_cube(session);
            game.board = opening_position();
            game.player_turns = 0;
        }
        if (game.coach != nullptr) coach_start_game(*game.coach);
        if (first_screen) {
            out.flush();
            if (console.clear_screen != nullptr) console.clear_screen(console.context);
            draw_position(game, start.opened ? std::optional<Side>(game.side) : std::nullopt, out);
            const auto instructions = [&](std::ostream& to) {
                print_instructions(to, options.notation, options.coach);
            };
            instructions(out);
            wait_for_key(console, game, std::nullopt, instructions);
            if (start.opened) {
                out << "game " << session.games << " goes on, " << side_letter(game.side)
                    << " to play\n";
            }
        } else {
            out << "game " << session.games << '\n';
            draw_position(game, std::nullopt, out);
        }

        GameEnd end{};
        if (!play_session_game(game, console, session.games, start, end)) {
            out.flush();
            console.err << "backgammon: the input ended, so the game was abandoned\n";
            return EXIT_INPUT_ENDED;
        }
        start = GameStart{};
        score_of(session.cube, end.winner) += end.points;
        if (game.record != nullptr && !game.record->failed &&
            !record_win(record, end.winner, end.points)) {
            report_record_failure(console);
        }

        const auto closing = [&](std::ostream& to) {
            if (game.coach != nullptr) {
                print_coach_summary(*game.coach, to);
                print_coach_review(*game.coach, to);
            }
            print_points(to, session.cube, end);
            print_closing_lines(to, end.winner, end.result);
            print_score(to, session);
        };
        closing(out);
        if (session.cube.match_length > 0) {
            wait_for_key(console, game, std::nullopt, closing);
            if (match_is_over(session.cube)) return EXIT_GAME_OVER;
            continue;
        }
        bool another = true;
        const auto request = [&](std::ostream& to) {
            to << "Enter or n plays another game, q ends the session: ";
        };
        const bool answered =
            ask_until_answered(game, console, Reply::ANOTHER_GAME, request,
                               "type n (or Enter alone) for another game, q to end the session\n",
                               [&](const char* reply) {
                                   another = reply[0] == '\0' || is_reply(reply, "n", "next");
                                   return another || is_reply(reply, "q", "quit");
                               });
        if (!answered || !another) {
            out << "session over: O " << score_of(session.cube, SIDE_O) << " X "
                << score_of(session.cube, SIDE_X) << '\n';
            return EXIT_GAME_OVER;
        }
    }
}
