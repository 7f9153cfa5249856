#include "ai/move_facts.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "rules/board.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"
#include "tools/random_positions.hpp"

namespace {

class MoveFacts : public testing::Test {
  protected:
    std::unique_ptr<MoveFactsScratch> scratch = std::make_unique<MoveFactsScratch>();

    ShotCount shots(const Board& board, Side side) { return count_shots(board, side, *scratch); }
};

// ---- Shots: a lone blot and a lone shooter ----------------------------------

// The throws of 36 that hit a blot `distance` pips in front of a single
// opposing checker with nothing in between: 11 for every direct number, and
// the combinations (5-1 and 4-2 for 6, the doubles that step on it).
struct DistanceCase {
    const char* name;
    int distance;
    int throws;
};

constexpr DistanceCase LONE_SHOOTER[] = {
    {"One", 1, 11},       {"Two", 2, 12},       {"Three", 3, 14},       {"Four", 4, 15},
    {"Five", 5, 15},      {"Six", 6, 17},       {"Seven", 7, 6},        {"Eight", 8, 6},
    {"Nine", 9, 5},       {"Ten", 10, 3},       {"Eleven", 11, 2},      {"Twelve", 12, 3},
    {"Thirteen", 13, 0},  {"Fourteen", 14, 0},  {"Fifteen", 15, 1},     {"Sixteen", 16, 1},
    {"Seventeen", 17, 0}, {"Eighteen", 18, 1},  {"Nineteen", 19, 0},    {"Twenty", 20, 1},
    {"TwentyOne", 21, 0}, {"TwentyTwo", 22, 0}, {"TwentyThree", 23, 0},
};

class LoneBlot : public MoveFacts, public testing::WithParamInterface<DistanceCase> {};

TEST_P(LoneBlot, IsHitByTheClassicNumberOfThrows) {
    const DistanceCase& c = GetParam();
    // Given O's blot on point 1 and X's only checker `distance` points above
    // it, every other checker of both sides borne off
    const Board board = board_with({{1, -1}, {1 + c.distance, 1}, {X_OFF, 14}, {O_OFF, -14}});
    // When the shots against O are counted
    const ShotCount count = shots(board, SIDE_O);
    // Then the one blot is hit by the classic number of throws
    EXPECT_EQ(count.total, c.throws);
    ASSERT_EQ(count.blots, 1);
    EXPECT_EQ(count.points[0], 1);
    EXPECT_EQ(count.throws[0], c.throws);
}

INSTANTIATE_TEST_SUITE_P(Distances, LoneBlot, testing::ValuesIn(LONE_SHOOTER), case_name);

TEST_F(MoveFacts, ACheckerOnTheBarReachesABlotTwentyFourAwayOnlyWithSixSix) {
    // Given O's blot on point 1 and X's only checker on its bar
    const Board board = board_with({{1, -1}, {X_BAR, 1}, {X_OFF, 14}, {O_OFF, -14}});
    // Then only 6-6 hits: it enters on 19 and steps to 13, 7 and 1
    EXPECT_EQ(shots(board, SIDE_O).total, 1);
}

// ---- Shots: blocks, the bar and several blots -------------------------------

// O's blot on point 1, X's shooter on point 7 (6 away), and O's blocks.
struct BlockCase {
    const char* name;
    std::initializer_list<int> blocks;  // points that O holds with two checkers
    int throws;
};

const BlockCase BLOCKS[] = {
    // 3-3 steps on 4: only the double is stopped.
    {"FourStopsThreeThree", {4}, 16},
    // 5-1 and 4-2 still go round by 6 and 5; 2-2 steps on 3.
    {"TwoAndThreeStopTwoTwo", {2, 3}, 16},
    // 3-3 and 2-2 stopped; 4-2 goes by 3 and 5-1 by 6 or 2.
    {"FourAndFiveStopBothDoubles", {4, 5}, 15},
    // Every way of 5-1, 4-2 and 2-2 is stopped; 3-3 goes by 4.
    {"TwoThreeFiveSixLeaveTheDirectSixesAndThreeThree", {2, 3, 5, 6}, 12},
};

class BlockedBlot : public MoveFacts, public testing::WithParamInterface<BlockCase> {};

TEST_P(BlockedBlot, LosesTheCombinationsThatLandOnABlock) {
    const BlockCase& c = GetParam();
    // Given the blot 6 away from the shooter and O's blocks in between
    Board board = board_with({{1, -1}, {7, 1}, {X_OFF, 14}});
    int o_checkers = 1;
    for (const int p : c.blocks) {
        board[p] = -2;
        o_checkers += 2;
    }
    board[O_OFF] = static_cast<std::int16_t>(-(CHECKERS_PER_SIDE - o_checkers));
    // When the shots are counted
    const ShotCount count = shots(board, SIDE_O);
    // Then only the throws whose every way passes a block are lost, and the
    // blocks (no blots) are not counted as blots
    EXPECT_EQ(count.total, c.throws);
    EXPECT_EQ(count.blots, 1);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockedBlot, testing::ValuesIn(BLOCKS), case_name);

// O's blot on point 1, X's shooter on point 7, and X's checkers on its bar.
struct BarCase {
    const char* name;
    int on_bar;
    std::initializer_list<int> o_blocks;  // X's entry points that O holds
    int throws;
};

const BarCase BAR[] = {
    // Every 6 hits after the other die enters; 3-3 and 2-2 enter and go on.
    {"OneOnTheBarLeavesOnlyOneDieToShoot", 1, {}, 13},
    // Non-doubles only enter; 6-6 and 3-3 enter both and hit with the rest.
    {"TwoOnTheBarLeaveOnlyTheDoubles", 2, {}, 2},
    // Only a 1 enters (on 24), so only 6-1 both enters and hits.
    {"ABlockedBoardLeavesOnlySixOne", 1, {19, 20, 21, 22, 23}, 2},
};

class BlotAgainstTheBar : public MoveFacts, public testing::WithParamInterface<BarCase> {};

TEST_P(BlotAgainstTheBar, IsHitOnlyOnceTheBarCheckersHaveEntered) {
    const BarCase& c = GetParam();
    // Given the blot 6 away from X's checker on 7 and X's checkers on the bar
    Board board = board_with({{1, -1}, {7, 1}, {X_BAR, c.on_bar}});
    board[X_OFF] = static_cast<std::int16_t>(CHECKERS_PER_SIDE - 1 - c.on_bar);
    int o_checkers = 1;
    for (const int p : c.o_blocks) {
        board[p] = -2;
        o_checkers += 2;
    }
    board[O_OFF] = static_cast<std::int16_t>(-(CHECKERS_PER_SIDE - o_checkers));
    ASSERT_TRUE(is_legal_board(board));
    // Then the shots are those that the bar leaves
    EXPECT_EQ(shots(board, SIDE_O).total, c.throws);
}

INSTANTIATE_TEST_SUITE_P(Bar, BlotAgainstTheBar, testing::ValuesIn(BAR), case_name);

TEST_F(MoveFacts, ABlotOnAnEntryPointIsHitByTheEnteringChecker) {
    // Given O's blot on point 20, where X enters with a 5, and X's only checker on its bar
    const Board board = board_with({{20, -1}, {X_BAR, 1}, {X_OFF, 14}, {O_OFF, -14}});
    // Then every 5 hits as it enters, and 4-1 and 3-2 enter and step onto it
    EXPECT_EQ(shots(board, SIDE_O).total, 15);
}

TEST_F(MoveFacts, SeveralBlotsAreCountedEachAndTogether) {
    // Given O's blots on points 1 and 3, 6 and 4 away from X's checker on 7
    const Board board = board_with({{1, -1}, {3, -1}, {7, 1}, {X_OFF, 14}, {O_OFF, -13}});
    // When the shots are counted
    const ShotCount count = shots(board, SIDE_O);
    // Then each blot has its own lone-blot count
    ASSERT_EQ(count.blots, 2);
    EXPECT_EQ(count.points[0], 1);
    EXPECT_EQ(count.throws[0], 17);
    EXPECT_EQ(count.points[1], 3);
    EXPECT_EQ(count.throws[1], 15);
    // And a throw that hits either counts once: every 6 or 4 (20), 5-1, 3-1,
    // 1-1, 2-2 and 3-3
    EXPECT_EQ(count.total, 27);
}

TEST_F(MoveFacts, ShotsAreTheSameForEitherSideOfAMirroredPosition) {
    // Given positions that games reach
    for (const Board& board : random_reachable_positions(300, 19)) {
        // When the shots against O are counted, and those against X in the mirrored position
        const ShotCount o = shots(board, SIDE_O);
        const ShotCount x = shots(mirror_board(board), SIDE_X);
        // Then they agree blot by blot (X's blots listed from the other end)
        ASSERT_EQ(o.total, x.total);
        ASSERT_EQ(o.blots, x.blots);
        for (int b = 0; b < o.blots; ++b) {
            const int mirrored = x.blots - 1 - b;
            ASSERT_EQ(x.points[mirrored], X_BAR - o.points[b]);
            ASSERT_EQ(x.throws[mirrored], o.throws[b]);
        }
    }
}

TEST_F(MoveFacts, NoBlotMeansNoShotAndNoContactMeansNoHit) {
    // Given the opening position (no blot), and a race where O's blot is behind X
    const Board race = board_with({{20, -1}, {2, 14}, {19, -14}, {3, 1}});
    // Then nothing hits
    EXPECT_EQ(shots(opening_position(), SIDE_O).total, 0);
    EXPECT_EQ(shots(opening_position(), SIDE_X).blots, 0);
    const ShotCount count = shots(race, SIDE_O);
    EXPECT_EQ(count.blots, 1);
    EXPECT_EQ(count.total, 0);
}

TEST_F(MoveFacts, AnOverfullBoardHasItsBlotsCountedWithoutOverrunning) {
    // Given a malformed board with one O checker on every point and X on its bar
    Board board = board_with({{X_BAR, 1}});
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p)
        board[p] = -1;
    // When the shots are counted
    const ShotCount count = shots(board, SIDE_O);
    // Then all 24 blots are listed, and every throw enters on one of them
    EXPECT_EQ(count.blots, LAST_POINT);
    EXPECT_EQ(count.points[LAST_POINT - 1], LAST_POINT);
    EXPECT_EQ(count.total, 36);
}

