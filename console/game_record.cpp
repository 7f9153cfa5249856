#include "console/game_record.hpp"

#include <cstdio>
#include <string>

#include "console/notation.hpp"

namespace {

// Writes `text`, counting the characters of the line in progress, and flushes.
bool put(GameRecord& record, const std::string& text) {
    if (record.failed || record.out == nullptr) return false;
    *record.out << text;
    record.out->flush();
    const std::size_t line_end = text.rfind('\n');
    record.line_length = line_end == std::string::npos
                             ? record.line_length + static_cast<int>(text.size())
                             : static_cast<int>(text.size() - line_end - 1);
    record.failed = !*record.out;
    return !record.failed;
}

// Blanks from the line in progress up to `column`, at least one.
std::string pad_to(const GameRecord& record, int column) {
    return std::string(record.line_length < column ? column - record.line_length : 1, ' ');
}

// Whether the next turn slot is in the left column.
bool left_slot_next(const GameRecord& record) {
    return record.turns % 2 == 0;
}

// Writes `turn` in the next turn slot: after the number of a new line in the
// left column, or in the right column, which ends the line.
bool put_turn(GameRecord& record, const std::string& turn) {
    std::string text;
    const bool left = left_slot_next(record);
    if (left) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d) ", record.turns / 2 + 1);
        text = number;
    } else {
        text = pad_to(record, RECORD_SECOND_COLUMN);
    }
    text += turn;
    if (!left) text += '\n';
    ++record.turns;
    return put(record, text);
}

// Writes the cube action `turn` of `side`, which must own the next slot.
bool put_cube_turn(GameRecord& record, Side side, const std::string& turn) {
    if (record.failed) return false;
    if ((side == record.first_side) != left_slot_next(record)) {
        record.failed = true;  // out of turn: better no record than a wrong one
        return false;
    }
    return put_turn(record, turn);
}

}  // namespace

bool record_start(GameRecord& record, std::ostream& out, Side first_side) {
    return record_start_match(record, out, 0) && record_start_game(record, 1, 0, 0, first_side);
}

bool record_start_match(GameRecord& record, std::ostream& out, int match_length) {
    record = GameRecord{};
    record.out = &out;
    std::string text = " ";
    text += std::to_string(match_length);
    text += " point match\n\n";
    return put(record, text);
}

bool record_start_game(GameRecord& record, int number, int score_o, int score_x, Side first_side) {
    std::string text;
    if (record.line_length > 0) text += '\n';  // a game cut short ends its line
    if (record.games > 0) text += '\n';
    record.first_side = first_side;
    record.turns = 0;
    ++record.games;
    const Side second_side = opponent(first_side);
    std::string players = " ";
    players += side_letter(first_side);
    players += " : " + std::to_string(first_side == SIDE_O ? score_o : score_x);
    players.resize(RECORD_SECOND_COLUMN, ' ');
    players += side_letter(second_side);
    players += " : " + std::to_string(second_side == SIDE_O ? score_o : score_x);
    text += " Game " + std::to_string(number) + "\n" + players + "\n";
    return put(record, text);
}

bool record_turn(GameRecord& record, const Board& before, Side side, int die1, int die2,
                 const MoveValue* move) {
    std::string text;
    text += static_cast<char>('0' + (die1 > die2 ? die1 : die2));
    text += static_cast<char>('0' + (die1 > die2 ? die2 : die1));
    text += ':';
    if (move != nullptr && move[0] != MOVE_END) {
        char pairs[MOVE_TEXT_CAPACITY];
        write_standard_move(before, side, move, pairs);
        text += ' ';
        text += pairs;
    }
    return put_turn(record, text);
}

bool record_double(GameRecord& record, Side side, int new_value) {
    return put_cube_turn(record, side, " Doubles => " + std::to_string(new_value));
}

bool record_take(GameRecord& record, Side side) {
    return put_cube_turn(record, side, " Takes");
}

bool record_drop(GameRecord& record, Side side) {
    return put_cube_turn(record, side, " Drops");
}

bool record_win(GameRecord& record, Side winner, int points) {
    std::string text;
    if (record.line_length > 0) text = "\n";  // the line in progress ends
    const bool left = winner == record.first_side;
    text += std::string(left ? RECORD_NUMBER_WIDTH : RECORD_SECOND_COLUMN, ' ');
    text += "Wins " + std::to_string(points) + (points == 1 ? " point\n" : " points\n");
    return put(record, text);
}
