/*
 * Builds the match equity table into the program as a constant and answers match winning chances
 * from the two sides' away scores.
 */
#include "ai/match_equity.hpp"

namespace {

constexpr MatchEquityTable TABLE =
#include "ai/match_equity_table.inc"
    ;

}  // namespace

const MatchEquityTable& match_equity_table() {
    return TABLE;
}

double match_winning_chance(int away, int other_away, bool post_crawford) {
    if (away <= 0) return 1.0;
    if (other_away <= 0) return 0.0;
    // The post-Crawford table is used only when one side needs a single point, so (3, 2, true)
    // still reads the pre-Crawford table.
    if (post_crawford && (away == 1 || other_away == 1)) return TABLE.post[away][other_away];
    return TABLE.pre[away][other_away];
}