// ---- Pips, point kinds, the facts of one move -------------------------------

TEST(PipCount, CountsEachSideFromItsOwnHomeAndTheBarAsTwentyFive) {
    // The opening position: 167 pips each
    EXPECT_EQ(pip_count(opening_position(), SIDE_O), 167);
    EXPECT_EQ(pip_count(opening_position(), SIDE_X), 167);
    // O on point 24 is 1 pip from home, X on point 24 is 24; the bars are 25
    const Board board = board_with({{24, -2}, {O_BAR, -1}, {X_BAR, 2}, {3, 1}});
    EXPECT_EQ(pip_count(board, SIDE_O), 2 * 1 + 25);
    EXPECT_EQ(pip_count(board, SIDE_X), 2 * 25 + 3);
}

TEST(PointKind, NamesEachSidesHomeBarPointAnchorsAndTheRest) {
    struct Case {
        int point;
        PointKind for_o;
        PointKind for_x;
    };
    const Case cases[] = {
        {1, PointKind::Anchor, PointKind::Home},    {6, PointKind::Anchor, PointKind::Home},
        {7, PointKind::Other, PointKind::BarPoint}, {8, PointKind::Other, PointKind::Other},
        {17, PointKind::Other, PointKind::Other},   {18, PointKind::BarPoint, PointKind::Other},
        {19, PointKind::Home, PointKind::Anchor},   {24, PointKind::Home, PointKind::Anchor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(point_kind(c.point, SIDE_O), c.for_o) << "point " << c.point;
        EXPECT_EQ(point_kind(c.point, SIDE_X), c.for_x) << "point " << c.point;
    }
}

TEST_F(MoveFacts, AMoveThatHitsMakesAndBreaksPointsIsDescribedExactly) {
    // Given O's 3-1 from a position where X has blots on 20 and 4:
    // 17/20* 19/20 makes O's 5 point (board 20) with a hit and breaks 19
    const Board before = board_with(
        {{1, -2}, {17, -1}, {19, -2}, {12, -10}, {20, 1}, {4, 1}, {6, 5}, {8, 3}, {13, 5}});
    Board after = before;
    const MoveValue move[] = {17, 20, 19, 20, MOVE_END};
    apply_move(after, move, SIDE_O);
    // When its facts are found
    const PositionFacts facts = find_position_facts(before, after, SIDE_O, *scratch);
    // Then it hits one checker, makes 20 and breaks 19, bears nothing off
    EXPECT_EQ(facts.hits, 1);
    EXPECT_EQ(facts.made, PointSet{1} << 20);
    EXPECT_EQ(facts.broken, PointSet{1} << 19);
    EXPECT_EQ(facts.held, (PointSet{1} << 1) | (PointSet{1} << 12) | (PointSet{1} << 20));
    EXPECT_EQ(facts.borne_off, 0);
    // And the pip counts are those after the move: X's hit checker counts 25
    EXPECT_EQ(facts.own_pips, pip_count(before, SIDE_O) - 4);
    EXPECT_EQ(facts.opponent_pips, pip_count(before, SIDE_X) - 20 + 25);
    // And the blot left on 19 is 6 pips from X's bar checker alone: every 6
    // enters on it, and 5-1 (entering with the 1, as 20 is now closed), 4-2,
    // 3-3 and 2-2 enter and step onto it
    EXPECT_EQ(facts.shots.blots, 1);
    EXPECT_EQ(facts.shots.points[0], 19);
    EXPECT_EQ(facts.shots.total, 17);
}

TEST_F(MoveFacts, BearingOffIsCountedForEitherSide) {
    // Given X bearing two checkers off with 2-1 from points 2 and 1
    const Board before = board_with({{1, 1}, {2, 1}, {3, 2}, {X_OFF, 11}, {24, -15}});
    Board after = before;
    const MoveValue move[] = {2, 0, 1, 0, MOVE_END};
    apply_move(after, move, SIDE_X);
    // Then the facts of X's move count them
    const PositionFacts facts = find_position_facts(before, after, SIDE_X, *scratch);
    EXPECT_EQ(facts.borne_off, 2);
    EXPECT_EQ(facts.own_pips, 6);
    EXPECT_EQ(facts.made, 0u);
    EXPECT_EQ(facts.held, PointSet{1} << 3);
}

// ---- Comparing two moves ----------------------------------------------------

// Facts as compare_move_facts receives them: only the fields the test sets.
PositionFacts facts_with(int shots, PointSet held, PointSet made, PointSet broken, int hits,
                         int borne_off, int own_pips, int opponent_pips) {
    PositionFacts facts{};
    facts.shots.total = shots;
    facts.held = held;
    facts.made = made;
    facts.broken = broken;
    facts.hits = hits;
    facts.borne_off = borne_off;
    facts.own_pips = own_pips;
    facts.opponent_pips = opponent_pips;
    return facts;
}

constexpr PointSet P(int point) {
    return PointSet{1} << point;
}

TEST(CompareMoveFacts, RanksManyShotsFirstThenHomePointsThenHits) {
    // Given O's played move leaving 17 shots, hitting one, not making its
    // 5 point (20); the best leaves 11, hits none and makes the 5 point
    const PositionFacts played = facts_with(17, P(12), 0, 0, 1, 0, 150, 160);
    const PositionFacts best = facts_with(11, P(12) | P(20), P(20), 0, 0, 0, 150, 140);
    MoveFact facts[MAX_MOVE_FACTS];
    // When they are compared
    const int count = compare_move_facts(played, best, SIDE_O, facts);
    // Then the shots come first, then the home-board point; the hit finds no room
    ASSERT_EQ(count, 2);
    EXPECT_EQ(facts[0].kind, FactKind::Shots);
    EXPECT_EQ(facts[0].played, 17);
    EXPECT_EQ(facts[0].best, 11);
    EXPECT_EQ(facts[1].kind, FactKind::PointMade);
    EXPECT_EQ(facts[1].point_kind, PointKind::Home);
    EXPECT_EQ(facts[1].point, 20);
    EXPECT_EQ(facts[1].played, 0);
    EXPECT_EQ(facts[1].best, 1);
}

TEST(CompareMoveFacts, TellsFewShotsOnlyAfterHitsAndBearingOff) {
    // Given moves 3 shots apart that also differ in hits
    const PositionFacts played = facts_with(14, 0, 0, 0, 2, 0, 100, 130);
    const PositionFacts best = facts_with(11, 0, 0, 0, 1, 0, 100, 120);
    MoveFact facts[MAX_MOVE_FACTS];
    // When they are compared
    const int count = compare_move_facts(played, best, SIDE_O, facts);
    // Then the hits come first and the shots second
    ASSERT_EQ(count, 2);
    EXPECT_EQ(facts[0].kind, FactKind::Hits);
    EXPECT_EQ(facts[0].played, 2);
    EXPECT_EQ(facts[0].best, 1);
    EXPECT_EQ(facts[1].kind, FactKind::Shots);
}

TEST(CompareMoveFacts, TellsABrokenAnchorAndTheBarPointInOrder) {
    // Given X's played move breaking its anchor on 20 (held before by both,
    // kept by the best), and the best making X's bar point (7)
    const PositionFacts played = facts_with(0, P(13), 0, P(20), 0, 0, 120, 120);
    const PositionFacts best = facts_with(0, P(13) | P(20) | P(7), P(7), 0, 0, 0, 120, 120);
    MoveFact facts[MAX_MOVE_FACTS];
    // When they are compared
    const int count = compare_move_facts(played, best, SIDE_X, facts);
    // Then the bar point comes before the anchor, each told with who did it
    ASSERT_EQ(count, 2);
    EXPECT_EQ(facts[0].kind, FactKind::PointMade);
    EXPECT_EQ(facts[0].point_kind, PointKind::BarPoint);
    EXPECT_EQ(facts[0].point, 7);
    EXPECT_EQ(facts[0].best, 1);
    EXPECT_EQ(facts[1].kind, FactKind::PointBroken);
    EXPECT_EQ(facts[1].point_kind, PointKind::Anchor);
    EXPECT_EQ(facts[1].point, 20);
    EXPECT_EQ(facts[1].played, 1);
    EXPECT_EQ(facts[1].best, 0);
}

TEST(CompareMoveFacts, FallsBackToPipsAndSaysNothingOfEqualMoves) {
    // Given moves that differ only in the pips a bear-off wastes
    const PositionFacts played = facts_with(0, 0, 0, 0, 0, 1, 20, 60);
    const PositionFacts best = facts_with(0, 0, 0, 0, 0, 1, 18, 60);
    MoveFact facts[MAX_MOVE_FACTS];
    // Then the one fact is the pip counts of both sides after each move
    ASSERT_EQ(compare_move_facts(played, best, SIDE_O, facts), 1);
    EXPECT_EQ(facts[0].kind, FactKind::Pips);
    EXPECT_EQ(facts[0].played, 20);
    EXPECT_EQ(facts[0].best, 18);
    EXPECT_EQ(facts[0].played_opponent, 60);
    EXPECT_EQ(facts[0].best_opponent, 60);
    // And a move compared with itself gives no fact
    EXPECT_EQ(compare_move_facts(played, played, SIDE_O, facts), 0);
}

TEST_F(MoveFacts, ComparesTwoRealMovesFromTheirPositions) {
    // Given O's 6-1 from the opening position: the best makes O's bar point
    // (board point 18) and leaves no blot; the move played leaves blots on
    // 17, 18 and 23
    const Board before = opening_position();
    Board best = before;
    Board played = before;
    const MoveValue best_move[] = {12, 18, 17, 18, MOVE_END};
    const MoveValue played_move[] = {17, 23, 17, 18, MOVE_END};
    apply_move(best, best_move, SIDE_O);
    apply_move(played, played_move, SIDE_O);
    const PositionFacts best_facts = find_position_facts(before, best, SIDE_O, *scratch);
    const PositionFacts played_facts = find_position_facts(before, played, SIDE_O, *scratch);
    // When they are compared
    MoveFact facts[MAX_MOVE_FACTS];
    const int count = compare_move_facts(played_facts, best_facts, SIDE_O, facts);
    // Then the shots come first: X's two checkers on 24 hit with every 1 and
    // 6, and with 4-2, 3-3, 2-2 (to 18) and 5-2, 4-3 (to 17; 19 is closed)
    ASSERT_EQ(count, 2);
    EXPECT_EQ(facts[0].kind, FactKind::Shots);
    EXPECT_EQ(facts[0].played, 28);
    EXPECT_EQ(facts[0].best, 0);
    // And the bar point second, before the point on 17 that the move breaks
    EXPECT_EQ(facts[1].kind, FactKind::PointMade);
    EXPECT_EQ(facts[1].point_kind, PointKind::BarPoint);
    EXPECT_EQ(facts[1].point, 18);
    EXPECT_EQ(facts[1].played, 0);
}

}  // namespace
