// Fuzz target: move generation and the computer's choice on a legal position
// made from the bytes, for either side and any roll.
// Properties: every listed Move replays legally step by step, none is listed
// twice, there are none exactly when the roll obliges nothing, every Move has
// as many steps as the roll obliges, and the chosen Move is one of the list.
//
// Input: the position (fuzz::POSITION_BYTES), one byte for the roll, one byte
// of choices: the side to move, the evaluator (the trained network or the
// reference evaluator) and whether the chooser explores.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/choose.hpp"
#include "ai/network.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

// The game's network, made once for the whole run.
Network* trained_network() {
    static const NetworkOwner network = [] {
        NetworkOwner made = create_game_network();
        if (made == nullptr) std::abort();
        return made;
    }();
    return network.get();
}

// The steps of a Move as one number that does not depend on their order.
std::uint64_t step_set_key(const MoveValue* move) {
    std::uint16_t steps[MAX_MOVE_STEPS] = {};
    int count = 0;
    for (const MoveValue* step = move; *step != MOVE_END; step += 2) {
        // from is 0..25, to is -5..30: each fits in 6 bits once shifted.
        steps[count++] = static_cast<std::uint16_t>((step[0] << 6) | (step[1] + 8));
    }
    std::sort(steps, steps + count);
    std::uint64_t key = static_cast<std::uint64_t>(count);
    for (int i = 0; i < count; ++i)
        key = (key << 14) | steps[i];
    return key;
}

MoveValue list[MOVE_LIST_CAPACITY];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in{data, size};
    const Board board = fuzz::decode_position(in);
    int die1 = 0, die2 = 0;
    fuzz::decode_dice(in, die1, die2);
    const int choices = in.next();
    const Side side = (choices & 1) != 0 ? SIDE_X : SIDE_O;
    Network* network = (choices & 2) != 0 ? nullptr : trained_network();
    const int explore_percent = (choices & 4) != 0 ? choices >> 3 : 0;

    const int count = generate_moves(board, die1, die2, side, list);
    const int obliged = count_obliged_moves(board, die1, die2, side);
    if (count < 0) fuzz::fail("a negative count", board, die1, die2);
    if ((count == 0) != (obliged == 0)) {
        fuzz::fail(count == 0 ? "no Move although the roll obliges steps"
                              : "Moves although the roll obliges nothing",
                   board, die1, die2);
    }
    if (count == 0) {
        if (list[0] != MOVE_END)
            fuzz::fail("an empty list that does not start with MOVE_END", board, die1, die2);
        return 0;
    }

    const int stride = 2 * obliged + 1;
    std::vector<std::uint64_t> keys;
    keys.reserve(count);
    for (int i = 0; i < count; ++i) {
        const MoveValue* move = list + i * stride;
        if (move[stride - 1] != MOVE_END)
            fuzz::fail("a Move of another length than obliged", board, die1, die2);
        const char* why = "";
        const int steps =
            fuzz::replay_move(board, die1, die2, side, move, fuzz::BearOff::STRICT, why);
        if (steps < 0) fuzz::fail(why, board, die1, die2);
        if (steps != obliged)
            fuzz::fail("a Move with another number of steps than obliged", board, die1, die2);
        keys.push_back(step_set_key(move));
    }
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) {
        fuzz::fail("a Move listed twice", board, die1, die2);
    }

    const MoveValue* chosen = choose_move(
        board, count, std::span<const MoveValue>(list, count * stride), network, explore_percent);
    const std::ptrdiff_t offset = chosen - list;
    if (offset < 0 || offset >= count * stride || offset % stride != 0) {
        fuzz::fail("the chosen Move is not one of the list", board, die1, die2);
    }
    return 0;
}
