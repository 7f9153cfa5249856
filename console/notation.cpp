#include "console/notation.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "console/typed_move.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"
#include "rules/sides.hpp"

namespace {

// ---- Writing a Move ----

// One checker's path through a Move in the mover's numbering: its points,
// whether a checker was hit on each, and how many checkers took it.
struct Chain {
    int points[MAX_MOVE_STEPS + 1];
    bool hits[MAX_MOVE_STEPS + 1];
    int length;  // points in use, 2 or more
    int repeat;
};

// Whether `a` is written before `b`: point by point the higher one first,
// and a hit before a plain landing on the same point (the hit came first: a
// checker that lands there later finds its own); then a shorter chain first.
bool written_before(const Chain& a, const Chain& b) {
    for (int i = 0; i < a.length && i < b.length; ++i) {
        if (a.points[i] != b.points[i]) return a.points[i] > b.points[i];
        if (a.hits[i] != b.hits[i]) return a.hits[i];
    }
    return a.length < b.length;
}

bool same_chain(const Chain& a, const Chain& b) {
    return a.length == b.length && std::equal(a.points, a.points + a.length, b.points) &&
           std::equal(a.hits, a.hits + a.length, b.hits);
}

// Appends `piece` to `text` at `at`, never past its capacity.
void append(char (&text)[MOVE_TEXT_CAPACITY], int& at, const char* piece) {
    for (; *piece != '\0' && at < MOVE_TEXT_CAPACITY - 1; ++piece)
        text[at++] = *piece;
    text[at] = '\0';
}

void append_number(char (&text)[MOVE_TEXT_CAPACITY], int& at, int number) {
    char digits[4] = {};
    if (number >= 10) {
        digits[0] = static_cast<char>('0' + number / 10);
        digits[1] = static_cast<char>('0' + number % 10);
    } else {
        digits[0] = static_cast<char>('0' + number);
    }
    append(text, at, digits);
}

void append_point(char (&text)[MOVE_TEXT_CAPACITY], int& at, int point) {
    if (point == STANDARD_BAR) {
        append(text, at, "bar");
    } else if (point == STANDARD_OFF) {
        append(text, at, "off");
    } else {
        append_number(text, at, point);
    }
}

// ---- Reading a typed move ----

constexpr int NO_POINT = -1;

// A typed pair in the player's numbering: from `from` down to `to`, and
// whether the landing is marked as a hit.
struct TypedPair {
    int from;
    int to;
    bool marked;
};

struct TypedPairs {
    TypedPair pairs[MAX_TYPED_PAIRS];
    int count = 0;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void skip_spaces(const char*& at) {
    while (*at == ' ' || *at == '\t')
        ++at;
}

// Reads one point at `at`: a number 0..25, "bar" (25) or "off" (0), then any
// '*' marks. NO_POINT when there is none.
int read_point(const char*& at, bool& marked) {
    int point = NO_POINT;
    if (*at >= '0' && *at <= '9') {
        point = 0;
        for (int digits = 0; *at >= '0' && *at <= '9'; ++at) {
            if (++digits > 2) return NO_POINT;
            point = point * 10 + (*at - '0');
        }
        if (point > STANDARD_BAR) return NO_POINT;
    } else {
        char word[4] = {};
        for (int i = 0; i < 3 && at[i] != '\0'; ++i)
            word[i] = lower(at[i]);
        if (std::strcmp(word, "bar") == 0) {
            point = STANDARD_BAR;
        } else if (std::strcmp(word, "off") == 0) {
            point = STANDARD_OFF;
        } else {
            return NO_POINT;
        }
        at += 3;
    }
    marked = false;
    while (*at == '*') {
        marked = true;
        ++at;
    }
    return point;
}

// Reads `text` into pairs. MALFORMED when it is not a list of chains, each of
// two or more points joined by '/' with an optional "(n)"; TOO_MANY_DICE when
// it holds more pairs than any roll plays.
MoveRefusal read_pairs(const char* text, TypedPairs& typed) {
    const char* at = text;
    for (;;) {
        while (is_blank(*at))
            ++at;
        if (*at == '\0') break;
        int points[MAX_TYPED_PAIRS + 1];
        bool marks[MAX_TYPED_PAIRS + 1];
        int length = 0;
        for (;;) {
            if (length > MAX_TYPED_PAIRS) return MoveRefusal::TOO_MANY_DICE;
            points[length] = read_point(at, marks[length]);
            if (points[length] == NO_POINT) return MoveRefusal::MALFORMED;
            ++length;
            const char* next = at;  // blanks around '/' and before '(' join
            skip_spaces(next);
            if (*next != '/') break;
            at = next + 1;
            skip_spaces(at);
        }
        if (length < 2) return MoveRefusal::MALFORMED;
        int repeat = 1;
        const char* next = at;
        skip_spaces(next);
        if (*next == '(') {
            at = next + 1;
            skip_spaces(at);
            if (*at < '1' || *at > '9') return MoveRefusal::MALFORMED;
            repeat = *at++ - '0';
            skip_spaces(at);
            if (*at++ != ')') return MoveRefusal::MALFORMED;
        }
        if (*at != '\0' && !is_blank(*at)) return MoveRefusal::MALFORMED;
        // The bar only starts a chain, "off" only ends it.
        for (int i = 0; i < length; ++i) {
            if (points[i] == STANDARD_BAR && i != 0) return MoveRefusal::MALFORMED;
            if (points[i] == STANDARD_OFF && i != length - 1) return MoveRefusal::MALFORMED;
        }
        for (int r = 0; r < repeat; ++r) {
            for (int i = 0; i + 1 < length; ++i) {
                if (typed.count == MAX_TYPED_PAIRS) return MoveRefusal::TOO_MANY_DICE;
                typed.pairs[typed.count++] = {points[i], points[i + 1], marks[i + 1]};
            }
        }
    }
    return typed.count == 0 ? MoveRefusal::MALFORMED : MoveRefusal::NONE;
}

// The dice that may carry one pair, in playing order: one die, or the steps
// of a sum. A pair has at most two such paths (a sum of two different dice
// in either order, or bearing off with either die).
struct DicePath {
    int dice[MAX_MOVE_STEPS];
    int length;
};

struct PairPaths {
    DicePath paths[2];
    int count;
};

// The paths of dice that take a checker from `pair.from` to `pair.to` with the
// roll die1, die2. Bearing off takes one die that reaches off when one does,
// else the fewest dice that stay on the board until the last.
PairPaths paths_for(const TypedPair& pair, int die1, int die2) {
    PairPaths found{};
    const auto add = [&](std::initializer_list<int> dice) {
        DicePath path{};
        for (const int die : dice)
            path.dice[path.length++] = die;
        found.paths[found.count++] = path;
    };
    const int distance = pair.from - pair.to;
    if (die1 == die2) {
        const int d = die1;
        const int steps = pair.to == STANDARD_OFF ? (distance + d - 1) / d : distance / d;
        if (steps >= 1 && steps <= MAX_MOVE_STEPS &&
            (pair.to == STANDARD_OFF || distance % d == 0)) {
            DicePath path{};
            for (int i = 0; i < steps; ++i)
                path.dice[path.length++] = d;
            found.paths[found.count++] = path;
        }
        return found;
    }
    if (pair.to == STANDARD_OFF) {
        if (die1 >= distance || die2 >= distance) {
            if (die1 >= distance) add({die1});
            if (die2 >= distance) add({die2});
        } else if (die1 + die2 >= distance) {
            add({die1, die2});
            add({die2, die1});
        }
        return found;
    }
    if (distance == die1) add({die1});
    if (distance == die2) add({die2});
    if (distance == die1 + die2) {
        add({die1, die2});
        add({die2, die1});
    }
    return found;
}

// A step of side O as a Board slot and a die.
struct TypedStep {
    int from;  // slot 0..24
    int die;
};

// The Board slot of side O's point `point` (its bar included).
int o_slot(int point) {
    return point == STANDARD_BAR ? O_BAR : X_BAR - point;
}

// The steps of the pairs with the chosen path of each, into `move` (starts and
// unclamped destinations, closed by MOVE_END) and `steps`; also which landings
// carry a '*' mark (1) and which do not (0; so does a point passed by a sum,
// where a hit would have to be typed with its point: "24/18*/13").
int build_steps(const TypedPairs& typed, const PairPaths* paths, const int* choice, MoveValue* move,
                TypedStep* steps, int* marks) {
    int count = 0;
    for (int p = 0; p < typed.count; ++p) {
        const DicePath& path = paths[p].paths[choice[p]];
        int slot = o_slot(typed.pairs[p].from);
        for (int i = 0; i < path.length; ++i) {
            if (count == MAX_MOVE_STEPS) return count + 1;  // too many; the caller rejects it
            const int to = slot + path.dice[i];
            move[2 * count] = static_cast<MoveValue>(slot);
            move[2 * count + 1] = static_cast<MoveValue>(to);
            steps[count] = {slot, path.dice[i]};
            marks[count] = i + 1 == path.length && typed.pairs[p].marked ? 1 : 0;
            ++count;
            slot = to;
        }
    }
    move[2 * count] = MOVE_END;
    return count;
}

// Plays `move` (side O's steps with destinations) on a copy of `board` and
// counts the landings whose hit disagrees with its mark.
int marks_missed(const Board& board, const MoveValue* move, const int* marks) {
    Board copy = board;
    int missed = 0;
    for (int i = 0; move[2 * i] != MOVE_END; ++i) {
        const int to = move[2 * i + 1];
        const bool hit = to <= LAST_POINT && own_count(copy, to, SIDE_O) == -1;
        if (hit != (marks[i] == 1)) ++missed;
        const MoveValue step[] = {move[2 * i], move[2 * i + 1], MOVE_END};
        apply_move(copy, step, SIDE_O);
    }
    return missed;
}

// Finds why the fitting steps `steps` (count of them) are not a play: played
// from the rearmost start up, the first step that is not legal by itself.
MoveVerdict diagnose_steps(const Board& board, TypedStep* steps, int count) {
    std::stable_sort(steps, steps + count,
                     [](const TypedStep& a, const TypedStep& b) { return a.from < b.from; });
    Board copy = board;
    for (int i = 0; i < count; ++i) {
        const int from = steps[i].from;
        const int to = from + steps[i].die;
        const int bar = bar_count(copy, SIDE_O);
        if (from != O_BAR && bar > 0) return {MoveRefusal::BAR_FIRST, 0, 0, 0, bar};
        if (own_count(copy, from, SIDE_O) <= 0) {
            const int there = own_count(board, from, SIDE_O);
            return {MoveRefusal::NO_CHECKER, standard_point(from, SIDE_O), 0, 0,
                    there > 0 ? there : 0};
        }
        if (to <= LAST_POINT && !is_open(copy, to, SIDE_O)) {
            return {MoveRefusal::BLOCKED, standard_point(to, SIDE_O)};
        }
        MoveValue single[] = {static_cast<MoveValue>(from), UNCHECKED_DESTINATION, MOVE_END};
        if (check_player_move(copy, steps[i].die, steps[i].die, SIDE_O, single) != 1) {
            const bool home = classify_position(copy, SIDE_O) == PHASE_BEAR_OFF;
            return {home ? MoveRefusal::HIGHER_FIRST : MoveRefusal::NOT_ALL_HOME,
                    standard_point(from, SIDE_O), 0, steps[i].die};
        }
        const MoveValue step[] = {static_cast<MoveValue>(from), static_cast<MoveValue>(to),
                                  MOVE_END};
        apply_move(copy, step, SIDE_O);
    }
    return {MoveRefusal::NOT_LEGAL};
}

// Whether the dice of `steps` are the dice a play of `obliged` steps uses:
// each die of a non-double roll at most once, with as many steps as obliged.
bool dice_fit(const TypedStep* steps, int count, int die1, int die2, int obliged) {
    if (count != obliged) return false;
    if (die1 == die2) return true;  // every path of a double uses its die
    int uses1 = 0, uses2 = 0;
    for (int i = 0; i < count; ++i) {
        uses1 += steps[i].die == die1 ? 1 : 0;
        uses2 += steps[i].die == die2 ? 1 : 0;
    }
    return uses1 <= 1 && uses2 <= 1;
}

// Why steps of the wrong dice do not fit the roll: too many, too few, or a die
// of a non-double roll played twice.
MoveVerdict diagnose_dice(const TypedStep* steps, int count, int die1, int die2, int obliged) {
    if (count > obliged) return {MoveRefusal::TOO_MANY_DICE, 0, count, 0, obliged};
    int uses1 = 0, uses2 = 0;
    for (int i = 0; i < count; ++i) {
        uses1 += steps[i].die == die1 ? 1 : 0;
        uses2 += steps[i].die == die2 ? 1 : 0;
    }
    if (die1 != die2 && (uses1 > 1 || uses2 > 1)) {
        return {MoveRefusal::DIE_TWICE, 0, 0, uses1 > 1 ? die1 : die2};
    }
    // Too few: name the die left (for a double, its only die).
    return {MoveRefusal::MORE_DICE, 0, count, uses1 == 0 ? die1 : die2, obliged};
}

// Writes the pair from `from` to `to` in the player's numbering.
void write_pair(std::ostream& out, int from, int to) {
    const auto point = [&](int p) {
        if (p == STANDARD_BAR) {
            out << "bar";
        } else if (p == STANDARD_OFF) {
            out << "off";
        } else {
            out << p;
        }
    };
    point(from);
    out << '/';
    point(to);
}

}  // namespace

int standard_point(int slot, Side side) {
    if (slot == bar_slot(side)) return STANDARD_BAR;
    if (side == SIDE_X) return slot <= 0 ? STANDARD_OFF : slot;
    return slot >= X_BAR ? STANDARD_OFF : X_BAR - slot;
}

void write_standard_move(const Board& board, Side side, const MoveValue* move,
                         char (&text)[MOVE_TEXT_CAPACITY]) {
    Chain chains[MAX_MOVE_STEPS];
    int chain_count = 0;
    Board copy = board;
    for (int i = 0; i < MAX_MOVE_STEPS && move[2 * i] != MOVE_END; ++i) {
        const int from = move[2 * i];
        const int to = move[2 * i + 1];
        const bool hit = to >= FIRST_POINT && to <= LAST_POINT && own_count(copy, to, side) == -1;
        const int start = standard_point(from, side);
        const int landing = standard_point(to, side);
        // The checker that landed on the start earlier in the Move moves on.
        Chain* chain = nullptr;
        for (int c = 0; c < chain_count && chain == nullptr; ++c) {
            Chain& candidate = chains[c];
            const int end = candidate.points[candidate.length - 1];
            if (end == start && end != STANDARD_OFF) chain = &candidate;
        }
        if (chain == nullptr) {
            chain = &chains[chain_count++];
            *chain = Chain{{start}, {false}, 1, 1};
        }
        chain->points[chain->length] = landing;
        chain->hits[chain->length] = hit;
        ++chain->length;
        const MoveValue step[] = {move[2 * i], move[2 * i + 1], MOVE_END};
        apply_move(copy, step, side);
    }
    std::stable_sort(chains, chains + chain_count, written_before);

    int at = 0;
    text[0] = '\0';
    for (int c = 0; c < chain_count;) {
        int next = c + 1;
        while (next < chain_count && same_chain(chains[c], chains[next]))
            ++next;
        if (c > 0) append(text, at, " ");
        for (int i = 0; i < chains[c].length; ++i) {
            if (i > 0) append(text, at, "/");
            append_point(text, at, chains[c].points[i]);
            if (chains[c].hits[i]) append(text, at, "*");
        }
        if (next - c > 1) {
            append(text, at, "(");
            append_number(text, at, next - c);
            append(text, at, ")");
        }
        c = next;
    }
}

MoveVerdict read_standard_move(const Board& board, int die1, int die2, int obliged,
                               const char* text, MoveValue* move) {
    TypedPairs typed;
    const MoveRefusal unread = read_pairs(text, typed);
    if (unread == MoveRefusal::TOO_MANY_DICE) {
        return {MoveRefusal::TOO_MANY_DICE, 0, MAX_TYPED_PAIRS + 1, 0, obliged};
    }
    if (unread != MoveRefusal::NONE) return {unread};

    PairPaths paths[MAX_TYPED_PAIRS];
    for (int p = 0; p < typed.count; ++p) {
        const TypedPair& pair = typed.pairs[p];
        if (pair.from <= pair.to) return {MoveRefusal::BACKWARDS, pair.from, pair.to};
        paths[p] = paths_for(pair, die1, die2);
        if (paths[p].count == 0) return {MoveRefusal::NO_SUCH_DIE, pair.from, pair.to};
    }

    // Checkers on the bar enter before anything else moves: as many as the
    // bar holds, or as the roll plays.
    const int bar = bar_count(board, SIDE_O);
    int entering = 0;
    for (int p = 0; p < typed.count; ++p)
        entering += typed.pairs[p].from == STANDARD_BAR ? 1 : 0;
    if (bar > 0 && entering < std::min(bar, obliged)) {
        return {MoveRefusal::BAR_FIRST, 0, 0, 0, bar};
    }

    // Every choice of paths whose dice fit the roll is given to the game's own
    // check, as the starts word that reaches the same position.
    int choice[MAX_TYPED_PAIRS] = {};
    MoveValue steps_move[MAX_MOVE_VALUES + 2];
    TypedStep steps[MAX_MOVE_STEPS + 1];
    int marks[MAX_MOVE_STEPS + 1];
    int best_missed = -1;
    bool any_fit = false;
    MoveVerdict first_misfit{MoveRefusal::NOT_LEGAL};
    bool misfit_seen = false;
    TypedStep fitting[MAX_MOVE_STEPS];
    int fitting_count = 0;
    for (;;) {
        const int count = build_steps(typed, paths, choice, steps_move, steps, marks);
        if (count <= MAX_MOVE_STEPS && dice_fit(steps, count, die1, die2, obliged)) {
            if (!any_fit) {
                std::copy(steps, steps + count, fitting);
                fitting_count = count;
            }
            any_fit = true;
            char word[MOVE_WORD_CAPACITY];
            MoveValue checked[MAX_MOVE_VALUES];
            if (write_move_word(board, die1, die2, obliged, steps_move, word) &&
                build_typed_move(word, obliged, die1, checked) &&
                check_player_move(board, die1, die2, SIDE_O, checked) == 1) {
                const int missed = marks_missed(board, steps_move, marks);
                if (best_missed < 0 || missed < best_missed) {
                    best_missed = missed;
                    std::copy(checked, checked + MAX_MOVE_VALUES, move);
                }
            }
        } else if (!misfit_seen) {
            misfit_seen = true;
            first_misfit = count > MAX_MOVE_STEPS
                               ? MoveVerdict{MoveRefusal::TOO_MANY_DICE, 0, count, 0, obliged}
                               : diagnose_dice(steps, count, die1, die2, obliged);
        }
        int p = 0;
        while (p < typed.count && ++choice[p] == paths[p].count)
            choice[p++] = 0;
        if (p == typed.count) break;
    }
    if (best_missed >= 0) return {MoveRefusal::NONE};
    if (!any_fit) return first_misfit;
    return diagnose_steps(board, fitting, fitting_count);
}

void write_refusal(const MoveVerdict& verdict, int die1, int die2, std::ostream& out) {
    const auto plural = [](int n, const char* one, const char* many) {
        return n == 1 ? one : many;
    };
    switch (verdict.refusal) {
        case MoveRefusal::NONE:
            break;
        case MoveRefusal::MALFORMED:
            out << "type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or 6/off "
                   "5/off";
            break;
        case MoveRefusal::BACKWARDS:
            write_pair(out, verdict.point, verdict.other);
            out << " goes the wrong way: your checkers move down towards 1";
            break;
        case MoveRefusal::NO_SUCH_DIE:
            write_pair(out, verdict.point, verdict.other);
            out << ": no die of " << die1 << '-' << die2
                << (die1 == die2 ? ", nor a sum of them," : ", nor their sum,")
                << " moves a checker that far";
            break;
        case MoveRefusal::DIE_TWICE:
            out << "the roll " << die1 << '-' << die2 << " has one " << verdict.die
                << ", which this move plays more than once";
            break;
        case MoveRefusal::TOO_MANY_DICE:
            if (verdict.count < dice_count(die1, die2)) {
                out << "only " << verdict.count << ' ' << plural(verdict.count, "die", "dice")
                    << " of " << die1 << '-' << die2 << " can be played here";
            } else {
                out << "the roll " << die1 << '-' << die2 << " plays " << verdict.count << " dice";
            }
            out << "; this move plays more";
            break;
        case MoveRefusal::MORE_DICE:
            if (die1 != die2) {
                out << "the " << verdict.die << " must be played too";
            } else {
                out << verdict.count << " moves of " << verdict.die
                    << " must be played; this move plays " << verdict.other;
            }
            break;
        case MoveRefusal::NO_CHECKER:
            out << "you have ";
            if (verdict.count == 0) {
                out << "no checker";
            } else {
                out << "only " << verdict.count << plural(verdict.count, " checker", " checkers");
            }
            if (verdict.point == STANDARD_BAR) {
                out << " on the bar";
            } else {
                out << " on " << verdict.point;
            }
            break;
        case MoveRefusal::BAR_FIRST:
            out << (verdict.count == 1 ? "your checker on the bar must enter first"
                                       : "your checkers on the bar must enter first");
            break;
        case MoveRefusal::BLOCKED:
            out << "point " << verdict.point << " is blocked: the computer holds it";
            break;
        case MoveRefusal::NOT_ALL_HOME:
            out << "you may bear off only when all your checkers are in your home board (1 to "
                   "6)";
            break;
        case MoveRefusal::HIGHER_FIRST:
            out << "a " << verdict.die << " bears off from " << verdict.point
                << " only when no checker stands higher";
            break;
        case MoveRefusal::NOT_LEGAL:
            out << "that move is not legal with " << die1 << '-' << die2;
            break;
    }
}

bool write_move_text(MoveNotation notation, const Board& board, int die1, int die2, int obliged,
                     const MoveValue* move, char (&text)[MOVE_TEXT_CAPACITY]) {
    char word[MOVE_WORD_CAPACITY];
    text[0] = '\0';
    if (!write_move_word(board, die1, die2, obliged, move, word)) return false;
    if (notation == MoveNotation::STANDARD) {
        write_standard_move(board, SIDE_O, move, text);
    } else {
        std::copy(word, word + MOVE_WORD_CAPACITY, text);
    }
    return true;
}
