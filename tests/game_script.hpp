// Helpers for tests that play whole games: reading a drawn board back from the
// game's output, finding a word that the game accepts for the player, and
// arranging the generator so that the next roll gives chosen dice.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/notation.hpp"
#include "console/typed_move.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"
#include "rules/types.hpp"

namespace game_script {

constexpr const char* PICTURE_START = "YOU(O): coll=";

// Reads the counts "coll=%d, hit=%d" that follow `label` at `at` in `text`.
inline bool read_status(const std::string& text, std::size_t& at, const std::string& label,
                        int& coll, int& hit) {
    if (text.compare(at, label.size(), label) != 0) return false;
    at += label.size();
    char* end = nullptr;
    coll = static_cast<int>(std::strtol(text.c_str() + at, &end, 10));
    const std::string middle = ", hit=";
    at = static_cast<std::size_t>(end - text.c_str());
    if (text.compare(at, middle.size(), middle) != 0) return false;
    at += middle.size();
    hit = static_cast<int>(std::strtol(text.c_str() + at, &end, 10));
    at = static_cast<std::size_t>(end - text.c_str());
    return true;
}

// The next line of `text` from `at` (without its line end); moves `at` past it.
inline std::string next_line(const std::string& text, std::size_t& at) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
        std::string line = text.substr(at);
        at = text.size();
        return line;
    }
    std::string line = text.substr(at, end - at);
    at = end + 1;
    return line;
}

// Reads the picture of the board that starts at `at` in `text` (with the
// "YOU(O)" line) back into `board`, and moves `at` past its closing blank
// line. Returns false when the text there is not a well-formed picture, for
// instance when a point shows checkers of both sides.
inline bool read_picture(const std::string& text, std::size_t& at, Board& board) {
    board = Board{};
    int coll = 0, hit = 0;
    if (!read_status(text, at, PICTURE_START, coll, hit)) return false;
    board[O_OFF] = static_cast<std::int16_t>(-coll);
    board[O_BAR] = static_cast<std::int16_t>(-hit);
    const std::string marker = " \x1b[101;93m**\x1b[0m";
    const std::string rest = next_line(text, at);
    if (rest != (hit != 0 ? marker : "")) return false;
    if (next_line(text, at) != "|131415161718|192021222324|") return false;
    const std::string separator(27, '-');
    if (next_line(text, at) != separator) return false;

    // The top half shows the points 13..24, the bottom half 12..1, left to right.
    for (int half = 0; half < 2; ++half) {
        int rows = 0;
        for (std::string row = next_line(text, at); row != separator; row = next_line(text, at)) {
            if (row.size() != 27 || row[0] != '|' || row[13] != '|' || row[26] != '|') return false;
            if (++rows > CHECKERS_PER_SIDE || at >= text.size()) return false;
            for (int k = 0; k < 12; ++k) {
                const int point = half == 0 ? 13 + k : 12 - k;
                const char symbol = row[1 + 2 * k + (k >= 6 ? 1 : 0)];
                if (symbol == ' ') continue;
                if (symbol != 'X' && symbol != 'O') return false;
                const int sign = symbol == 'X' ? 1 : -1;
                if (board[point] * sign < 0) return false;  // both sides on one point
                board[point] = static_cast<std::int16_t>(board[point] + sign);
            }
        }
    }
    if (next_line(text, at) != "|1211109 8 7 |6 5 4 3 2 1 |") return false;
    if (!read_status(text, at, "CAI(X): coll=", coll, hit)) return false;
    board[X_OFF] = static_cast<std::int16_t>(coll);
    board[X_BAR] = static_cast<std::int16_t>(hit);
    if (text.compare(at, 2, "\n\n") != 0) return false;
    at += 2;
    return true;
}

// Whether the game takes `word` as side O's Move for this roll.
inline bool is_accepted_word(const Board& board, int die1, int die2, int obliged,
                             const std::string& word) {
    MoveValue move[MAX_MOVE_VALUES];
    return build_typed_move(word.c_str(), obliged, die1, move) &&
           check_player_move(board, die1, die2, SIDE_O, move) == 1;
}

// A word that the game accepts as side O's Move for this roll, chosen among
// the legal Moves from `pick` on; empty when none is found.
// The position that side O's starts word `word` reaches from `board` with the
// roll die1, die2, or none when the game refuses the word.
inline std::optional<Board> position_after_word(const Board& board, int die1, int die2,
                                                const std::string& word) {
    const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
    MoveValue move[MAX_MOVE_VALUES];
    if (!build_typed_move(word.c_str(), obliged, die1, move) ||
        check_player_move(board, die1, die2, SIDE_O, move) != 1) {
        return std::nullopt;
    }
    return board_after(board, move, SIDE_O);
}

inline std::string legal_word(const Board& board, int die1, int die2, int obliged, unsigned pick) {
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    const int count = generate_moves(board, die1, die2, SIDE_O, list);
    const int stride = move_list_stride(list);
    for (int i = 0; i < count; ++i) {
        const MoveValue* move = list.data() + static_cast<int>((pick + i) % count) * stride;
        std::string word;
        for (const MoveValue* step = move; *step != MOVE_END; step += 2) {
            word += std::to_string(step[0]) + ",";
        }
        if (is_accepted_word(board, die1, die2, obliged, word)) return word;
    }
    // The listed Moves are not in the form the player types: try every word
    // of `obliged` starts.
    std::vector<int> starts(obliged, 0);
    for (;;) {
        std::string word;
        for (int start : starts)
            word += std::to_string(start) + ",";
        if (is_accepted_word(board, die1, die2, obliged, word)) return word;
        int digit = 0;
        while (digit < obliged && ++starts[digit] > LAST_POINT)
            starts[digit++] = 0;
        if (digit == obliged) return "";
    }
}

// The standard-notation text of the legal Move that legal_word finds (side
// O's numbering, hits marked), as a player types it; empty when none is found.
inline std::string legal_standard_line(const Board& board, int die1, int die2, int obliged,
                                       unsigned pick) {
    const std::string word = legal_word(board, die1, die2, obliged, pick);
    MoveValue move[MAX_MOVE_VALUES];
    if (word.empty() || !build_typed_move(word.c_str(), obliged, die1, move) ||
        check_player_move(board, die1, die2, SIDE_O, move) != 1) {
        return "";
    }
    char text[MOVE_TEXT_CAPACITY];
    write_standard_move(board, SIDE_O, move, text);
    return text;
}

// Sets the generator so that the next roll_dice gives `first`, `second`.
inline void arrange_next_roll(int first, int second) {
    for (std::int32_t state = 1;; ++state) {
        random_state = state;
        int a = 0, b = 0;
        roll_dice(a, b);
        if (a == first && b == second) {
            random_state = state;
            return;
        }
    }
}

}  // namespace game_script
