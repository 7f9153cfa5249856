#include "tools/match_equity_model.hpp"

#include <algorithm>

namespace {

constexpr int N = MATCH_MAX_LENGTH;

// trailer[n]: the chance of the side needing n points against a leader
// needing 1, after the Crawford game (n <= 0: the trailer has won).
struct PostCrawford {
    double trailer[N + 1];

    double at(int n) const { return n <= 0 ? 1.0 : trailer[n]; }
};

PostCrawford post_crawford_chances(double gammon_rate) {
    PostCrawford post{};
    const double single = 0.5 * (1.0 - gammon_rate);
    const double gammon = 0.5 * gammon_rate;
    for (int n = 1; n <= N; ++n) {
        // The trailer doubles. A take plays the game for 2 points (4 for a
        // gammon); a drop gives the trailer one point. The leader chooses.
        const double take = single * post.at(n - 2) + gammon * post.at(n - 4);
        const double drop = n == 1 ? take : post.at(n - 1);
        post.trailer[n] = std::min(take, drop);
    }
    return post;
}

}  // namespace

void build_match_equity_table(double gammon_rate, MatchEquityTable& table) {
    table = MatchEquityTable{};
    const PostCrawford post = post_crawford_chances(gammon_rate);
    const double single = 0.5 * (1.0 - gammon_rate);
    const double gammon = 0.5 * gammon_rate;

    // After the Crawford game.
    table.post[1][1] = 0.5;
    for (int n = 2; n <= N; ++n) {
        table.post[n][1] = post.at(n);
        table.post[1][n] = 1.0 - post.at(n);
    }

    // The Crawford game itself, without the cube: the trailer needing n wins
    // one point or two, and goes on after the Crawford game.
    const auto crawford_trailer = [&](int n) {
        return single * post.at(n - 1) + gammon * post.at(n - 2);
    };

    // Before it, from the shortest needs up.
    const auto pre = [&](int a, int b) {
        if (a <= 0) return 1.0;
        if (b <= 0) return 0.0;
        return table.pre[a][b];
    };
    for (int total = 2; total <= 2 * N; ++total) {
        for (int a = std::max(1, total - N); a <= std::min(N, total - 1); ++a) {
            const int b = total - a;
            double chance;
            if (a == 1 && b == 1) {
                chance = 0.5;
            } else if (a == 1) {
                chance = 1.0 - crawford_trailer(b);
            } else if (b == 1) {
                chance = crawford_trailer(a);
            } else {
                chance = single * (pre(a - 1, b) + pre(a, b - 1)) +
                         gammon * (pre(a - 2, b) + pre(a, b - 2));
            }
            table.pre[a][b] = chance;
        }
    }
}
