/*
 * Reads a match record from a text stream into a MatchRecord, and writes a MatchRecord out again.
 * read_match_record takes each non-blank line through next_line and hands it to the reader for the
 * match line, a game's start, a numbered line of turns or a wins line. Each reader checks the
 * action against the rules on the current game's board, stores it in the record, and makes the
 * shadow writer write the same action. written_so then requires the lines read to equal what the
 * writer wrote, so spacing and notation must match exactly. The first mismatch stops reading with
 * a message of the form "file:line: problem".
 */
#include "console/record_reader.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "console/notation.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"
#include "rules/sides.hpp"

namespace {

// The longest number a record holds: a score of a long money session.
constexpr int MAX_NUMBER_DIGITS = 7;

// ---- Lines ----

struct LineSource {
    // The stream being read, set once by read_match_record.
    std::istream* in = nullptr;
    // Counts every byte read so far, line ends included, so RECORD_MAX_BYTES bounds the whole file
    // and not one line.
    long bytes = 0;
    // Blank lines are counted too, so a refusal names the line as it is numbered in the file.
    int number = 0;  // of the line read last
};

// END comes only when the stream ends at the start of a line; a last line without a line end is
// still a LINE.
enum class LineRead { LINE, END, REFUSED };

// '\r' counts as a blank, so the CR of a CRLF line end is trimmed with the other trailing blanks.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads the next line that holds more than blanks into `line`, without its
// line end and trailing blanks. REFUSED, with `problem`, on a byte that no
// record holds (a control character or one beyond ASCII), a line longer than
// RECORD_MAX_LINE or a file larger than RECORD_MAX_BYTES.
LineRead next_line(LineSource& source, std::string& line, std::string& problem) {
    using Traits = std::istream::traits_type;
    // Each pass reads one line; lines that are empty after trimming are skipped by looping again.
    for (;;) {
        line.clear();
        Traits::int_type c = source.in->get();
        // A stream that ends right after a '\n' gives END here, without counting a further line.
        if (Traits::eq_int_type(c, Traits::eof())) return LineRead::END;
        ++source.number;
        for (; !Traits::eq_int_type(c, Traits::eof()); c = source.in->get()) {
            // The size check comes before the byte is examined, so even a file made only of line
            // ends is bounded.
            if (++source.bytes > RECORD_MAX_BYTES) {
                problem = "the file is larger than " + std::to_string(RECORD_MAX_BYTES >> 20) +
                          " MB, too large for a record";
                return LineRead::REFUSED;
            }
            const auto byte = static_cast<unsigned char>(Traits::to_char_type(c));
            if (byte == '\n') break;
            // Tab and CR are the only control bytes let through; 0x7f and every byte above it are
            // refused as well.
            if ((byte < ' ' && byte != '\t' && byte != '\r') || byte > '~') {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02x", byte);
                problem = std::string("a byte that no record holds (") + hex + ")";
                return LineRead::REFUSED;
            }
            // The length is checked before appending, so a line of exactly RECORD_MAX_LINE
            // characters passes; trailing blanks count toward it because trimming comes after.
            if (static_cast<int>(line.size()) == RECORD_MAX_LINE) {
                problem = "a line longer than " + std::to_string(RECORD_MAX_LINE) + " characters";
                return LineRead::REFUSED;
            }
            line += static_cast<char>(byte);
        }
        // Only trailing blanks are removed; leading spaces stay, because the readers use the
        // column where the text starts.
        while (!line.empty() && is_blank(line.back()))
            line.pop_back();
        // After the trailing trim, a line of blanks only is empty, so this test is what makes the
        // loop skip it.
        if (line.find_first_not_of(" \t\r") != std::string::npos) return LineRead::LINE;
    }
}

// Reads a number of 1 to MAX_NUMBER_DIGITS digits at `at`.
bool read_number(const std::string& text, std::size_t& at, int& value) {
    // Seven digits at most keep the value below 10,000,000, well inside an int.
    value = 0;
    int digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (++digits > MAX_NUMBER_DIGITS) return false;
        value = value * 10 + (text[at] - '0');
    }
    return digits > 0;
}

