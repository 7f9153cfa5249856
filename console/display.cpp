#include "console/display.hpp"

#include <array>
#include <cstdio>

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
