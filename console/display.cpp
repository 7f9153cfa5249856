#include "console/display.hpp"

#include <array>
#include <cstdio>
#include <string>

#include "rules/board.hpp"
#include "rules/sides.hpp"

namespace {

constexpr int WIDTH = 27;                    // every grid, numbering and separator line
constexpr int BAR_COLUMN = 13;               // the bar between the two blocks of a half
constexpr int MAX_ROWS = CHECKERS_PER_SIDE;  // a stack never exceeds one side's checkers
constexpr const char* SEPARATOR = "---------------------------";
constexpr const char* BAR_MARKER = " \x1b[101;93m**\x1b[0m";  // O has checkers on the bar

using Row = std::array<char, WIDTH>;

// The k-th point of a half (k = 0..11, left to right) stands in column 1 + 2k,
// one column further right past the bar.
constexpr int point_column(int k) {
    return 1 + 2 * k + (k >= 6 ? 1 : 0);
}

// Emits one row per checker height: row r shows a symbol at every point of the
// half that holds at least r checkers. A half without checkers gives one empty
// row. `counts` are the half's twelve points, left to right; they are used up.
template <typename Emit>
void build_rows(std::array<int, 12> counts, Emit emit) {
    int drawn = 0;
    for (;;) {
        Row row;
        row.fill(' ');
        row[0] = '|';
        row[WIDTH - 1] = '|';
        bool holds_checker = false;
        for (int k = 0; k < 12; ++k) {
            if (counts[k] == 0) continue;
            ++drawn;
            holds_checker = true;
            if (counts[k] > 0) {
                row[point_column(k)] = 'X';
                --counts[k];
            } else {
                row[point_column(k)] = 'O';
                ++counts[k];
            }
        }
        row[BAR_COLUMN] = '|';
        if (holds_checker || drawn == 0) emit(row);
        if (!holds_checker) return;
    }
}

void write_row(std::ostream& out, const Row& row) {
    out.write(row.data(), WIDTH);
    out << '\n';
}

}  // namespace

void draw_board(const Board& board, std::ostream& out) {
    out << "YOU(O): coll=" << -board[O_OFF] << ", hit=" << -board[O_BAR];
    if (board[O_BAR] != 0) out << BAR_MARKER;
    out << "\n|";
    char number[12];  // room for any int
    for (int n = 13; n <= 24; ++n) {
        std::snprintf(number, sizeof number, "%-2d", n);
        out << number;
        if (n % 6 == 0) out << '|';
    }
    out << '\n' << SEPARATOR << '\n';

    std::array<int, 12> top;
    for (int k = 0; k < 12; ++k)
        top[k] = board[13 + k];
    build_rows(top, [&](const Row& row) { write_row(out, row); });
    out << SEPARATOR << '\n';

    // The bottom half is built from its lower edge up, so its rows are kept
    // and printed in reverse.
    std::array<int, 12> bottom;
    for (int k = 0; k < 12; ++k)
        bottom[k] = board[12 - k];
    std::array<Row, MAX_ROWS> rows;
    int row_count = 0;
    build_rows(bottom, [&](const Row& row) {
        if (row_count < MAX_ROWS) rows[row_count++] = row;
    });
    for (int r = row_count - 1; r >= 0; --r)
        write_row(out, rows[r]);
    out << SEPARATOR << '\n';

    for (int n = 12; n >= 1; --n) {
        if (n % 6 == 0) out << '|';
        std::snprintf(number, sizeof number, "%-2d", n);
        out << number;
    }
    out << "|\n";
    out << "CAI(X): coll=" << board[X_OFF] << ", hit=" << board[X_BAR] << "\n\n";
}

// ---- The player's picture in standard numbering ----