// Whether `text` continues with `word` at `at`; moves past it when it does.
bool read_word(const std::string& text, std::size_t& at, const char* word) {
    const std::string expected(word);
    // A tail shorter than `word` compares unequal, so a word cut off by the line's end fails; `at`
    // moves only on a match.
    if (text.compare(at, expected.size(), expected) != 0) return false;
    at += expected.size();
    return true;
}

// One-letter name of a side, used in the refusal messages.
std::string side_name(Side side) {
    return std::string(1, side_letter(side));
}

// A roll as the messages show it, e.g. 6 and 4 give "6-4".
std::string roll_name(int die1, int die2) {
    return std::to_string(die1) + "-" + std::to_string(die2);
}

// ---- The reader's state ----

struct Reader {
    // Shared by every reader, which pulls lines through it; refusals use its line number.
    LineSource source;
    // Prefixed to every refusal message.
    std::string file_name;
    // Points at the caller's error string; refuse_at writes the message there.
    std::string* error = nullptr;
    // The record being filled in; its last game is the one the turn and wins lines act on.
    MatchRecord* match = nullptr;
    int score[2] = {0, 0};  // after the finished games, indexed by int(Side)
    // Once a game has been the Crawford game, later games at match point are not.
    bool crawford_played = false;
    // The writer, writing what the record should hold, line by line.
    GameRecord shadow;
    // Receives what the shadow writer writes; written_so reads and then empties it, so it holds
    // only the lines since the last check.
    std::ostringstream shadow_text;
    // The buffer of legal moves, refilled by every read_roll.
    std::unique_ptr<MoveList> moves = std::make_unique<MoveList>();
};

// Returns false, so a reader can refuse and fail in one statement, e.g. "game.txt:7: a match of 30
// points ...".
bool refuse_at(Reader& reader, int line, const std::string& what) {
    *reader.error = reader.file_name + ":" + std::to_string(line) + ": " + what;
    return false;
}

// Refuses at the line read last, the usual case.
bool refuse(Reader& reader, const std::string& what) {
    return refuse_at(reader, reader.source.number, what);
}

// Whether `lines` (numbered from `first_number`) are, one for one, the
// non-blank lines that the shadow writer wrote since the last check.
bool written_so(Reader& reader, const std::vector<std::string>& lines, int first_number) {
    // The writer's output is split into lines, and its empty lines are dropped, just as next_line
    // skips blank lines.
    std::vector<std::string> written;
    std::istringstream text(reader.shadow_text.str());
    // Emptied so the next check compares only what is written after this one.
    reader.shadow_text.str("");
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) written.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // When the writer wrote fewer lines, the expected text is empty, which a read line never
        // is, so it refuses with the expected text shown as "".
        const std::string expected = i < written.size() ? written[i] : "";
        if (lines[i] != expected) {
            return refuse_at(reader, first_number + static_cast<int>(i),
                             "not as the record writes it: \"" + expected + "\"");
        }
    }
    return true;
}

int match_length(const Reader& reader) {
    return reader.match->match_length;
}

// A money session (length 0) is never over; e.g. in a 5 point match a score of 5 to 3 ends it.
bool match_over(const Reader& reader) {
    const int length = match_length(reader);
    return length > 0 && (reader.score[0] >= length || reader.score[1] >= length);
}

// Callers need at least one game; read_lines refuses turn and wins lines before the first "Game"
// line.
RecordGame& current_game(Reader& reader) {
    return reader.match->games.back();
}

// The cube as may_double and points_for_win need it: the game's cube and the score at the start of
// the game.
CubeState cube_state(const Reader& reader, const RecordGame& game) {
    CubeState cube;
    cube.value = game.cube_value;
    cube.owner = game.cube_owner;
    cube.match_length = match_length(reader);
    cube.score[static_cast<int>(SIDE_O)] = game.score_o;
    cube.score[static_cast<int>(SIDE_X)] = game.score_x;
    cube.crawford = game.crawford;
    return cube;
}

