#include "ai/bearoff.hpp"

#include <algorithm>
#include <memory>
#include <numeric>

#include "rules/dice.hpp"
#include "rules/sides.hpp"

namespace {

// binomial[n][k] for n <= 21.
struct Binomials {
    int value[22][7]{};
    constexpr Binomials() {
        for (int n = 0; n <= 21; ++n) {
            value[n][0] = 1;
            for (int k = 1; k <= 6 && k <= n; ++k)
                value[n][k] = value[n - 1][k - 1] + (k <= n - 1 ? value[n - 1][k] : 0);
        }
    }
};
constexpr Binomials BINOMIALS;

// The chance that a roll count drawn from `dist` is at least n.
float at_least(const RollDistribution& dist, int n) {
    float sum = 0.0f;
    for (int k = std::max(n, 0); k <= MAX_BEAR_OFF_ROLLS; ++k)
        sum += dist[k];
    return sum;
}

int checkers_of(const HomeBoard& home) {
    return std::accumulate(home.begin(), home.end(), 0);
}

// The best play found so far for one roll: the fewest rolls to bear off all on
// average, then to bear off the first, then the lowest index.
struct BestPlay {
    const BearOffMeans& means;
    int index = -1;

    void offer(const HomeBoard& home) {
        const int candidate = bear_off_index(home);
        if (index < 0 || better(candidate)) index = candidate;
    }
    bool better(int candidate) const {
        if (means.all_off[candidate] != means.all_off[index])
            return means.all_off[candidate] < means.all_off[index];
        if (means.first_off[candidate] != means.first_off[index])
            return means.first_off[candidate] < means.first_off[index];
        return candidate < index;
    }
};

// Plays dice[0..count) in this order on `home` (every checker at home, so a
// die can always be played until the last checker is off) and offers each
// position the dice leave, starting each step from a point no higher than
// `highest_source`. A double's steps are taken from ever lower points
// (`ordered`): any Move of a double can be played in that order with the
// same result, since checkers only move down.
void play_dice(HomeBoard& home, const int* dice, int count, int highest_source, bool ordered,
               BestPlay& best) {
    int highest = BEAR_OFF_POINTS;
    while (highest > 0 && home[highest - 1] == 0)
        --highest;
    if (count == 0 || highest == 0) {
        best.offer(home);
        return;
    }
    const int die = dice[0];
    for (int point = std::min(highest, highest_source); point >= 1; --point) {
        if (home[point - 1] == 0) continue;
        // A checker moves down by the die, comes off with the exact number, or
        // with a larger die from the highest point when none stands higher.
        if (point < die && point != highest) continue;
        --home[point - 1];
        if (point > die) ++home[point - die - 1];
        play_dice(home, dice + 1, count - 1, ordered ? point : BEAR_OFF_POINTS, ordered, best);
        if (point > die) --home[point - die - 1];
        ++home[point - 1];
    }
}

}  // namespace

float mean_rolls(const RollDistribution& dist) {
    float sum = 0.0f;
    for (int k = 0; k <= MAX_BEAR_OFF_ROLLS; ++k)
        sum += static_cast<float>(k) * dist[k];
    return sum;
}

int bear_off_index(const HomeBoard& home) {
    // The combinatorial number system over the partial sums: a position of n
    // checkers is the multiset of their points, ranked among all with <= 15.
    int index = 0;
    int remaining = 0;
    for (int p = 0; p < BEAR_OFF_POINTS; ++p) {
        remaining += home[p];
        index += BINOMIALS.value[remaining + p][p + 1];
    }
    return index;
}

HomeBoard home_board(const Board& board, Side side) {
    HomeBoard home{};
    for (int pips = 1; pips <= BEAR_OFF_POINTS; ++pips)
        home[pips - 1] = std::max(own_count(board, own_point_number(pips, side), side), 0);
    return home;
}

int best_bear_off_play(const HomeBoard& home, int die1, int die2, const BearOffMeans& means) {
    BestPlay best{means};
    HomeBoard work = home;
    if (die1 == die2) {
        const int dice[4] = {die1, die1, die1, die1};
        play_dice(work, dice, 4, BEAR_OFF_POINTS, true, best);
    } else {
        const int forward[2] = {die1, die2};
        const int backward[2] = {die2, die1};
        play_dice(work, forward, 2, BEAR_OFF_POINTS, false, best);
        play_dice(work, backward, 2, BEAR_OFF_POINTS, false, best);
    }
    return best.index;
}