namespace {

constexpr int STACK_ROWS = 5;   // rows of a half; a taller stack shows its count
constexpr int FIELD_WIDTH = 3;  // one point: its number or checker in the middle

// What a stack of `count` checkers (signed: X positive) shows in its field on
// row `row`, counted from the board's edge.
std::string stack_field(int count, int row) {
    const int size = count < 0 ? -count : count;
    if (size <= row) return "   ";
    if (row == STACK_ROWS - 1 && size > STACK_ROWS) {
        char field[16];  // room for any int, though a stack holds at most 15
        std::snprintf(field, sizeof field, "%2d ", size);
        return field;
    }
    return count > 0 ? " X " : " O ";
}

// The border with the numbers of six points each side of the bar:
// "+13-14-15-16-17-18-+---+19-20-21-22-23-24-+".
std::string numbered_border(const int (&points)[12]) {
    std::string line = "+";
    for (int k = 0; k < 12; ++k) {
        char field[8];
        std::snprintf(field, sizeof field, "%2d-", points[k]);
        std::string text = field;
        if (text[0] == ' ') text[0] = '-';
        line += text;
        if (k == 5) line += "+---+";
    }
    return line + "+";
}

}  // namespace

void draw_standard_board(const Board& board, std::optional<Side> side_to_move, std::ostream& out) {
    // The player's point s is Board slot 25 - s.
    int top[12], bottom[12];
    for (int k = 0; k < 12; ++k) {
        top[k] = 13 + k;
        bottom[k] = 12 - k;
    }
    std::string lines[STANDARD_PICTURE_LINES];
    lines[0] = numbered_border(top);
    lines[STANDARD_PICTURE_LINES - 1] = numbered_border(bottom);
    for (int row = 0; row < STACK_ROWS; ++row) {
        std::string upper = "|", lower = "|";
        for (int k = 0; k < 12; ++k) {
            upper += stack_field(board[25 - top[k]], row);
            lower += stack_field(board[25 - bottom[k]], row);
            if (k == 5) {
                upper += '|' + stack_field(board[X_BAR], row) + '|';
                lower += '|' + stack_field(board[O_BAR], row) + '|';
            }
        }
        lines[1 + row] = upper + "|";
        lines[STANDARD_PICTURE_LINES - 2 - row] = lower + "|";
    }
    lines[1 + STACK_ROWS] =
        "|" + std::string(6 * FIELD_WIDTH, ' ') + "|BAR|" + std::string(6 * FIELD_WIDTH, ' ') + "|";

    // Beside the board: X's counts at the top, O's at the bottom, the turn between.
    const auto counts = [&](Side side) {
        return "on the bar " + std::to_string(bar_count(board, side)) + ", borne off " +
               std::to_string(side == SIDE_X ? board[X_OFF] : -board[O_OFF]);
    };
    std::string beside[STANDARD_PICTURE_LINES];
    beside[0] = "X (computer)";
    beside[1] = "pips " + std::to_string(pip_count(board, SIDE_X));
    beside[2] = counts(SIDE_X);
    if (side_to_move) beside[1 + STACK_ROWS] = *side_to_move == SIDE_X ? "X to move" : "O to move";
    beside[STANDARD_PICTURE_LINES - 3] = "O (you)";
    beside[STANDARD_PICTURE_LINES - 2] = "pips " + std::to_string(pip_count(board, SIDE_O));
    beside[STANDARD_PICTURE_LINES - 1] = counts(SIDE_O);
    for (int i = 0; i < STANDARD_PICTURE_LINES; ++i) {
        out << lines[i];
        if (!beside[i].empty()) out << "   " << beside[i];
        out << '\n';
    }
}

void draw_cube_and_score(const CubeState& cube, std::ostream& out) {
    out << "cube " << cube.value;
    if (cube.owner == CubeOwner::CENTRE) {
        out << " in the middle";
    } else {
        out << " owned by " << (cube.owner == CubeOwner::O ? 'O' : 'X');
    }
    out << "; ";
    if (cube.match_length == 0) {
        out << "money";
    } else {
        out << "match to " << cube.match_length;
    }
    out << ", O " << cube.score[static_cast<int>(SIDE_O)] << " X "
        << cube.score[static_cast<int>(SIDE_X)];
    // After the Crawford game a side that needs one point plays on with the cube.
    const bool needs_one = cube.match_length - cube.score[static_cast<int>(SIDE_O)] == 1 ||
                           cube.match_length - cube.score[static_cast<int>(SIDE_X)] == 1;
    if (cube.crawford) {
        out << ", Crawford game";
    } else if (cube.match_length != 0 && needs_one) {
        out << ", post-Crawford";
    }
    out << '\n';
}