// The side whose turn the next slot is.
Side side_to_act(const Reader& reader, const RecordGame& game) {
    // An even count of slots written gives the first side, an odd count its opponent; e.g. 3 gives
    // opponent(game.first).
    return reader.shadow.turns % 2 == 0 ? game.first : opponent(game.first);
}

// The last action is a double, so the next action must be its take or drop.
bool double_pending(const RecordGame& game) {
    return !game.actions.empty() && game.actions.back().kind == RecordActionKind::DOUBLE;
}

// The last action is a drop, so the game is over and only its wins line may follow.
bool dropped(const RecordGame& game) {
    return !game.actions.empty() && game.actions.back().kind == RecordActionKind::DROP;
}

// ---- Header lines ----

bool read_match_line(Reader& reader, const std::string& line) {
    // The line must be exactly one space, the number, and " point match"; e.g. " 5 point match"
    // gives 5, and " 0 point match" gives a money session.
    std::size_t at = 0;
    int length = 0;
    if (!read_word(line, at, " ") || !read_number(line, at, length) ||
        !read_word(line, at, " point match") || at != line.size()) {
        return refuse(reader, "not the first line of a record, like \" 5 point match\"");
    }
    // The length is refused only above 25; zero is left as money.
    if (length > 25) {
        return refuse(reader, "a match of " + std::to_string(length) +
                                  " points: its length is 1 to 25, or 0 for money");
    }
    reader.match->match_length = length;
    // The shadow writer writes its own first line, and the read line must equal it.
    record_start_match(reader.shadow, reader.shadow_text, length);
    return written_so(reader, {line}, reader.source.number);
}

// Reads a side's letter at `at`.
bool read_side(const std::string& text, std::size_t& at, Side& side) {
    // Only the capital letters O and X name a side.
    if (read_word(text, at, "O")) {
        side = SIDE_O;
    } else if (read_word(text, at, "X")) {
        side = SIDE_X;
    } else {
        return false;
    }
    return true;
}

// Reads the players' line " O : 2 ... X : 1": the first side and the score.
bool read_players(const std::string& line, Side& first, int& score_o, int& score_x) {
    // The two sides may be in either order but must differ; e.g. " X : 3   O : 1" gives first X,
    // score_x 3, score_o 1. Any run of spaces between the two halves is accepted here, and the
    // exact padding is left to written_so.
    std::size_t at = 0;
    int first_score = 0, second_score = 0;
    Side second = SIDE_O;
    if (!read_word(line, at, " ") || !read_side(line, at, first) || !read_word(line, at, " : ") ||
        !read_number(line, at, first_score) || !read_word(line, at, " ")) {
        return false;
    }
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (!read_side(line, at, second) || second == first || !read_word(line, at, " : ") ||
        !read_number(line, at, second_score) || at != line.size()) {
        return false;
    }
    score_o = first == SIDE_O ? first_score : second_score;
    score_x = first == SIDE_X ? first_score : second_score;
    return true;
}

