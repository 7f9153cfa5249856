// Scoring a position with the network, always from side X's point of view.
#pragma once

#include "ai/network.hpp"
#include "rules/types.hpp"

// The game's 198-unit encoding: units 1 and 2 tell who moved, then eight
// units per point (four for X's checkers, four for O's), then the bars and
// the borne-off checkers.
constexpr int UNIT_X_MOVED = 1;
constexpr int UNIT_O_MOVED = 2;
constexpr int UNIT_FIRST_POINT = 3;  // point p starts at unit 3 + 8 (p - 1)
constexpr int UNITS_PER_POINT = 8;
constexpr int UNITS_PER_SIDE = 4;  // of one point: X's first, then O's
constexpr int UNIT_X_BAR = 195;
constexpr int UNIT_O_BAR = 196;
constexpr int UNIT_X_OFF = 197;
constexpr int UNIT_O_OFF = 198;

// One non-zero input unit: its number (1..198) and its value.
struct InputUnit {
    int index;
    float value;
};

// A slot gives at most four non-zero units (a point with four or more checkers).
constexpr int MAX_SLOT_UNITS = 4;

// Writes the non-zero units that slot `slot` (0..27) of `board` gives in the
// 198-unit encoding into `units` and returns how many (0..MAX_SLOT_UNITS). The
// units telling who moved are not part of any slot.
int encode_slot(const Board& board, int slot, InputUnit* units);

// Writes the 198-unit encoding of `board` into input[1..198]; input[0] is
// left alone. This is the one encoding of the game's network.
void encode_inputs(const Board& board, Side moved, float* input);

// Writes the network's input units for `board`: the 198-unit encoding when the
// network has 198 inputs, the raw 29-unit encoding otherwise. `moved` is the
// side whose Move led to the position.
void encode_position(const Board& board, Network& network, Side moved);

// The value of a finished game with game_result `result` on the network's
// scale, each output estimating a side's points / 2: +-0.5 for a single win,
// +-1.0 for a double win, seen from side X.
constexpr float finished_value(int result) {
    return 0.5f * static_cast<float>(result);
}

// The chooser's score of a finished game: +-9 / +-18 for a single / double win
// of side X, above every score the network gives an unfinished game.
float finished_game_score(int result);

// The score of `board` for side X: +-9 / +-18 for a finished single / double
// win, otherwise output 1 - output 2 of the network. A prepared network
// (network_prepare) takes the fast path, which leaves the network's activation
// vectors as they were; the score's bits are the same either way.
float evaluate_position(const Board& board, Network& network, Side moved);

// scores[k] = evaluate_position(boards[k], network, moved) for k < count, bit
// for bit; with a prepared network up to 16 positions share each pass of the
// output layer. Allocates nothing.
void evaluate_positions(const Board* boards, int count, Network& network, Side moved,
                        float* scores);

// evaluate_position by the definition (encode_position, then
// network_forward_plain): the reference of every faster path.
float evaluate_position_plain(const Board& board, Network& network, Side moved);

// The game's evaluator for the look-ahead (ai/lookahead): the network with the
// game's exact arithmetic, a batch scored side by side on a prepared network.
struct NetworkEvaluator {
    Network& network;

    float position(const Board& board, Side moved) {
        return evaluate_position(board, network, moved);
    }
    void positions(const Board* boards, int count, Side moved, float* values) {
        evaluate_positions(boards, count, network, moved, values);
    }
};
