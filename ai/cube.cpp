#include "ai/cube.hpp"

#include <algorithm>

#include "ai/bearoff.hpp"
#include "ai/match_equity.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"

namespace {

// The roller's chances, each output kept within the one it is part of
// (a backgammon within a gammon within a win), as the network's five
// independent sigmoids need not be.
struct RollerChances {
    double win, win_gammon, win_backgammon, lose_gammon, lose_backgammon;
};

RollerChances consistent_chances(const Outcomes& o) {
    RollerChances c;
    c.win = std::clamp(static_cast<double>(o.p[OUTCOME_WIN]), 0.0, 1.0);
    c.win_gammon = std::clamp(static_cast<double>(o.p[OUTCOME_WIN_GAMMON]), 0.0, c.win);
    c.win_backgammon =
        std::clamp(static_cast<double>(o.p[OUTCOME_WIN_BACKGAMMON]), 0.0, c.win_gammon);
    c.lose_gammon = std::clamp(static_cast<double>(o.p[OUTCOME_LOSE_GAMMON]), 0.0, 1.0 - c.win);
    c.lose_backgammon =
        std::clamp(static_cast<double>(o.p[OUTCOME_LOSE_BACKGAMMON]), 0.0, c.lose_gammon);
    return c;
}

// The decision from its three equities: the taker passes when taking would
// cost it more than passing; the doubler doubles when the double (taken or
// passed, as the taker chooses) is worth more than keeping the cube, and
// plays on as too good when keeping it is worth more than the pass it would
// get.
void settle(CubeDecision& d) {
    if (d.double_take > d.double_pass) {
        d.taker = TakerAction::PASS;
        d.doubler = d.no_double > d.double_pass ? DoublerAction::TOO_GOOD : DoublerAction::DOUBLE;
    } else {
        d.taker = TakerAction::TAKE;
        d.doubler = d.double_take > d.no_double ? DoublerAction::DOUBLE : DoublerAction::NO_DOUBLE;
    }
}

// ---- Money ----

// The live-cube equity per unit cube of a player with winning chance p whose
// wins are worth W points on average and losses L, as a line through the
// points where the cube changes hands: the player's own cash point CP and
// take point TP of the fully live cube, (0, -L) and (1, W) at the ends.
struct MoneyLine {
    double w, l;

    double take_point() const { return (l - 0.5) / (w + l + 0.5); }
    double cash_point() const { return (l + 1.0) / (w + l + 0.5); }