// The checks run in order: the game before has ended, the match is not yet won, and the number is
// the next one. Then the players' line is read here, and its score must match the running score.
bool read_game_start(Reader& reader, const std::string& line) {
    std::vector<RecordGame>& games = reader.match->games;
    const int expected = static_cast<int>(games.size()) + 1;
    std::size_t at = 0;
    int number = 0;
    if (!read_word(line, at, " Game ") || !read_number(line, at, number) || at != line.size()) {
        return refuse(reader, "not the start of a game, like \" Game 1\"");
    }
    if (!games.empty() && !games.back().finished) {
        return refuse(reader, "game " + std::to_string(number) + " starts before game " +
                                  std::to_string(games.back().number) +
                                  " has ended: only the last game may be unfinished");
    }
    if (match_over(reader)) {
        return refuse(reader, "game " + std::to_string(number) + " after the match was won, at O " +
                                  std::to_string(reader.score[static_cast<int>(SIDE_O)]) + ", X " +
                                  std::to_string(reader.score[static_cast<int>(SIDE_X)]));
    }
    if (number != expected) {
        return refuse(reader, "game " + std::to_string(number) + " where game " +
                                  std::to_string(expected) + " comes");
    }
    // Kept because the players' line becomes the last line read; refusals for a missing players'
    // line and the comparison of both lines use it.
    const int game_line = reader.source.number;
    std::string players;
    std::string problem;
    const LineRead read = next_line(reader.source, players, problem);
    if (read == LineRead::REFUSED) return refuse(reader, problem);
    if (read == LineRead::END) {
        return refuse_at(
            reader, game_line + 1,
            "the file ends before the players' line of game " + std::to_string(number));
    }
    RecordGame game;
    game.number = number;
    if (!read_players(players, game.first, game.score_o, game.score_x)) {
        return refuse(reader, "not the players' line of a game, like \" O : 0 ... X : 0\"");
    }
    const int score_o = reader.score[static_cast<int>(SIDE_O)];
    const int score_x = reader.score[static_cast<int>(SIDE_X)];
    if (game.score_o != score_o || game.score_x != score_x) {
        return refuse(reader, "game " + std::to_string(number) + " starts at O " +
                                  std::to_string(game.score_o) + ", X " +
                                  std::to_string(game.score_x) +
                                  ", but the games before it make O " + std::to_string(score_o) +
                                  ", X " + std::to_string(score_x));
    }
    const int length = match_length(reader);
    // E.g. in a 5 point match at 4 to 2 with no Crawford game yet, this game is Crawford; at 4 to
    // 3 the next game is not.
    game.crawford =
        length > 0 && !reader.crawford_played && (score_o == length - 1 || score_x == length - 1);
    reader.crawford_played = reader.crawford_played || game.crawford;
    // Every game starts from the opening position; turn lines replay onto this board.
    game.board = opening_position();
    games.push_back(game);
    record_start_game(reader.shadow, number, score_o, score_x, game.first);
    // Both lines are compared at once, numbered from the "Game" line.
    return written_so(reader, {line, players}, game_line);
}

// ---- Turns ----

// A turn may come: the game goes on, and no double awaits its answer.
bool check_turn_may_come(Reader& reader, const RecordGame& game, Side side) {
    // The order of these checks decides the message: a won game, then a drop, then a double
    // awaiting its answer.
    if (game_result(game.board) != 0) {
        return refuse(reader, "a turn of " + side_name(side) +
                                  " after the game was won: the wins line comes next");
    }
    if (dropped(game)) {
        return refuse(reader,
                      "a turn of " + side_name(side) + " after the drop: the wins line comes next");
    }
    if (double_pending(game)) {
        return refuse(reader, side_name(game.actions.back().side) + " doubled: " + side_name(side) +
                                  " takes or drops before anything else");
    }
    return true;
}

// Finds side O's Move written `text` for the roll from `board`, as the game
// accepts it from the player, with its steps in an order that plays them and
// writes `text` again.
bool find_player_move(const Board& board, int die1, int die2, int obliged, const std::string& text,
                      MoveValue (&move)[MAX_MOVE_VALUES]) {
    // The steps read are pairs of values ended by MOVE_END; `steps` counts the pairs, at most
    // MAX_MOVE_STEPS.
    MoveValue read[MAX_MOVE_VALUES + 2];
    if (read_standard_move(board, die1, die2, obliged, text.c_str(), read).refusal !=
        MoveRefusal::NONE) {
        return false;
    }
    int steps = 0;
    while (steps < MAX_MOVE_STEPS && read[2 * steps] != MOVE_END)
        ++steps;
    // Starting from the sorted order lets next_permutation visit every order of the steps, e.g. up
    // to 24 orders for four steps.
    int order[MAX_MOVE_STEPS] = {0, 1, 2, 3};
    do {
        MoveValue ordered[MAX_MOVE_VALUES] = {};
        Board copy = board;
        bool playable = true;
        for (int i = 0; i < steps; ++i) {
            // Step i of this order is step order[i] of the move as read.
            ordered[2 * i] = read[2 * order[i]];
            ordered[2 * i + 1] = read[2 * order[i] + 1];
            // An order is unplayable once a step starts from a point where O has no checker on the
            // board as played so far; later steps are then not applied.
            playable = playable && own_count(copy, ordered[2 * i], SIDE_O) > 0;
            const MoveValue step[] = {ordered[2 * i], ordered[2 * i + 1], MOVE_END};
            if (playable) apply_move(copy, step, SIDE_O);
        }
        ordered[2 * steps] = MOVE_END;
        // In a do-while, continue jumps to the permutation test, so the next order is tried.
        if (!playable) continue;
        char written[MOVE_TEXT_CAPACITY];
        // The first order that writes back to exactly `text` is taken; the board is the one before
        // the move.
        write_standard_move(board, SIDE_O, ordered, written);
        if (text == written) {
            std::copy(ordered, ordered + MAX_MOVE_VALUES, move);
            return true;
        }
    } while (std::next_permutation(order, order + steps));
    return false;
}

