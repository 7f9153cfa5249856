// Placeholders so that the libraries link while the evaluation is written.
#include "ai/choose.hpp"
#include "ai/network.hpp"
#include "ai/position_eval.hpp"
#include "ai/reference_eval.hpp"

// Gives every evaluation entry point a body that does no work: network creation returns null,
// loading and forward passes do nothing, every score is zero and sigmoid is always one half.
float reference_inputs[REFERENCE_INPUTS];
Network* network_create(int, int, int) { return nullptr; }
Network* network_create_random(int, int, int, float) { return nullptr; }
void network_load_trained(Network&) {}
void network_forward(Network&) {}
void layer_forward(float*, float*, const float*, int, int) {}
float sigmoid(float) { return 0.5f; }
void network_destroy(Network*) {}
void encode_position(const Board&, Network&, bool) {}
float evaluate_position(const Board&, Network&, bool) { return 0.0f; }
float reference_evaluate(const Board&, bool) { return 0.0f; }
float reference_score(int, const std::int32_t*) { return 0.0f; }
// Picks the first Move of the list, whatever the board, roll or network.
const MoveValue* choose_move(const Board&, int, std::span<const MoveValue> moves, Network*, int) {
    return moves.data();
}