    // The player owns the cube: it cashes at CP.
    double owned(double p) const {
        const double cp = cash_point();
        return p < cp ? -l + p * (l + 1.0) / cp : 1.0 + (p - cp) * (w - 1.0) / (1.0 - cp);
    }
    // The opponent owns the cube: it doubles the player out at TP.
    double opponent_owns(double p) const {
        const double tp = take_point();
        return p < tp ? -l + p * (l - 1.0) / tp : -1.0 + (p - tp) * (w + 1.0) / (1.0 - tp);
    }
    // The cube in the middle: either may double.
    double centred(double p) const {
        const double tp = take_point();
        const double cp = cash_point();
        if (p < tp) return -l + p * (l - 1.0) / tp;
        if (p < cp) return -1.0 + 2.0 * (p - tp) / (cp - tp);
        return 1.0 + (p - cp) * (w - 1.0) / (1.0 - cp);
    }
    // The same under the Jacoby rule: gammons count single until a double,
    // so beyond the cash points the cube is worth exactly its value.
    double centred_jacoby(double p) const {
        const double tp = take_point();
        const double cp = cash_point();
        if (p < tp) return -1.0;
        if (p < cp) return -1.0 + 2.0 * (p - tp) / (cp - tp);
        return 1.0;
    }
};

CubeDecision decide_money(const RollerChances& c, const CubeState& cube, Side roller, double x) {
    const double p = c.win;
    const double q = 1.0 - p;
    constexpr double TINY = 1e-6;
    MoneyLine line;
    line.w = p > TINY ? (p + c.win_gammon + c.win_backgammon) / p : 1.0;
    line.l = q > TINY ? (q + c.lose_gammon + c.lose_backgammon) / q : 1.0;
    const double dead = p * line.w - q * line.l;

    CubeDecision d{};
    double no_double;
    if (cube.owner == CubeOwner::CENTRE && cube.jacoby) {
        no_double = x * line.centred_jacoby(p) + (1.0 - x) * (2.0 * p - 1.0);
    } else if (cube.owner == CubeOwner::CENTRE) {
        no_double = x * line.centred(p) + (1.0 - x) * dead;
    } else if (cube.owner == owner_of(roller)) {
        no_double = x * line.owned(p) + (1.0 - x) * dead;
    } else {
        no_double = x * line.opponent_owns(p) + (1.0 - x) * dead;
    }
    d.no_double = static_cast<float>(no_double);
    d.double_take = static_cast<float>(2.0 * (x * line.opponent_owns(p) + (1.0 - x) * dead));
    d.double_pass = 1.0f;
    // The taker's wins are the roller's losses.
    d.take_point = static_cast<float>((line.w - 0.5) / (line.w + line.l + 0.5 * x));
    return d;
}

// ---- Matches ----

// A match seen from the roller: the points each side needs, and whether the
// games after this one are played after the Crawford game.
struct MatchView {
    int roller_away;
    int other_away;
    bool post_crawford;  // this game is the Crawford game or a later one
    bool crawford;       // this game is the Crawford game
    RollerChances c;

    // The roller's chance of winning the match once the game has given the
    // roller `won` points or the other side `lost` points.
    double after(int won, int lost) const {
        return match_winning_chance(roller_away - won, other_away - lost, post_crawford);
    }
    // The roller's match chance if it wins at cube `v`, by the mix of single
    // wins, gammons and backgammons; and if it loses.
    double win(int v) const {
        if (c.win <= 0.0) return after(v, 0);
        return ((c.win - c.win_gammon) * after(v, 0) +
                (c.win_gammon - c.win_backgammon) * after(2 * v, 0) +
                c.win_backgammon * after(3 * v, 0)) /
               c.win;
    }
    double lose(int v) const {
        const double q = 1.0 - c.win;
        if (q <= 0.0) return after(0, v);
        return ((q - c.lose_gammon) * after(0, v) +
                (c.lose_gammon - c.lose_backgammon) * after(0, 2 * v) +
                c.lose_backgammon * after(0, 3 * v)) /
               q;
    }
    // Whether a side still gains by doubling at cube v: it is allowed, and
    // winning v points does not already win it the match.
    bool roller_can_double(int v) const {
        return !crawford && 2 * v <= MAX_CUBE && v < roller_away;
    }
    bool other_can_double(int v) const { return !crawford && 2 * v <= MAX_CUBE && v < other_away; }
};

// The fully live cube's match chance of the roller against its winning
// chance p: a line through (0, lose), the points where the cube changes hands
// and (1, win).
struct MatchLine {
    double p[4];
    double value[4];
    int count = 0;