// Finds the Move of `side` among the `count` legal Moves of `moves` (from
// `board`) that is written `text`.
bool find_listed_move(const Board& board, Side side, const MoveList& moves, int count,
                      const std::string& text, MoveValue (&move)[MAX_MOVE_VALUES]) {
    // Each legal move is written out and compared with the text, so the notation must match
    // character for character.
    for (int k = 0; k < count; ++k) {
        char written[MOVE_TEXT_CAPACITY];
        write_standard_move(board, side, moves[k], written);
        if (text == written) {
            std::copy(moves[k], moves[k] + moves.stride, move);
            return true;
        }
    }
    return false;
}

// The roll die1, die2 of `side`, played as `text` (empty: no move). Side X's
// move is one of its legal Moves; side O's, the player's, may also be one
// that the game accepts from the player only (its check is more lenient than
// the rules of move generation in bearing off).
bool read_roll(Reader& reader, Side side, int die1, int die2, const std::string& text) {
    // The move text is matched against the position before the move; the board advances only after
    // the shadow writer has written the turn.
    RecordGame& game = current_game(reader);
    if (!check_turn_may_come(reader, game, side)) return false;
    RecordAction action;
    action.side = side;
    action.die1 = die1;
    action.die2 = die2;
    const std::string who = side_name(side) + " with " + roll_name(die1, die2);
    // For X the number of legal moves decides whether it must move; for O it is
    // count_obliged_moves.
    const int count = generate_moves(game.board, die1, die2, side, *reader.moves);
    const int obliged =
        side == SIDE_O ? count_obliged_moves(game.board, die1, die2, SIDE_O) : count;
    // An empty move text is a pass, which is right only when no move is obliged.
    if (text.empty()) {
        if (obliged > 0) return refuse(reader, who + " does not move, but it has a legal move");
        action.kind = RecordActionKind::NO_MOVE;
    } else {
        if (obliged == 0) return refuse(reader, who + " has no legal move, but moves " + text);
        // The legal moves are tried first; only O falls back to the order search of
        // find_player_move.
        const bool found =
            find_listed_move(game.board, side, *reader.moves, count, text, action.move) ||
            (side == SIDE_O &&
             find_player_move(game.board, die1, die2, obliged, text, action.move));
        if (!found) {
            return refuse(reader, "\"" + text + "\" is not a legal move of " + who +
                                      ", as the record writes it");
        }
    }
    // The turn is written from the board it is played on; the board is updated only afterwards.
    record_turn(reader.shadow, game.board, side, die1, die2,
                action.kind == RecordActionKind::MOVE ? action.move : nullptr);
    if (action.kind == RecordActionKind::MOVE) apply_move(game.board, action.move, side);
    game.actions.push_back(action);
    return true;
}

