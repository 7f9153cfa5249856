#include "rules/board.hpp"

#include "rules/sides.hpp"

namespace {

// The slot of side O's rearmost checker, its bar (slot 0) being farthest back;
// 25 when O has no checker on the points or the bar.
int o_rearmost(const Board& board) {
    int o = O_BAR;
    while (o <= LAST_POINT && board[o] >= 0)
        ++o;
    return o;
}

// The slot of side X's rearmost checker, its bar (slot 25) being farthest
// back; 0 when X has no checker on the points or the bar.
int x_rearmost(const Board& board) {
    int x = X_BAR;
    while (x >= FIRST_POINT && board[x] <= 0)
        --x;
    return x;
}

}  // namespace

Board opening_position() {
    Board board{};
    board[1] = -2;
    board[6] = 5;
    board[8] = 3;
    board[12] = -5;
    board[13] = 5;
    board[17] = -3;
    board[19] = -5;
    board[24] = 2;
    return board;
}

void apply_move(Board& board, const MoveValue* move, Side mover) {
    const bool x_moves = mover == SIDE_X;
    const int own = x_moves ? 1 : -1;
    for (const MoveValue* step = move; *step != MOVE_END; step += 2) {
        const int from = step[0];
        const int to = step[1];
        board[from] -= own;
        // Bearing off is told by the destination alone, whoever moves.
        if (to <= 0) {
            board[X_OFF] += 1;
        } else if (to >= 25) {
            board[O_OFF] -= 1;
        } else {
            if (board[to] * own < 0) {
                // A hit: the point is emptied and one checker goes to the bar.
                board[to] = 0;
                if (x_moves) {
                    board[O_BAR] -= 1;
                } else {
                    board[X_BAR] += 1;
                }
            }
            board[to] += own;
        }
    }
}

int classify_position(const Board& board, Side side) {
    if (board[X_OFF] == CHECKERS_PER_SIDE) return PHASE_X_WON;
    if (board[O_OFF] == -CHECKERS_PER_SIDE) return PHASE_O_WON;
    // Once a side has borne off a checker it counts as bearing off for good,
    // even when a later hit sends one of its checkers back.
    if (side == SIDE_X ? board[X_OFF] != 0 : board[O_OFF] != 0) return PHASE_BEAR_OFF;

    if (side == SIDE_O ? o_rearmost(board) >= O_HOME_LOWEST : x_rearmost(board) <= X_HOME_HIGHEST) {
        return PHASE_BEAR_OFF;
    }
    return sides_in_contact(board) ? PHASE_CONTACT : PHASE_RACE;
}

Board board_after(const Board& board, const MoveValue* move, Side mover) {
    Board after = board;
    apply_move(after, move, mover);
    return after;
}

bool sides_in_contact(const Board& board) {
    return o_rearmost(board) <= x_rearmost(board);
}

int game_result(const Board& board) {
    if (board[X_OFF] == CHECKERS_PER_SIDE) return board[O_OFF] == 0 ? 2 : 1;
    if (board[O_OFF] == -CHECKERS_PER_SIDE) return board[X_OFF] == 0 ? -2 : -1;
    return 0;
}

Board mirror_board(const Board& board) {
    Board mirrored{};
    for (int slot = O_BAR; slot <= X_BAR; ++slot)
        mirrored[slot] = static_cast<std::int16_t>(-board[X_BAR - slot]);
    mirrored[X_OFF] = static_cast<std::int16_t>(-board[O_OFF]);
    mirrored[O_OFF] = static_cast<std::int16_t>(-board[X_OFF]);
    return mirrored;
}

int pip_count(const Board& board, Side side) {
    int pips = bar_count(board, side) * (LAST_POINT + 1);
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        const int own = own_count(board, p, side);
        if (own > 0) pips += own * own_point_number(p, side);
    }
    return pips;
}

bool is_legal_board(const Board& board) {
    if (board[X_BAR] < 0 || board[X_OFF] < 0 || board[O_BAR] > 0 || board[O_OFF] > 0) return false;
    int x = board[X_BAR] + board[X_OFF];
    int o = board[O_BAR] + board[O_OFF];
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        if (board[p] > 0) x += board[p];
        if (board[p] < 0) o += board[p];
    }
    return x == CHECKERS_PER_SIDE && o == -CHECKERS_PER_SIDE;
}
