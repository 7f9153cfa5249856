#include "ai/move_facts.hpp"

#include <span>

#include "rules/sides.hpp"

namespace {

// The side's 7 point.
constexpr int BAR_POINT_NUMBER = HOME_POINTS + 1;

// The side's lowest point in the opponent's home board: its 19 point.
constexpr int ANCHOR_LOWEST_NUMBER = LAST_POINT - HOME_POINTS + 1;

constexpr PointSet bit(int point) {
    return PointSet{1} << point;
}

// The blots (single checkers on points) of `side` as a point set.
PointSet blot_points(const Board& board, Side side) {
    PointSet blots = 0;
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        if (own_count(board, p, side) == 1) blots |= bit(p);
    }
    return blots;
}

// The blots among `blots` that some step of the `count` Moves of `list` lands
// on. A blot stays where it is until it is hit, so the first step that lands
// on its point hits it.
PointSet blots_hit(std::span<const MoveValue> list, int count, PointSet blots) {
    PointSet hit = 0;
    const MoveValue* value = list.data();
    for (int k = 0; k < count; ++k) {
        for (; *value != MOVE_END; value += 2) {
            const int to = value[1];
            if (to >= FIRST_POINT && to <= LAST_POINT) hit |= blots & bit(to);
        }
        ++value;
    }
    return hit;
}

// The facts' point kinds in the order in which compare_move_facts tells them.
constexpr PointKind FIRST_POINT_KINDS[] = {PointKind::Home, PointKind::BarPoint, PointKind::Anchor};

// Adds to `facts` (holding `count`) the point facts of kind `kind`: the points
// that one move holds and the other does not, from the side's highest own
// number down, while there is room. Returns the new count.
int add_point_facts(const PositionFacts& played, const PositionFacts& best, Side side,
                    PointKind kind, MoveFact (&facts)[MAX_MOVE_FACTS], int count) {
    const PointSet differ = played.held ^ best.held;
    for (int number = LAST_POINT; number >= FIRST_POINT && count < MAX_MOVE_FACTS; --number) {
        const int point = own_point_number(number, side);
        if ((differ & bit(point)) == 0 || point_kind(point, side) != kind) continue;
        // Held before the move when one of the two moves broke it (the other
        // holds it still); otherwise one of them made it.
        const bool was_held = ((played.broken | best.broken) & bit(point)) != 0;
        const bool played_did =
            was_held ? (played.broken & bit(point)) != 0 : (played.made & bit(point)) != 0;
        facts[count++] = {was_held ? FactKind::PointBroken : FactKind::PointMade,
                          kind,
                          side,
                          point,
                          played_did ? 1 : 0,
                          played_did ? 0 : 1,
                          0,
                          0};
    }
    return count;
}

// Adds the fact {kind, played, best} to `facts` when the measures differ and
// there is room. Returns the new count.
int add_measure_fact(FactKind kind, Side side, int played, int best,
                     MoveFact (&facts)[MAX_MOVE_FACTS], int count) {
    if (played == best || count >= MAX_MOVE_FACTS) return count;
    facts[count++] = {kind, PointKind::Other, side, 0, played, best, 0, 0};
    return count;
}

}  // namespace

ShotCount count_shots(const Board& board, Side side, MoveFactsScratch& scratch) {
    ShotCount shots{};
    const PointSet blots = blot_points(board, side);
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        if ((blots & bit(p)) != 0) shots.points[shots.blots++] = static_cast<std::int8_t>(p);
    }
    if (blots == 0) return shots;
    const Side other = opponent(side);
    const std::span<MoveValue> list(scratch.moves, MOVE_LIST_CAPACITY);
    for (int die1 = LOWEST_DIE; die1 <= HIGHEST_DIE; ++die1) {
        for (int die2 = LOWEST_DIE; die2 <= HIGHEST_DIE; ++die2) {
            const int count = generate_moves(board, die1, die2, other, list);
            const PointSet hit = blots_hit(list, count, blots);
            if (hit == 0) continue;
            ++shots.total;
            for (int b = 0; b < shots.blots; ++b) {
                if ((hit & bit(shots.points[b])) != 0) ++shots.throws[b];
            }
        }
    }
    return shots;
}

PointKind point_kind(int point, Side side) {
    const int number = own_point_number(point, side);
    if (number <= HOME_POINTS) return PointKind::Home;
    if (number == BAR_POINT_NUMBER) return PointKind::BarPoint;
    if (number >= ANCHOR_LOWEST_NUMBER) return PointKind::Anchor;
    return PointKind::Other;
}

PointSet held_points(const Board& board, Side side) {
    PointSet held = 0;
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        if (own_count(board, p, side) >= 2) held |= bit(p);
    }
    return held;
}

PositionFacts find_position_facts(const Board& before, const Board& after, Side side,
                                  MoveFactsScratch& scratch) {
    const Side other = opponent(side);
    const PointSet held_before = held_points(before, side);
    PositionFacts facts{};
    facts.shots = count_shots(after, side, scratch);
    facts.held = held_points(after, side);
    facts.made = facts.held & ~held_before;
    facts.broken = held_before & ~facts.held;
    facts.hits = bar_count(after, other) - bar_count(before, other);
    facts.borne_off =
        own_count(after, off_slot(side), side) - own_count(before, off_slot(side), side);
    facts.own_pips = pip_count(after, side);
    facts.opponent_pips = pip_count(after, other);
    return facts;
}

int compare_move_facts(const PositionFacts& played, const PositionFacts& best, Side side,
                       MoveFact (&facts)[MAX_MOVE_FACTS]) {
    int count = 0;
    const int shots_apart = played.shots.total - best.shots.total;
    const bool shots_matter = shots_apart >= SHOTS_THAT_MATTER || -shots_apart >= SHOTS_THAT_MATTER;
    if (shots_matter) {
        count = add_measure_fact(FactKind::Shots, side, played.shots.total, best.shots.total, facts,
                                 count);
    }
    for (const PointKind kind : FIRST_POINT_KINDS)
        count = add_point_facts(played, best, side, kind, facts, count);
    count = add_measure_fact(FactKind::Hits, side, played.hits, best.hits, facts, count);
    count =
        add_measure_fact(FactKind::BorneOff, side, played.borne_off, best.borne_off, facts, count);
    count = add_point_facts(played, best, side, PointKind::Other, facts, count);
    if (!shots_matter) {
        count = add_measure_fact(FactKind::Shots, side, played.shots.total, best.shots.total, facts,
                                 count);
    }
    const bool pips_differ =
        played.own_pips != best.own_pips || played.opponent_pips != best.opponent_pips;
    if (pips_differ && count < MAX_MOVE_FACTS) {
        facts[count++] = {
            FactKind::Pips,       PointKind::Other,  side, 0, played.own_pips, best.own_pips,
            played.opponent_pips, best.opponent_pips};
    }
    return count;
}