// A double is refused in this order: the turn may not come, the game is Crawford, the cube is at
// its limit, the side may not double, or the value is wrong.
bool read_double(Reader& reader, Side side, int value) {
    RecordGame& game = current_game(reader);
    if (!check_turn_may_come(reader, game, side)) return false;
    if (game.crawford) return refuse(reader, side_name(side) + " doubles in the Crawford game");
    // The cube may not pass MAX_CUBE, so a double is refused once twice its value would exceed it.
    if (2 * game.cube_value > MAX_CUBE) {
        return refuse(reader,
                      "the cube is at " + std::to_string(MAX_CUBE) + " already: no more doubles");
    }
    if (!may_double(cube_state(reader, game), side)) {
        return refuse(reader, side_name(side) + " doubles, but the cube is " +
                                  side_name(opponent(side)) + "'s");
    }
    // E.g. with the cube at 2, only "Doubles => 4" is accepted.
    if (value != 2 * game.cube_value) {
        return refuse(reader, "a double of the cube at " + std::to_string(game.cube_value) +
                                  " makes it " + std::to_string(2 * game.cube_value) + ", not " +
                                  std::to_string(value));
    }
    RecordAction action;
    action.side = side;
    action.kind = RecordActionKind::DOUBLE;
    action.cube = value;
    game.actions.push_back(action);
    record_double(reader.shadow, side, value);
    return true;
}

// Without a pending double, check_turn_may_come runs first, so a take after a won game reports the
// game over rather than the missing double.
bool read_answer(Reader& reader, Side side, bool take) {
    RecordGame& game = current_game(reader);
    const char* answer = take ? " takes" : " drops";
    if (!double_pending(game)) {
        if (!check_turn_may_come(reader, game, side)) return false;
        return refuse(reader, side_name(side) + answer + " without a double");
    }
    RecordAction action;
    action.side = side;
    action.kind = take ? RecordActionKind::TAKE : RecordActionKind::DROP;
    if (take) {
        // Only a take changes the cube: it gets the doubled value of the double action and goes to
        // the taker. A drop leaves it as it was, and the wins line uses that value.
        game.cube_value = game.actions.back().cube;
        game.cube_owner = owner_of(side);
        record_take(reader.shadow, side);
    } else {
        record_drop(reader.shadow, side);
    }
    game.actions.push_back(action);
    return true;
}

// Two dice of 1 to 6 and a colon, e.g. "64:"; either order of the dice is accepted.
bool is_roll(const std::string& token) {
    return token.size() == 3 && token[0] >= '1' && token[0] <= '6' && token[1] >= '1' &&
           token[1] <= '6' && token[2] == ':';
}

// Tokens like these end the text of the move before them.
bool starts_turn(const std::string& token) {
    return is_roll(token) || token == "Doubles" || token == "Takes" || token == "Drops";
}