    void add(double at, double v) {
        p[count] = at;
        value[count] = v;
        ++count;
    }
    double at(double x) const {
        for (int k = 1; k < count; ++k) {
            if (x <= p[k] || k == count - 1) {
                const double span = p[k] - p[k - 1];
                return span <= 0.0
                           ? value[k]
                           : value[k - 1] + (x - p[k - 1]) * (value[k] - value[k - 1]) / span;
            }
        }
        return value[count - 1];
    }
    // The winning chance at which the line reaches `target` (it rises).
    double solve(double target) const {
        if (target <= value[0]) return 0.0;
        for (int k = 1; k < count; ++k) {
            if (target <= value[k]) {
                const double rise = value[k] - value[k - 1];
                return rise <= 0.0 ? p[k]
                                   : p[k - 1] + (target - value[k - 1]) * (p[k] - p[k - 1]) / rise;
            }
        }
        return 1.0;
    }
};

// The live line at cube v with `owner`: the other side doubles the roller
// out at the roller's take point for 2v, and the roller cashes at the point
// where the other side's take at 2v is worth its pass.
MatchLine live_match_line(const MatchView& m, int v, CubeOwner owner, Side roller) {
    MatchLine line;
    line.add(0.0, m.lose(v));
    double take_point = -1.0;
    double cash_point = 2.0;
    if (owner != owner_of(roller) && m.other_can_double(v)) {
        const MatchLine taken = live_match_line(m, 2 * v, owner_of(roller), roller);
        take_point = taken.solve(m.after(0, v));
    }
    if (owner != owner_of(opponent(roller)) && m.roller_can_double(v)) {
        const MatchLine taken = live_match_line(m, 2 * v, owner_of(opponent(roller)), roller);
        cash_point = taken.solve(m.after(v, 0));
    }
    if (take_point >= cash_point) take_point = cash_point = -1.0;  // degenerate: no window
    if (take_point > 0.0 && take_point < 1.0) line.add(take_point, m.after(0, v));
    if (cash_point > 0.0 && cash_point < 1.0) line.add(cash_point, m.after(v, 0));
    line.add(1.0, m.win(v));
    return line;
}

// The roller's cubeful match chance at cube v with `owner`.
double cubeful_match_chance(const MatchView& m, int v, CubeOwner owner, Side roller, double x) {
    const double dead = m.c.win * m.win(v) + (1.0 - m.c.win) * m.lose(v);
    return x * live_match_line(m, v, owner, roller).at(m.c.win) + (1.0 - x) * dead;
}

CubeDecision decide_match(const RollerChances& c, const CubeState& cube, Side roller, double x) {
    const int length = cube.match_length;
    MatchView m;
    m.roller_away = length - cube.score[static_cast<int>(roller)];
    m.other_away = length - cube.score[static_cast<int>(opponent(roller))];
    m.crawford = cube.crawford;
    m.post_crawford = cube.crawford || m.roller_away == 1 || m.other_away == 1;
    m.c = c;

    const int v = cube.value;
    const double pass = m.after(v, 0);
    const double dropped = m.after(0, v);
    // Match chances onto the money scale: +1 winning the cube's value now, -1 losing it.
    const auto scale = [&](double chance) {
        const double span = pass - dropped;
        return static_cast<float>(span <= 0.0 ? 0.0 : 2.0 * (chance - dropped) / span - 1.0);
    };
    CubeDecision d{};
    d.no_double = scale(cubeful_match_chance(m, v, cube.owner, roller, x));
    d.double_take = scale(cubeful_match_chance(m, 2 * v, owner_of(opponent(roller)), roller, x));
    d.double_pass = 1.0f;

    // The taker's take point: the roller's chance at which take equals pass,
    // found by halving (the double's value rises with the roller's chance).
    RollerChances probe = c;
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 40; ++step) {
        probe.win = 0.5 * (low + high);
        m.c = probe;
        const double taken = cubeful_match_chance(m, 2 * v, owner_of(opponent(roller)), roller, x);
        (taken > pass ? high : low) = probe.win;
    }
    d.take_point = static_cast<float>(1.0 - 0.5 * (low + high));
    return d;
}

}  // namespace

bool may_double(const CubeState& cube, Side side) {
    if (cube.crawford || cube.value >= MAX_CUBE) return false;
    return cube.owner == CubeOwner::CENTRE || cube.owner == owner_of(side);
}

bool is_backgammon(const Board& board) {
    const Outcomes o = finished_outcomes(board);
    return o.p[OUTCOME_WIN_BACKGAMMON] > 0.0f || o.p[OUTCOME_LOSE_BACKGAMMON] > 0.0f;
}

