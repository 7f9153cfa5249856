#include "tools/train/bearoff.hpp"

#include <algorithm>
#include <memory>
#include <numeric>

#include "ai/lookahead.hpp"
#include "rules/movegen.hpp"
#include "rules/sides.hpp"

namespace train {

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

// The side's home board as the table sees it: home[p - 1] holds its
// checkers p pips from off.
HomeBoard home_board(const Board& board, Side side) {
    HomeBoard home{};
    for (int pips = 1; pips <= HOME_POINTS; ++pips)
        home[pips - 1] = std::max(own_count(board, own_point_number(pips, side), side), 0);
    return home;
}

// The chance that a roll count drawn from `dist` is at least n.
float at_least(const std::array<float, MAX_BEAR_OFF_ROLLS + 1>& dist, int n) {
    float sum = 0.0f;
    for (int k = std::max(n, 0); k <= MAX_BEAR_OFF_ROLLS; ++k)
        sum += dist[k];
    return sum;
}

float mean_rolls(const std::array<float, MAX_BEAR_OFF_ROLLS + 1>& dist) {
    float sum = 0.0f;
    for (int k = 0; k <= MAX_BEAR_OFF_ROLLS; ++k)
        sum += static_cast<float>(k) * dist[k];
    return sum;
}

}  // namespace

int bear_off_index(const HomeBoard& home) {
    // The combinatorial number system over the partial sums: a position of n
    // checkers is the multiset of their points, ranked among all with <= 15.
    int index = 0;
    int remaining = 0;
    for (int p = 0; p < 6; ++p) {
        remaining += home[p];
        index += BINOMIALS.value[remaining + p][p + 1];
    }
    return index;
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
    enumerate(enumerate, 5, CHECKERS_PER_SIDE);
    const auto pips = [](const HomeBoard& h) {
        int sum = 0;
        for (int p = 0; p < 6; ++p)
            sum += (p + 1) * h[p];
        return sum;
    };
    std::stable_sort(boards.begin(), boards.end(),
                     [&](const HomeBoard& a, const HomeBoard& b) { return pips(a) < pips(b); });
    std::vector<float> mean(BEAR_OFF_POSITIONS, 0.0f);
    const auto list = std::make_unique<MoveList>();
    for (const HomeBoard& h : boards) {
        const int index = bear_off_index(h);
        const int checkers = std::accumulate(h.begin(), h.end(), 0);
        if (checkers == 0) {
            table.all_off[index][0] = 1.0f;
            table.first_off[index][0] = 1.0f;
            continue;
        }
        // Side X on its home points, side O's checkers all far away on
        // point 24, where they cannot meet.
        Board board{};
        for (int p = 1; p <= HOME_POINTS; ++p)
            board[own_point_number(p, SIDE_X)] = static_cast<std::int16_t>(h[p - 1]);
        board[X_OFF] = static_cast<std::int16_t>(CHECKERS_PER_SIDE - checkers);
        board[24] = -CHECKERS_PER_SIDE;
        auto& all = table.all_off[index];
        auto& first = table.first_off[index];
        for (const WeightedRoll& roll : ROLLS) {
            const float weight = static_cast<float>(roll.throws) / THROWS;
            // Every home position can move (bearing off is always possible
            // with some die), so there is a Move at least.
            generate_moves(board, roll.die1, roll.die2, SIDE_X, *list);
            int best = -1;
            HomeBoard best_home{};
            for (int k = 0; k < list->count; ++k) {
                const HomeBoard next = home_board(board_after(board, (*list)[k], SIDE_X), SIDE_X);
                const int next_index = bear_off_index(next);
                if (best < 0 || mean[next_index] < mean[best]) {
                    best = next_index;
                    best_home = next;
                }
            }
            const int left = std::accumulate(best_home.begin(), best_home.end(), 0);
            for (int n = 0; n < MAX_BEAR_OFF_ROLLS; ++n) {
                all[n + 1] += weight * table.all_off[best][n];
                if (left < checkers) {
                    if (n == 0) first[1] += weight;
                } else {
                    first[n + 1] += weight * table.first_off[best][n];
                }
            }
            all[MAX_BEAR_OFF_ROLLS] += weight * table.all_off[best][MAX_BEAR_OFF_ROLLS];
            if (left == checkers)
                first[MAX_BEAR_OFF_ROLLS] += weight * table.first_off[best][MAX_BEAR_OFF_ROLLS];
        }
        mean[index] = mean_rolls(all);
    }
}

bool both_sides_home(const Board& board) {
    if (board[X_BAR] != 0 || board[O_BAR] != 0) return false;
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        for (const Side side : {SIDE_X, SIDE_O})
            if (own_count(board, p, side) > 0 && !is_home_point(p, side)) return false;
    }
    return true;
}

Outputs bear_off_outputs(const BearOffTable& table, const Board& board, Side moved) {
    const bool x_moved = moved == SIDE_X;
    const int x_index = bear_off_index(home_board(board, SIDE_X));
    const int o_index = bear_off_index(home_board(board, SIDE_O));
    // The side to roll finishes on its n-th roll before the other finishes on
    // its n-th; the other wins when it finishes within n - 1 rolls.
    const auto& roller_all = table.all_off[x_moved ? o_index : x_index];
    const auto& waiter_all = table.all_off[x_moved ? x_index : o_index];
    const auto& roller_first = table.first_off[x_moved ? o_index : x_index];
    const auto& waiter_first = table.first_off[x_moved ? x_index : o_index];
    const bool waiter_has_none_off = (x_moved ? board[X_OFF] : -board[O_OFF]) == 0;
    const bool roller_has_none_off = (x_moved ? -board[O_OFF] : board[X_OFF]) == 0;
    float roller_wins = 0.0f, roller_doubles = 0.0f, waiter_doubles = 0.0f;
    for (int n = 1; n <= MAX_BEAR_OFF_ROLLS; ++n) {
        roller_wins += roller_all[n] * at_least(waiter_all, n);
        if (waiter_has_none_off) roller_doubles += roller_all[n] * at_least(waiter_first, n);
        if (roller_has_none_off) waiter_doubles += waiter_all[n] * at_least(roller_first, n + 1);
    }
    const float roller_points = 0.5f * (roller_wins + roller_doubles);
    const float waiter_points = 0.5f * (1.0f - roller_wins + waiter_doubles);
    return x_moved ? Outputs{waiter_points, roller_points} : Outputs{roller_points, waiter_points};
}

}  // namespace train
