#include "console/game_record.hpp"

#include <cstdio>
#include <string>

#include "console/notation.hpp"

namespace {

char side_name(Side side) {
    return side == SIDE_X ? 'X' : 'O';
}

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

}  // namespace

bool record_start(GameRecord& record, std::ostream& out, Side first_side) {
    record = GameRecord{};
    record.out = &out;
    record.first_side = first_side;
    const Side second_side = opponent(first_side);
    std::string players = " ";
    players += side_name(first_side);
    players += " : 0";
    players.resize(RECORD_SECOND_COLUMN, ' ');
    players += side_name(second_side);
    players += " : 0\n";
    const std::string header = " 0 point match\n\n Game 1\n" + players;
    return put(record, header);
}

bool record_turn(GameRecord& record, const Board& before, Side side, int die1, int die2,
                 const MoveValue* move) {
    std::string text;
    if (record.turns % 2 == 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d) ", record.turns / 2 + 1);
        text = number;
    } else {
        text = pad_to(record, RECORD_SECOND_COLUMN);
    }
    text += static_cast<char>('0' + (die1 > die2 ? die1 : die2));
    text += static_cast<char>('0' + (die1 > die2 ? die2 : die1));
    text += ':';
    if (move != nullptr && move[0] != MOVE_END) {
        char pairs[MOVE_TEXT_CAPACITY];
        write_standard_move(before, side, move, pairs);
        text += ' ';
        text += pairs;
    }
    if (record.turns % 2 == 1) text += '\n';
    ++record.turns;
    return put(record, text);
}

bool record_win(GameRecord& record, Side winner, int points) {
    std::string text;
    if (record.turns % 2 == 1) text = "\n";  // the line in progress ends
    const bool left = winner == record.first_side;
    text += std::string(left ? RECORD_NUMBER_WIDTH : RECORD_SECOND_COLUMN, ' ');
    text += "Wins " + std::to_string(points) + (points == 1 ? " point\n" : " points\n");
    return put(record, text);
}