// A numbered line of turns: "  3) 64: 24/18 13/9               Doubles => 4".
bool read_turn_line(Reader& reader, const std::string& line) {
    // A numbered line adds one or two slots to the current game: a roll with its move, a double,
    // or an answer.
    RecordGame& game = current_game(reader);
    if (game.finished) {
        return refuse(reader, "game " + std::to_string(game.number) +
                                  " has ended: the next game's line \" Game " +
                                  std::to_string(game.number + 1) + "\" comes next");
    }
    // The line holds more than blanks, so a non-space position exists.
    std::size_t at = line.find_first_not_of(' ');
    int number = 0;
    if (!read_number(line, at, number) || !read_word(line, at, ")")) {
        return refuse(reader,
                      "neither a numbered line of turns, like \"  1) 31: 8/5 6/5\", "
                      "nor a wins line");
    }
    // A game over, or a double on the left unanswered, says more than the
    // missing right turn.
    const bool over = game_result(game.board) != 0 || dropped(game);
    if ((over || reader.shadow.turns % 2 == 1) &&
        !check_turn_may_come(reader, game, side_to_act(reader, game))) {
        return false;
    }
    // An odd count means the line before filled only its left slot; a new numbered line may not
    // begin until the right slot is filled.
    if (reader.shadow.turns % 2 == 1) {
        return refuse(reader, "the line before holds only its left turn: the turn of " +
                                  side_name(side_to_act(reader, game)) +
                                  " belongs in its right column");
    }
    const int expected = reader.shadow.turns / 2 + 1;
    if (number != expected) {
        return refuse(reader, "line " + std::to_string(number) + " of turns where line " +
                                  std::to_string(expected) + " comes");
    }
    std::vector<std::string> tokens;
    // Splitting into words drops the column padding; the exact spacing is checked afterwards by
    // written_so on the whole line.
    std::istringstream words(line.substr(at));
    for (std::string word; words >> word;)
        tokens.push_back(word);
    int turns = 0;
    for (std::size_t i = 0; i < tokens.size();) {
        if (++turns > 2) return refuse(reader, "more than two turns on one line");
        const Side side = side_to_act(reader, game);
        const std::string& token = tokens[i++];
        if (is_roll(token)) {
            // The dice are passed higher first, so "46:" and "64:" read as the same roll.
            const int high = std::max(token[0], token[1]) - '0';
            const int low = std::min(token[0], token[1]) - '0';
            std::string text;
            // The move is the words up to the next roll or cube word, joined by single spaces,
            // e.g. "24/18 13/9".
            for (; i < tokens.size() && !starts_turn(tokens[i]); ++i)
                text += (text.empty() ? "" : " ") + tokens[i];
            if (!read_roll(reader, side, high, low, text)) return false;
        } else if (token == "Doubles") {
            std::size_t value_at = 0;
            int value = 0;
            // A double takes three words, "Doubles", "=>" and the value, and the value must be
            // digits only.
            if (i + 1 >= tokens.size() || tokens[i] != "=>" ||
                !read_number(tokens[i + 1], value_at, value) || value_at != tokens[i + 1].size()) {
                return refuse(reader, "a double is written \"Doubles => 2\"");
            }
            i += 2;
            if (!read_double(reader, side, value)) return false;
        } else if (token == "Takes" || token == "Drops") {
            if (!read_answer(reader, side, token == "Takes")) return false;
        } else {
            return refuse(reader, "\"" + token + "\" where a roll or a cube action comes");
        }
    }
    // E.g. "  3)" with nothing after it.
    if (turns == 0) return refuse(reader, "a numbered line without a turn");
    return written_so(reader, {line}, reader.source.number);
}

// ---- The end of a game ----

bool read_wins_line(Reader& reader, const std::string& line) {
    // Decides the winner and the points the game may give, then checks the line's column and
    // points against them.
    RecordGame& game = current_game(reader);
    const std::size_t wins_at = line.find_first_not_of(' ');
    std::size_t at = wins_at;
    int points = 0;
    // " points" is tried first, because " point" would match its start and leave the "s", which
    // fails the end-of-line test.
    if (!read_word(line, at, "Wins ") || !read_number(line, at, points) ||
        !(read_word(line, at, " points") || read_word(line, at, " point")) || at != line.size()) {
        return refuse(reader, "not a wins line, like \"     Wins 1 point\"");
    }
    if (game.finished) {
        return refuse(reader, "a second wins line for game " + std::to_string(game.number));
    }
    const int result = game_result(game.board);
    Side winner = SIDE_O;
    int most = 0, least = 0;  // the points the game may give
    // After a drop, the doubler's opponent dropped, so the doubler wins the cube's value before
    // the double.
    if (dropped(game)) {
        winner = opponent(game.actions.back().side);
        most = least = game.cube_value;
    } else if (result != 0) {
        // A positive result is a win for X, a negative one for O.
        winner = result > 0 ? SIDE_X : SIDE_O;
        const CubeState cube = cube_state(reader, game);
        most = least = points_for_win(cube, result, is_backgammon(game.board));
        // In a money session with the cube in the centre, any count from 1 up to the full points
        // is accepted.
        if (cube.match_length == 0 && cube.owner == CubeOwner::CENTRE) least = 1;
    } else {
        return refuse(reader,
                      "a wins line, but game " + std::to_string(game.number) + " is not over");
    }
    // Text starting before RECORD_SECOND_COLUMN stands in the first side's column, and text from
    // there on in its opponent's.
    const Side column =
        static_cast<int>(wins_at) < RECORD_SECOND_COLUMN ? game.first : opponent(game.first);
    if (column != winner) {
        return refuse(reader, "the wins line stands in the column of " + side_name(column) +
                                  ", but " + side_name(winner) + " won");
    }
    if (points < least || points > most) {
        const std::string range = least == most
                                      ? std::to_string(most)
                                      : std::to_string(least) + " to " + std::to_string(most);
        return refuse(reader, "the game gives " + side_name(winner) + " " + range +
                                  (most == 1 ? " point" : " points") + ", not " +
                                  std::to_string(points));
    }
    // The game is marked finished and the score updated only after every check has passed.
    game.finished = true;
    game.winner = winner;
    game.points = points;
    reader.score[static_cast<int>(winner)] += points;
    record_win(reader.shadow, winner, points);
    return written_so(reader, {line}, reader.source.number);
}

