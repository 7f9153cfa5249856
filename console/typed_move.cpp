#include "console/typed_move.hpp"

#include <limits>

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