int points_for_win(const CubeState& cube, int result, bool backgammon) {
    int kind = 1;
    if (result == 2 || result == -2) kind = backgammon ? 3 : 2;
    if (cube.match_length == 0 && cube.jacoby && cube.owner == CubeOwner::CENTRE) kind = 1;
    return kind * cube.value;
}

float cube_efficiency(const Board& board) {
    return sides_in_contact(board) ? CONTACT_CUBE_EFFICIENCY : RACE_CUBE_EFFICIENCY;
}

CubeDecision decide_cube(const Outcomes& outcomes, const CubeState& cube, Side roller,
                         float efficiency) {
    const RollerChances c = consistent_chances(outcomes);
    CubeDecision d = cube.match_length == 0 ? decide_money(c, cube, roller, efficiency)
                                            : decide_match(c, cube, roller, efficiency);
    settle(d);
    if (!may_double(cube, roller)) d.doubler = DoublerAction::NO_DOUBLE;
    return d;
}

float doubler_error(const CubeDecision& d, bool doubled) {
    const float doubling = std::min(d.double_take, d.double_pass);
    const float best = std::max(d.no_double, doubling);
    return best - (doubled ? doubling : d.no_double);
}

float taker_error(const CubeDecision& d, bool took) {
    // The taker's equities are the roller's, negated.
    const float best = std::max(-d.double_take, -d.double_pass);
    return best - (took ? -d.double_take : -d.double_pass);
}

Outcomes roller_outcomes(const OutcomeWeights& weights, const Board& board, Side roller,
                         int plies) {
    if (both_sides_home(board)) {
        // Both sides home: the bear-off table knows the race exactly.
        const RaceChances race = bear_off_chances(bear_off_table(), board, opponent(roller));
        Outcomes exact{};
        exact.p[OUTCOME_WIN] = race.roller_wins;
        exact.p[OUTCOME_WIN_GAMMON] = race.roller_gammons;
        exact.p[OUTCOME_LOSE_GAMMON] = race.waiter_gammons;
        return exact;
    }
    if (plies <= 0) {
        // The network sees the board from side X's chair and is not exactly
        // symmetric; the roller's chances are the mean of the two views, the
        // board as it is and the board with the colours swapped.
        const Outcomes direct = evaluate_outcome(weights, board, opponent(roller));
        const Outcomes swapped =
            mirror_outcomes(evaluate_outcome(weights, mirror_board(board), roller));
        Outcomes mean;
        for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
            mean.p[k] = 0.5f * (direct.p[k] + swapped.p[k]);
        return roller == SIDE_X ? mean : mirror_outcomes(mean);
    }
    MoveList moves;
    double sum[OUTCOME_OUTPUTS] = {};
    for (const WeightedRoll& roll : ROLLS) {
        Outcomes mine;
        if (generate_moves(board, roll.die1, roll.die2, roller, moves) == 0) {
            mine = mirror_outcomes(roller_outcomes(weights, board, opponent(roller), plies - 1));
        } else {
            const MoveValue* best = choose_outcome_move(board, moves, weights, STANDARD_SCORING);
            const Board after = board_after(board, best, roller);
            if (game_result(after) != 0) {
                const Outcomes o = finished_outcomes(after);
                mine = roller == SIDE_X ? o : mirror_outcomes(o);
            } else {
                mine =
                    mirror_outcomes(roller_outcomes(weights, after, opponent(roller), plies - 1));
            }
        }
        for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
            sum[k] += roll.throws * static_cast<double>(mine.p[k]);
    }
    Outcomes average;
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
        average.p[k] = static_cast<float>(sum[k] / THROWS);
    return average;
}

CubeDecision decide_cube_at(const OutcomeWeights& weights, const Board& board,
                            const CubeState& cube, Side roller, int plies) {
    return decide_cube(roller_outcomes(weights, board, roller, plies), cube, roller,
                       cube_efficiency(board));
}