// The first non-blank line must be the match line; each later line is sent on by its start: " Game
// " at column 0, "Wins " after the leading spaces, and anything else as a numbered line of turns.
bool read_lines(Reader& reader) {
    std::string line;
    std::string problem;
    LineRead read = next_line(reader.source, line, problem);
    if (read == LineRead::REFUSED) return refuse(reader, problem);
    if (read == LineRead::END) {
        return refuse_at(reader, reader.source.number + 1,
                         "no record: the file holds no line like \" 5 point match\"");
    }
    if (!read_match_line(reader, line)) return false;
    for (;;) {
        read = next_line(reader.source, line, problem);
        if (read == LineRead::REFUSED) return refuse(reader, problem);
        // The file may end anywhere after the match line, so the last game may be left unfinished.
        if (read == LineRead::END) return true;
        const std::size_t first = line.find_first_not_of(' ');
        bool ok = false;
        // A line shorter than six characters compares unequal here, so it is not taken for a
        // game's start.
        if (line.compare(0, 6, " Game ") == 0) {
            ok = read_game_start(reader, line);
        } else if (reader.match->games.empty()) {
            ok = refuse(reader, "the first game's line \" Game 1\" comes here");
        } else if (line.compare(first, 5, "Wins ") == 0) {
            ok = read_wins_line(reader, line);
        } else {
            ok = read_turn_line(reader, line);
        }
        if (!ok) return false;
    }
}

}  // namespace

// The record is reset at the start and again on failure, so after a refusal it is empty and
// `error` holds the message; after success `error` is empty.
bool read_match_record(std::istream& in, const std::string& file_name, MatchRecord& record,
                       std::string& error) {
    record = MatchRecord{};
    error.clear();
    Reader reader;
    reader.source.in = &in;
    reader.file_name = file_name;
    reader.error = &error;
    reader.match = &record;
    if (read_lines(reader)) return true;
    record = MatchRecord{};
    return false;
}

bool write_match_record(GameRecord& record, std::ostream& out, const MatchRecord& match) {
    // Each game is replayed from the opening position, so every turn is written from the board it
    // was played on. After the first failed write, && skips the later writes but the loop still
    // runs to the end.
    bool written = record_start_match(record, out, match.match_length);
    for (const RecordGame& game : match.games) {
        written = written &&
                  record_start_game(record, game.number, game.score_o, game.score_x, game.first);
        Board board = opening_position();
        for (const RecordAction& action : game.actions) {
            switch (action.kind) {
                case RecordActionKind::MOVE:
                case RecordActionKind::NO_MOVE: {
                    const bool moved = action.kind == RecordActionKind::MOVE;
                    written = written && record_turn(record, board, action.side, action.die1,
                                                     action.die2, moved ? action.move : nullptr);
                    if (moved) apply_move(board, action.move, action.side);
                    break;
                }
                case RecordActionKind::DOUBLE:
                    written = written && record_double(record, action.side, action.cube);
                    break;
                case RecordActionKind::TAKE:
                    written = written && record_take(record, action.side);
                    break;
                case RecordActionKind::DROP:
                    written = written && record_drop(record, action.side);
                    break;
            }
        }
        // Only a finished game gets its wins line; an unfinished last game ends with its last
        // action.
        if (game.finished) written = written && record_win(record, game.winner, game.points);
    }
    return written;
}
