// Cross-check of generate_moves against a deliberately plain enumerator of
// legal plays: plain recursion over every sequence of steps, on whole Boards,
// with the rules of movement written out again from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"
#include "tools/random_positions.hpp"

namespace {

// ---- The plain enumerator ----

struct Step {
    int from;
    int to;
};

// The side's own checkers in `slot` (positive), whatever its sign on the Board.
int own(const Board& board, int slot, Side side) {
    return side == SIDE_X ? board[slot] : -board[slot];
}

int own_bar(Side side) {
    return side == SIDE_X ? X_BAR : O_BAR;
}

bool is_home_point(int point, Side side) {
    return side == SIDE_X ? point <= 6 : point >= 19;
}

// Whether every checker of the side still in play stands in its home board.
bool all_home(const Board& board, Side side) {
    if (own(board, own_bar(side), side) > 0) return false;
    for (int p = 1; p <= 24; ++p) {
        if (own(board, p, side) > 0 && !is_home_point(p, side)) return false;
    }
    return true;
}

// Whether a checker of the side stands further from home than `point`.
bool any_behind(const Board& board, int point, Side side) {
    for (int p = 1; p <= 24; ++p) {
        const bool behind = side == SIDE_X ? p > point : p < point;
        if (behind && own(board, p, side) > 0) return true;
    }
    return false;
}

// Every legal step with `die`: a checker on the bar must enter first; a point
// with two or more opposing checkers is closed; a checker bears off only when
// all are home, with the exact number from any point or with a larger number
// from the rearmost point.
struct Steps {
    Step step[LAST_POINT + 1];
    int count = 0;
    const Step* begin() const { return step; }
    const Step* end() const { return step + count; }
};

Steps legal_steps(const Board& board, int die, Side side) {
    Steps steps;
    if (own(board, own_bar(side), side) > 0) {
        const int to = side == SIDE_X ? 25 - die : die;
        if (own(board, to, side) >= -1) steps.step[steps.count++] = {own_bar(side), to};
        return steps;
    }
    const bool may_bear_off = all_home(board, side);
    for (int p = 1; p <= 24; ++p) {
        if (own(board, p, side) <= 0) continue;
        const int to = side == SIDE_X ? p - die : p + die;
        bool legal = false;
        if (to >= 1 && to <= 24) {
            legal = own(board, to, side) >= -1;
        } else if (may_bear_off) {
            const bool exact = to == 0 || to == 25;
            legal = exact || !any_behind(board, p, side);
        }
        if (legal) steps.step[steps.count++] = {p, to};
    }
    return steps;
}

// Plays one step: off the board, onto an own or empty point, or onto a single
// opposing checker, which goes to its bar.
void play_step(Board& board, Step step, Side side) {
    const int sign = side == SIDE_X ? 1 : -1;
    board[step.from] = static_cast<std::int16_t>(board[step.from] - sign);
    if (step.to <= 0 || step.to >= 25) {
        const int off = side == SIDE_X ? X_OFF : O_OFF;
        board[off] = static_cast<std::int16_t>(board[off] + sign);
        return;
    }
    if (board[step.to] * sign < 0) {
        const int their_bar = side == SIDE_X ? O_BAR : X_BAR;
        board[step.to] = 0;
        board[their_bar] = static_cast<std::int16_t>(board[their_bar] - sign);
    }
    board[step.to] = static_cast<std::int16_t>(board[step.to] + sign);
}

// The positions reached after each number of steps, over every order of the
// dice, and the largest number of dice that can be played.
struct Plays {
    int most_steps = 0;
    std::vector<Board> reached[MAX_MOVE_STEPS + 1];
};

void explore(const Board& board, const int* dice, int count, int played, Side side, Plays& plays) {
    plays.reached[played].push_back(board);
    plays.most_steps = std::max(plays.most_steps, played);
    if (played == count) return;
    for (const Step& step : legal_steps(board, dice[played], side)) {
        Board next = board;
        play_step(next, step, side);
        explore(next, dice, count, played + 1, side, plays);
    }
}

// Any fixed order of Boards will do for sorting and searching; bytewise is fast.
bool board_less(const Board& a, const Board& b) {
    return std::memcmp(a.data(), b.data(), sizeof(Board)) < 0;
}

Plays all_plays(const Board& board, int die1, int die2, Side side) {
    Plays plays;
    if (die1 == die2) {
        const int dice[4] = {die1, die1, die1, die1};
        explore(board, dice, 4, 0, side, plays);
    } else {
        const int in_order[2] = {die1, die2};
        const int exchanged[2] = {die2, die1};
        explore(board, in_order, 2, 0, side, plays);
        explore(board, exchanged, 2, 0, side, plays);
    }
    for (std::vector<Board>& boards : plays.reached) {
        std::sort(boards.begin(), boards.end(), board_less);
        boards.erase(std::unique(boards.begin(), boards.end()), boards.end());
    }
    return plays;
}

bool contains(const std::vector<Board>& sorted, const Board& board) {
    return std::binary_search(sorted.begin(), sorted.end(), board, board_less);
}

// ---- The game's order, rebuilt from the plain rules ----

// The die a step used: bear-offs keep their unclamped destination, entering
// steps start from the bar slot, so the distance is always the die.
int die_of(Step step, Side side) {
    return side == SIDE_X ? step.from - step.to : step.to - step.from;
}

// The steps of a Move in a fixed order, so that two Moves with the same set of
// steps compare equal.
using StepSet = std::array<MoveValue, 2 * MAX_MOVE_STEPS>;

StepSet step_set(const MoveValue* move, int steps) {
    constexpr MoveValue UNUSED = std::numeric_limits<MoveValue>::max();  // sorts last
    std::array<std::array<MoveValue, 2>, MAX_MOVE_STEPS> pairs;
    pairs.fill({UNUSED, UNUSED});
    for (int s = 0; s < steps; ++s)
        pairs[s] = {move[2 * s], move[2 * s + 1]};
    std::sort(pairs.begin(), pairs.end());
    StepSet set;
    for (int s = 0; s < MAX_MOVE_STEPS; ++s) {
        set[2 * s] = pairs[s][0];
        set[2 * s + 1] = pairs[s][1];
    }
    return set;
}

struct Sequence {
    Step step[MAX_MOVE_STEPS];
    int count = 0;
    bool operator==(const Sequence& other) const {
        return count == other.count &&
               std::equal(step, step + count, other.step, [](const Step& a, const Step& b) {
                   return a.from == b.from && a.to == b.to;
               });
    }
};

// How far a point is from the side's starting end: 0 .. 23; -1 for the bar.
int distance_from_start(int slot, Side side) {
    if (slot == own_bar(side)) return -1;
    return side == SIDE_X ? 24 - slot : slot - 1;
}

// Every legal sequence of `length` steps with these dice in this order whose
// steps start no nearer the start than the step before (entering steps first).
void collect_sequences(const Board& board, const int* dice, int length, int lowest, Side side,
                       Sequence& sequence, std::vector<Sequence>& out) {
    if (sequence.count == length) {
        out.push_back(sequence);
        return;
    }
    for (const Step& step : legal_steps(board, dice[sequence.count], side)) {
        const int distance = distance_from_start(step.from, side);
        if (distance < lowest) continue;
        Board next = board;
        play_step(next, step, side);
        sequence.step[sequence.count++] = step;
        collect_sequences(next, dice, length, distance, side, sequence, out);
        --sequence.count;
    }
}

// The Moves of `length` steps in the game's order: those whose first step
// uses the first die before those whose first step uses the second; within
// each, by how far from the start each step begins, step by step; a set of
// steps only where it first appears.
std::vector<Sequence> ordered_sequences(const Board& board, int die1, int die2, Side side,
                                        int length) {
    std::vector<Sequence> sequences;
    if (length == 0) return sequences;
    Sequence sequence;
    const int in_order[4] = {die1, die2, die1, die1};
    collect_sequences(board, in_order, length, -1, side, sequence, sequences);
    if (die1 != die2) {
        const int exchanged[2] = {die2, die1};
        collect_sequences(board, exchanged, length, -1, side, sequence, sequences);
    }
    const auto key = [&](const Sequence& s) {
        std::array<int, MAX_MOVE_STEPS + 1> k{};
        k[0] = die_of(s.step[0], side) == die1 ? 0 : 1;
        for (int i = 0; i < s.count; ++i)
            k[i + 1] = distance_from_start(s.step[i].from, side);
        return k;
    };
    std::stable_sort(sequences.begin(), sequences.end(),
                     [&](const Sequence& a, const Sequence& b) { return key(a) < key(b); });
    std::vector<Sequence> listed;
    std::set<StepSet> seen;
    for (const Sequence& s : sequences) {
        MoveValue values[MAX_MOVE_VALUES];
        for (int i = 0; i < s.count; ++i) {
            values[2 * i] = static_cast<MoveValue>(s.step[i].from);
            values[2 * i + 1] = static_cast<MoveValue>(s.step[i].to);
        }
        const StepSet set = step_set(values, s.count);
        if (seen.insert(set).second) listed.push_back(s);
    }
    return listed;
}

// The generator's list as step sequences.
std::vector<Sequence> sequences_of(const MoveValue* list, int n) {
    std::vector<Sequence> sequences(n);
    for (Sequence& s : sequences) {
        for (; *list != MOVE_END; list += 2)
            s.step[s.count++] = {list[0], list[1]};
        ++list;
    }
    return sequences;
}

// ---- Replaying the generator's Moves ----

// Replays `move` step by step through the plain rules. Returns false when a
// step is not legal where it is played or the dice do not fit the roll.
bool replay(const MoveValue* move, Board& board, int die1, int die2, Side side, int& steps) {
    int dice_left[2] = {die1, die2};
    int doubles_left = die1 == die2 ? 4 : 0;
    steps = 0;
    for (; *move != MOVE_END; move += 2, ++steps) {
        const Step step{move[0], move[1]};
        const int die = die_of(step, side);
        if (die1 == die2) {
            if (die != die1 || doubles_left-- == 0) return false;
        } else if (die == dice_left[0]) {
            dice_left[0] = 0;
        } else if (die == dice_left[1]) {
            dice_left[1] = 0;
        } else {
            return false;
        }
        const Steps legal = legal_steps(board, die, side);
        if (std::none_of(legal.begin(), legal.end(),
                         [&](const Step& s) { return s.from == step.from && s.to == step.to; })) {
            return false;
        }
        play_step(board, step, side);
    }
    return true;
}

std::string describe(const Board& board, int die1, int die2, Side side) {
    std::ostringstream text;
    text << (side == SIDE_X ? "X" : "O") << " rolls " << die1 << "-" << die2 << " on {";
    for (int slot = 0; slot < 28; ++slot) {
        if (board[slot] != 0) text << "{" << slot << ", " << board[slot] << "}, ";
    }
    text << "}";
    return text.str();
}

// A single checker on the bar that can enter with either die and then play
// nothing more enters with the first die of the roll: the plain enumerator
// finds both entries, the game lists only the first.
bool is_single_entry_with_first_die(const Board& board, int die1, int die2, Side side,
                                    const Plays& plays, const std::vector<Board>& generated) {
    if (die1 == die2 || own(board, own_bar(side), side) != 1 || plays.most_steps != 1) return false;
    if (plays.reached[1].size() != 2 || generated.size() != 1) return false;
    Board first = board;
    play_step(first, {own_bar(side), side == SIDE_X ? 25 - die1 : die1}, side);
    return generated[0] == first;
}

struct Tally {
    long cases = 0;              // position, side and roll
    long moves = 0;              // Moves generated
    long fell_short = 0;         // the greedy count played fewer dice than possible
    long first_die_entries = 0;  // the single-entry difference above
    int failures = 0;
};

// Checks the generated list for one position, side and roll against every
// play of the plain enumerator: each Move is legal, lists its set of steps
// only once, and reaches a position that a play of as many steps reaches (a
// position of its own for a double).
// Where as many dice are played as possible, the Moves reach exactly the
// positions of the longest plays, except where the game's rules say otherwise:
// - The number of dice to play comes from a greedy count that is not always
//   the largest number of dice that could be played; every Move then has that
//   shorter length (tallied as fell_short).
// - When one checker on the bar can enter with either die and no further step
//   is possible after either entry, the only Move is the entry with the first
//   die (tallied as first_die_entries).
// Two rules make no difference: when only one die of a roll can be played,
// either die may be played (the larger has no precedence), and Moves that
// reach the same position through different steps are all listed.
void cross_check(const Board& board, int die1, int die2, Side side, Tally& tally) {
    static MoveValue list[MOVE_LIST_CAPACITY];
    const int n = generate_moves(board, die1, die2, side, list);
    const Plays plays = all_plays(board, die1, die2, side);
    ++tally.cases;
    tally.moves += n;
    const auto fail = [&](const std::string& what) {
        if (++tally.failures <= 10)
            ADD_FAILURE() << what << ": " << describe(board, die1, die2, side);
    };

    if (n == 0 && list[0] != MOVE_END) fail("an empty list does not start with MOVE_END");
    std::vector<Board> generated;
    std::vector<StepSet> step_sets;
    if (n == 0) generated.push_back(board);  // the side stays where it is
    int length = n == 0 ? 0 : -1;
    const MoveValue* move = list;
    for (int i = 0; i < n; ++i) {
        Board after = board;
        int steps = 0;
        if (!replay(move, after, die1, die2, side, steps)) return fail("an illegal Move");
        if (length >= 0 && steps != length) return fail("Moves of different lengths");
        length = steps;
        if (!contains(plays.reached[steps], after)) return fail("a position no play reaches");
        generated.push_back(after);
        step_sets.push_back(step_set(move, steps));
        move += 2 * steps + 1;
    }
    std::sort(step_sets.begin(), step_sets.end());
    if (std::adjacent_find(step_sets.begin(), step_sets.end()) != step_sets.end()) {
        return fail("a set of steps listed twice");
    }
    std::sort(generated.begin(), generated.end(), board_less);
    generated.erase(std::unique(generated.begin(), generated.end()), generated.end());
    // A double's Moves all reach different positions (the size of the game's
    // move list is derived from this).
    if (die1 == die2 && n > 0 && static_cast<int>(generated.size()) != n) {
        return fail("two Moves of a double reach the same position");
    }

    if (length > plays.most_steps) return fail("more steps than can be played");
    if (length < plays.most_steps) {
        ++tally.fell_short;
    } else if (generated != plays.reached[length]) {
        if (!is_single_entry_with_first_die(board, die1, die2, side, plays, generated)) {
            std::ostringstream what;
            what << "a different set of positions (" << generated.size() << " listed, "
                 << plays.reached[length].size() << " possible)";
            return fail(what.str());
        }
        ++tally.first_die_entries;
        return;
    }
    if (sequences_of(list, n) != ordered_sequences(board, die1, die2, side, length)) {
        fail("not every legal step sequence in the game's order");
    }
}

// ---- Tests ----

TEST(GenerateMovesCrossCheck, TellsApartTheTwoKnownKindsOfDifference) {
    // Given X on 24 and 14 (13 off) and O blocks on 16, 19 and 9, roll 3-5:
    // only the checker on 14 can play both dice, 14-11-6, and the greedy count
    // (which moves the rearmost checker first) finds one die.
    const Board one_checker_plays_both =
        board_with({{24, 1}, {14, 1}, {X_OFF, 13}, {16, -2}, {19, -2}, {9, -2}, {O_OFF, -9}});
    // And one O checker on the bar that can enter with the 4 or the 2 and
    // then move no further
    const Board enters_either_way = board_with({{O_BAR, -1}, {O_OFF, -14}, {6, 2}, {X_OFF, 13}});
    // When both are cross-checked
    Tally tally;
    cross_check(one_checker_plays_both, 3, 5, SIDE_X, tally);
    cross_check(enters_either_way, 4, 2, SIDE_O, tally);
    // Then each is recognised as its kind of difference and nothing else.
    EXPECT_EQ(all_plays(one_checker_plays_both, 3, 5, SIDE_X).most_steps, 2);
    EXPECT_EQ(tally.fell_short, 1);
    EXPECT_EQ(tally.first_die_entries, 1);
    EXPECT_EQ(tally.failures, 0);
}

TEST(GenerateMovesCrossCheck, AgreesWithThePlainEnumeratorOnReachablePositions) {
    // Given positions from random games, both sides and all 21 rolls
    const std::vector<Board> positions = random_reachable_positions(400, 20261212);
    Tally tally;
    for (const Board& board : positions) {
        ASSERT_TRUE(is_legal_board(board));
        for (Side side : {SIDE_X, SIDE_O}) {
            for (int die1 = 1; die1 <= 6; ++die1) {
                for (int die2 = 1; die2 <= die1; ++die2) {
                    // The larger die first on odd positions, the smaller first on even ones.
                    const bool larger_first = (&board - positions.data()) % 2 == 1;
                    cross_check(board, larger_first ? die1 : die2, larger_first ? die2 : die1, side,
                                tally);
                }
            }
        }
    }
    // Then every Move is legal and reaches a position that some play reaches,
    // where the greedy count is the most dice that can be played the Moves
    // reach exactly the positions of the longest plays, and the list holds
    // every legal step sequence of its length in the game's order.
    EXPECT_EQ(tally.failures, 0);
    std::printf(
        "cross-checked %ld cases (%ld Moves): the greedy count fell short in %ld, "
        "single entries with the first die %ld\n",
        tally.cases, tally.moves, tally.fell_short, tally.first_die_entries);
}

}  // namespace
