#include "console/typed_move.hpp"

#include <algorithm>
#include <limits>

#include "rules/board.hpp"
#include "rules/player_move.hpp"

namespace {

constexpr std::int64_t INT32_LOWEST = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32_HIGHEST = std::numeric_limits<std::int32_t>::max();

// The number at the start of `piece` (which ends at a comma or the word's
// end): sign and digits, clamped to the signed 32-bit range; 0 without digits.
std::int32_t read_number(const char* piece) {
    bool negative = false;
    if (*piece == '+' || *piece == '-') negative = *piece++ == '-';
    std::int64_t value = 0;
    for (; *piece >= '0' && *piece <= '9'; ++piece) {
        value = value * 10 + (*piece - '0');
        if (value > INT32_HIGHEST + 1) value = INT32_HIGHEST + 1;  // enough to clamp either way
    }
    if (negative) value = -value;
    if (value < INT32_LOWEST) value = INT32_LOWEST;
    if (value > INT32_HIGHEST) value = INT32_HIGHEST;
    return static_cast<std::int32_t>(value);
}

// The steps of `move` as (from, to) pairs sorted, to compare Moves whatever
// the order of their steps; returns the number of steps.
int sorted_steps(const MoveValue* move, int (&steps)[MAX_MOVE_STEPS]) {
    int count = 0;
    for (; move[2 * count] != MOVE_END && count < MAX_MOVE_STEPS; ++count) {
        steps[count] = move[2 * count] * 1000 + (move[2 * count + 1] + 100);
    }
    std::sort(steps, steps + count);
    return count;
}

// Writes the starts `starts[order[0..count-1]]` as a word.
void write_starts(const int* starts, const int* order, int count,
                  char (&word)[MOVE_WORD_CAPACITY]) {
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) word[at++] = ',';
        const int start = starts[order[i]];
        if (start >= 10) word[at++] = static_cast<char>('0' + start / 10);
        word[at++] = static_cast<char>('0' + start % 10);
    }
    word[at] = '\0';
}

}  // namespace

int split_typed_numbers(const char* word, std::int32_t (&numbers)[TYPED_NUMBERS_CAPACITY]) {
    int count = 0;
    const char* piece = word;
    for (;;) {
        if (*piece != ',' && *piece != '\0') {  // empty pieces separate nothing
            if (count < TYPED_NUMBERS_CAPACITY) numbers[count] = read_number(piece);
            ++count;
        }
        while (*piece != ',' && *piece != '\0')
            ++piece;
        if (*piece == '\0') return count;
        ++piece;
    }
}

bool build_typed_move(const char* word, int obliged, int die1, MoveValue* move) {
    std::int32_t numbers[TYPED_NUMBERS_CAPACITY];
    const int count = split_typed_numbers(word, numbers);
    if (count == 0 || count > obliged) return false;

    // Completion can run past the 32-bit range from a clamped number, so it is
    // done in 64 bits; any such start is rejected below anyway.
    std::int64_t start = 0;
    for (int step = 0; step < obliged; ++step) {
        start = step < count ? numbers[step] : start + die1;
        if (start < 0 || start > LAST_POINT) return false;
        move[2 * step] = static_cast<MoveValue>(start);
        move[2 * step + 1] = UNCHECKED_DESTINATION;
    }
    move[2 * obliged] = MOVE_END;
    return true;
}

bool write_move_word(const Board& board, int die1, int die2, int obliged, const MoveValue* move,
                     char (&word)[MOVE_WORD_CAPACITY]) {
    word[0] = '\0';
    int wanted[MAX_MOVE_STEPS];
    const int count = sorted_steps(move, wanted);
    if (count != obliged || count == 0) return false;
    int starts[MAX_MOVE_STEPS];
    for (int i = 0; i < count; ++i) {
        if (move[2 * i] < 0 || move[2 * i] > LAST_POINT) return false;
        starts[i] = move[2 * i];
    }
    const Board target = board_after(board, move, SIDE_O);

    // Every order of the starts, the Move's own order first; the first word
    // that gives the very steps wins, else the first that gives the position.
    char same_position[MOVE_WORD_CAPACITY] = "";
    const auto try_word = [&](const int* word_starts, const int* order) {
        char candidate[MOVE_WORD_CAPACITY];
        write_starts(word_starts, order, count, candidate);
        MoveValue checked[MAX_MOVE_VALUES];
        if (!build_typed_move(candidate, obliged, die1, checked) ||
            check_player_move(board, die1, die2, SIDE_O, checked) != 1) {
            return false;
        }
        int got[MAX_MOVE_STEPS];
        if (sorted_steps(checked, got) == count && std::equal(got, got + count, wanted)) {
            std::copy(candidate, candidate + MOVE_WORD_CAPACITY, word);
            return true;
        }
        if (same_position[0] == '\0' && board_after(board, checked, SIDE_O) == target) {
            std::copy(candidate, candidate + MOVE_WORD_CAPACITY, same_position);
        }
        return false;
    };
    int order[MAX_MOVE_STEPS] = {0, 1, 2, 3};
    do {
        if (try_word(starts, order)) return true;
    } while (std::next_permutation(order, order + count));

    // Rarely the check plays the starts with other dice than the Move does;
    // then any word of the points the Move touches may do.
    if (same_position[0] == '\0') {
        int points[4 * MAX_MOVE_STEPS];
        int point_count = 0;
        for (int i = 0; i < count; ++i) {
            for (const int point : {starts[i], starts[i] + die1, starts[i] + die2}) {
                if (point <= LAST_POINT &&
                    std::find(points, points + point_count, point) == points + point_count) {
                    points[point_count++] = point;
                }
            }
        }
        const int identity[MAX_MOVE_STEPS] = {0, 1, 2, 3};
        int digits[MAX_MOVE_STEPS] = {0, 0, 0, 0};
        for (;;) {
            int word_starts[MAX_MOVE_STEPS];
            for (int i = 0; i < count; ++i)
                word_starts[i] = points[digits[i]];
            if (try_word(word_starts, identity)) return true;
            if (same_position[0] != '\0') break;
            int digit = 0;
            while (digit < count && ++digits[digit] == point_count)
                digits[digit++] = 0;
            if (digit == count) break;
        }
    }
    std::copy(same_position, same_position + MOVE_WORD_CAPACITY, word);
    return word[0] != '\0';
}
