// Fuzz target: a typed word through the word reader, the word-to-Move code and
// the check of the player's Move, on a legal position made from the bytes.
// Property: an accepted Move replays legally step by step and has as many
// steps as the roll obliges.
//
// Input: the position (fuzz::POSITION_BYTES), one byte for the roll, then the
// typed text; its first few words are tried in turn.
#include <cstdint>
#include <sstream>
#include <string>

#include "console/terminal.hpp"
#include "console/typed_move.hpp"
#include "rules/player_move.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

constexpr int WORDS_TRIED = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in{data, size};
    const Board board = fuzz::decode_position(in);
    int die1 = 0, die2 = 0;
    fuzz::decode_dice(in, die1, die2);
    if (!is_legal_board(board)) fuzz::fail("the decoder made an illegal board", board, die1, die2);
    std::istringstream typed(std::string(reinterpret_cast<const char*>(in.rest()), in.left()));

    const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
    if (obliged < 0 || obliged > MAX_MOVE_STEPS)
        fuzz::fail("an obliged count out of range", board, die1, die2);
    if (obliged == 0) return 0;  // the game asks for no word
    char word[WORD_CAPACITY];
    for (int tried = 0; tried < WORDS_TRIED; ++tried) {
        const WordStatus status = read_word(typed, word);
        if (status == WordStatus::INPUT_ENDED) break;
        if (status != WordStatus::READ) continue;
        MoveValue move[MAX_MOVE_VALUES];
        if (!build_typed_move(word, obliged, die1, move)) continue;
        const Board before = board;
        const int accepted = check_player_move(board, die1, die2, SIDE_O, move);
        if (board != before) fuzz::fail("the check changed the board", board, die1, die2);
        if (accepted == 0) continue;
        if (accepted != 1) fuzz::fail("the check answered neither 0 nor 1", board, die1, die2);
        const char* why = "";
        const int steps =
            fuzz::replay_move(board, die1, die2, SIDE_O, move, fuzz::BearOff::ONCE_BORNE_OFF, why);
        if (steps < 0) fuzz::fail(why, board, die1, die2);
        if (steps != obliged)
            fuzz::fail("an accepted Move with another number of steps than obliged", board, die1,
                       die2);
    }
    return 0;
}
