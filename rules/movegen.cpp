#include "rules/movegen.hpp"

// Placeholder so that the libraries link while the generator is written.
MoverView make_mover_view(const Board&, int) { return MoverView{}; }
int count_playable_dice(const Board&, int, int, int, int) { return 0; }
int generate_moves(const Board&, int, int, int, std::span<MoveValue> list) {
    if (!list.empty()) list[0] = MOVE_END;
    return 0;
}