void build_bear_off_table(BearOffTable& table) {
    table.all_off.assign(BEAR_OFF_POSITIONS, {});
    table.first_off.assign(BEAR_OFF_POSITIONS, {});
    // Every home board with at most 15 checkers, fewest pips first: a move
    // always lowers the pip count, so each position's successors are done.
    std::vector<HomeBoard> boards;
    boards.reserve(BEAR_OFF_POSITIONS);
    HomeBoard home{};
    const auto enumerate = [&](auto&& self, int point, int left) -> void {
        if (point < 0) {
            boards.push_back(home);
            return;
        }
        for (int n = 0; n <= left; ++n) {
            home[point] = n;
            self(self, point - 1, left - n);
        }
        home[point] = 0;
    };
    enumerate(enumerate, BEAR_OFF_POINTS - 1, CHECKERS_PER_SIDE);
    const auto pips = [](const HomeBoard& h) {
        int sum = 0;
        for (int p = 0; p < BEAR_OFF_POINTS; ++p)
            sum += (p + 1) * h[p];
        return sum;
    };
    std::stable_sort(boards.begin(), boards.end(),
                     [&](const HomeBoard& a, const HomeBoard& b) { return pips(a) < pips(b); });
    std::vector<float> all_mean(BEAR_OFF_POSITIONS, 0.0f);
    std::vector<float> first_mean(BEAR_OFF_POSITIONS, 0.0f);
    const BearOffMeans means{all_mean.data(), first_mean.data()};
    std::vector<int> checkers_at(BEAR_OFF_POSITIONS, 0);
    for (const HomeBoard& h : boards) {
        const int index = bear_off_index(h);
        const int checkers = checkers_of(h);
        checkers_at[index] = checkers;
        RollDistribution all{};
        RollDistribution first{};
        if (checkers == 0) {
            all[0] = 1.0f;
            first[0] = 1.0f;
        }
        for (const WeightedRoll& roll : ROLLS) {
            if (checkers == 0) break;
            // The roll's share of each successor's distribution, one roll later.
            const float weight = static_cast<float>(roll.throws) / THROWS;
            const int best = best_bear_off_play(h, roll.die1, roll.die2, means);
            const RollDistribution& next_all = table.all_off[best];
            const RollDistribution& next_first = table.first_off[best];
            for (int n = 0; n < MAX_BEAR_OFF_ROLLS; ++n)
                all[n + 1] += weight * next_all[n];
            all[MAX_BEAR_OFF_ROLLS] += weight * next_all[MAX_BEAR_OFF_ROLLS];
            if (checkers_at[best] < checkers) {
                first[1] += weight;
            } else {
                for (int n = 0; n < MAX_BEAR_OFF_ROLLS; ++n)
                    first[n + 1] += weight * next_first[n];
                first[MAX_BEAR_OFF_ROLLS] += weight * next_first[MAX_BEAR_OFF_ROLLS];
            }
        }
        table.all_off[index] = all;
        table.first_off[index] = first;
        all_mean[index] = mean_rolls(all);
        first_mean[index] = mean_rolls(first);
    }
}

const BearOffTable& bear_off_table() {
    static const std::unique_ptr<BearOffTable> table = [] {
        auto built = std::make_unique<BearOffTable>();
        build_bear_off_table(*built);
        return built;
    }();
    return *table;
}

bool both_sides_home(const Board& board) {
    if (board[X_BAR] != 0 || board[O_BAR] != 0) return false;
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        for (const Side side : {SIDE_X, SIDE_O})
            if (own_count(board, p, side) > 0 && !is_home_point(p, side)) return false;
    }
    return true;
}

RaceChances bear_off_chances(const BearOffTable& table, const Board& board, Side moved) {
    const bool x_moved = moved == SIDE_X;
    const int x_index = bear_off_index(home_board(board, SIDE_X));
    const int o_index = bear_off_index(home_board(board, SIDE_O));
    // The side to roll finishes on its n-th roll before the other finishes on
    // its n-th; the other wins when it finishes within n - 1 rolls.
    const RollDistribution& roller_all = table.all_off[x_moved ? o_index : x_index];
    const RollDistribution& waiter_all = table.all_off[x_moved ? x_index : o_index];
    const RollDistribution& roller_first = table.first_off[x_moved ? o_index : x_index];
    const RollDistribution& waiter_first = table.first_off[x_moved ? x_index : o_index];
    const bool waiter_has_none_off = (x_moved ? board[X_OFF] : -board[O_OFF]) == 0;
    const bool roller_has_none_off = (x_moved ? -board[O_OFF] : board[X_OFF]) == 0;
    RaceChances c{0.0f, 0.0f, 0.0f};
    for (int n = 1; n <= MAX_BEAR_OFF_ROLLS; ++n) {
        c.roller_wins += roller_all[n] * at_least(waiter_all, n);
        if (waiter_has_none_off) c.roller_gammons += roller_all[n] * at_least(waiter_first, n);
        if (roller_has_none_off) c.waiter_gammons += waiter_all[n] * at_least(roller_first, n + 1);
    }
    return c;
}

RaceOutputs bear_off_outputs(const BearOffTable& table, const Board& board, Side moved) {
    const RaceChances c = bear_off_chances(table, board, moved);
    const float roller_points = 0.5f * (c.roller_wins + c.roller_gammons);
    const float waiter_points = 0.5f * (1.0f - c.roller_wins + c.waiter_gammons);
    return moved == SIDE_X ? RaceOutputs{waiter_points, roller_points}
                           : RaceOutputs{roller_points, waiter_points};
}

float bear_off_value(const BearOffTable& table, const Board& board, Side moved) {
    const RaceOutputs out = bear_off_outputs(table, board, moved);
    return out.x - out.o;
}
