#include "rules/player_move.hpp"

// Placeholder so that the libraries link while the checker is written.
int count_obliged_moves(const Board&, int, int, int) {
    return 0;
}
int check_player_move(const Board&, int, int, int, MoveValue*) {
    return 0;
}
