/*
 * Checks how Moves are written in and read from standard backgammon notation ("8/5 6/5",
 * "bar/22*", "6/off(2)"). `standard_text` and `refusal_text` turn the notation calls into strings,
 * so cases compare plain text. The writing cases go from Board-slot step pairs to text. The
 * reading cases go from text back to steps, and each either matches the position the starts
 * notation reaches or gives an exact refusal line. Three property tests tie the two notations
 * together over random reachable positions. Every read first asks `count_obliged_moves` for O's
 * obliged count and passes it on.
 */
#include "console/notation.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/typed_move.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"
#include "tests/board_builder.hpp"
#include "tests/game_script.hpp"
#include "tests/named_cases.hpp"
#include "tools/random_positions.hpp"

namespace {

// Built once and shared by value among the writing and reading cases, so every case that names it
// starts from the same position.
const Board OPENING = opening_position();

// Side O's Board slot of its point `point` (1..24).
constexpr int o(int point) {
    // Side O's point p sits in Board slot 25 - p, while side X's point p is slot p. For example,
    // o(8) = 17 and o(5) = 20, so O's opening 3-1 written {17, 20, 19, 20} reads "8/5 6/5".
    return 25 - point;
}

// `steps` is taken by value, so appending MOVE_END changes only this copy. No count goes to the
// writer, so the terminator is the only thing that tells it where the pairs stop.
std::string standard_text(const Board& board, Side side, std::vector<MoveValue> steps) {
    steps.push_back(MOVE_END);
    // The writer fills a fixed buffer, and the return turns it into a std::string at its
    // terminating NUL.
    char text[MOVE_TEXT_CAPACITY];
    write_standard_move(board, side, steps.data(), text);
    return text;
}

// Captures what `write_refusal` prints, so a case can compare the whole refusal line as one
// string.
std::string refusal_text(const MoveVerdict& verdict, int die1, int die2) {
    std::ostringstream out;
    write_refusal(verdict, die1, die2, out);
    return out.str();
}

// ---- Writing ----

struct WriteCase {
    const char* name;
    Board board;
    Side side;
    // From/to pairs in Board slots, without the MOVE_END that `standard_text` appends.
    std::vector<MoveValue> steps;
    // The exact expected text. An empty string means the writer produces nothing.
    const char* text;
};

class WriteStandardMove : public testing::TestWithParam<WriteCase> {};

// Each WriteCase is run with no setup beyond the fixture.
TEST_P(WriteStandardMove, WritesThePairsAsPlayersDo) {
    // Given a Move of either side
    const WriteCase& c = GetParam();
    // When it is written, Then it reads as a player writes it
    EXPECT_EQ(standard_text(c.board, c.side, c.steps), c.text);
}

// Pairs are written in the mover's own numbering and ordered with the highest start first
// ({6,5,8,5} still gives "8/5 6/5"). One checker moving on joins into a chain, "24/18/13". A
// landing where the side already had a checker stays a separate pair, so 13/8 then 8/3 is "13/8
// 8/3". A hit is marked '*', and the hitting pair comes before a plain pair to the same point.
// Repeats are counted, "(2)". X bears off to slots 0 and below, O to 25 and above, and both are
// written "off".
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteStandardMove,
    testing::Values(
        // Side O numbers its points from its own home: board point p is 25 - p.
        WriteCase{"OpeningThreeOneOfO", OPENING, SIDE_O, {o(8), o(5), o(6), o(5)}, "8/5 6/5"},
        WriteCase{"HighestStartFirst", OPENING, SIDE_O, {o(6), o(5), o(8), o(5)}, "8/5 6/5"},
        WriteCase{"XInItsOwnNumbering", OPENING, SIDE_X, {13, 11, 24, 20}, "24/20 13/11"},
        WriteCase{"OneCheckerMovingOnIsAChain", OPENING, SIDE_X, {24, 18, 18, 13}, "24/18/13"},
        WriteCase{"AHitOnTheWayIsMarked",
                  board_with({{24, 2}, {18, -1}, {1, -14}, {6, 13}}),
                  SIDE_X,
                  {24, 18, 18, 13},
                  "24/18*/13"},
        WriteCase{
            "ACheckerThatWasThereBeforeIsNoChain", OPENING, SIDE_X, {8, 3, 13, 8}, "13/8 8/3"},
        WriteCase{"AHitAtTheEnd",
                  board_with({{13, 5}, {7, -1}, {1, -14}, {6, 10}}),
                  SIDE_X,
                  {13, 7, 13, 8},
                  "13/8 13/7*"},
        WriteCase{"XEntersFromTheBar",
                  board_with({{X_BAR, 1}, {13, 14}, {1, -15}}),
                  SIDE_X,
                  {X_BAR, 22, 13, 11},
                  "bar/22 13/11"},
        WriteCase{"OEntersFromTheBarAndHits",
                  board_with({{O_BAR, -1}, {3, 1}, {12, -14}, {13, 14}}),
                  SIDE_O,
                  {O_BAR, 3, 12, 14},
                  "bar/22* 13/11"},
        WriteCase{"XBearsOff",
                  board_with({{6, 5}, {5, 10}, {12, -15}}),
                  SIDE_X,
                  {6, 0, 5, -1},
                  "6/off 5/off"},
        WriteCase{"OBearsOffWithAHigherDie",
                  board_with({{o(5), -5}, {o(3), -10}, {12, 15}}),
                  SIDE_O,
                  {o(5), 26, o(3), 25},
                  "5/off 3/off"},
        WriteCase{
            "RepeatedPairsAreCounted", OPENING, SIDE_X, {8, 4, 8, 4, 6, 2, 6, 2}, "8/4(2) 6/2(2)"},
        WriteCase{"RepeatedChainsAreCounted",
                  OPENING,
                  SIDE_X,
                  {13, 11, 11, 9, 13, 11, 11, 9},
                  "13/11/9(2)"},
        WriteCase{"AHitComesBeforeAPlainLandingThere",
                  board_with({{13, 5}, {9, -1}, {1, -14}, {6, 10}}),
                  SIDE_X,
                  {13, 9, 13, 9},
                  "13/9* 13/9"},
        WriteCase{"TheLongestChain",
                  board_with({{24, 1}, {18, -1}, {12, -1}, {6, -1}, {1, 14}, {20, -12}}),
                  SIDE_X,
                  {24, 18, 18, 12, 12, 6, 6, 0},
                  "24/18*/12*/6*/off"},
        WriteCase{"AnEmptyMoveIsNoText", OPENING, SIDE_O, {}, ""}),
    case_name);

// Bars map to STANDARD_BAR. Slots map to the side's own numbers, so O's slot 19 is its 6 point and
// X's slot 19 stays 19. Any slot at or past the side's home edge (O: 25, 30; X: 0, -5) maps to
// STANDARD_OFF.
TEST(StandardPoint, NumbersEachSideFromItsOwnHome) {
    EXPECT_EQ(standard_point(O_BAR, SIDE_O), STANDARD_BAR);
    EXPECT_EQ(standard_point(X_BAR, SIDE_X), STANDARD_BAR);
    EXPECT_EQ(standard_point(1, SIDE_O), 24);
    EXPECT_EQ(standard_point(19, SIDE_O), 6);
    EXPECT_EQ(standard_point(19, SIDE_X), 19);
    EXPECT_EQ(standard_point(25, SIDE_O), STANDARD_OFF);
    EXPECT_EQ(standard_point(30, SIDE_O), STANDARD_OFF);
    EXPECT_EQ(standard_point(0, SIDE_X), STANDARD_OFF);
    EXPECT_EQ(standard_point(-5, SIDE_X), STANDARD_OFF);
}

// ---- Reading ----

// O on the bar, X holding O's 21 and 20 points, with a blot on O's 11 point.
const Board O_ON_BAR =
    board_with({{O_BAR, -1}, {o(21), 2}, {o(20), 2}, {o(11), 1}, {o(13), -14}, {6, 10}});
// O bearing off: two checkers on its 6 point, one on 4, twelve off.
const Board O_BEARING_OFF = board_with({{o(6), -2}, {o(4), -1}, {O_OFF, -12}, {6, 15}});
// O with one checker still outside its home board.
const Board O_ALMOST_HOME = board_with({{o(13), -1}, {o(6), -14}, {6, 15}});
// X blots on O's 7 and 18 points; O's 19 point open.
const Board X_BLOTS = board_with({{o(7), 1}, {o(18), 1}, {o(24), -2}, {o(13), -13}, {3, 13}});

// One reading case: a position with O to play, a roll, the typed text and the expected outcome.
struct ReadCase {
    const char* name;
    Board board;
    int die1;
    int die2;
    const char* text;
    // The starts word is a comma list of O's Board slots, such as "17,19" for 8/5 6/5 with 3-1. It
    // is handed to `game_script::position_after_word` to get the position an accepted reading must
    // reach.
    const char* starts;   // the starts word that reaches the same position, or "" when refused
    MoveRefusal refusal;  // NONE when accepted
    const char* reason;   // the refusal's line
};

class ReadStandardMove : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadStandardMove, AcceptsWhatTheStartsWordAcceptsOrSaysWhyNot) {
    // Given a position, a roll and a typed move
    const ReadCase& c = GetParam();
    // `read_standard_move` needs O's obliged count for this roll. Each case must allow at least
    // one move, otherwise the case itself is wrong.
    const int obliged = count_obliged_moves(c.board, c.die1, c.die2, SIDE_O);
    ASSERT_GT(obliged, 0);
    // Sized to the largest Move. The reader fills it only when it accepts.
    MoveValue move[MAX_MOVE_VALUES];

    // When it is read in standard notation
    const MoveVerdict verdict = read_standard_move(c.board, c.die1, c.die2, obliged, c.text, move);

    // Then it is the play of the starts word, or refused with the reason
    EXPECT_EQ(verdict.refusal, c.refusal) << refusal_text(verdict, c.die1, c.die2);
    // An accepted reading is checked three ways: it has no refusal, the game's own check answers
    // 1, and the position after it equals the starts word's position.
    if (c.refusal == MoveRefusal::NONE) {
        ASSERT_EQ(verdict.refusal, MoveRefusal::NONE);
        // The check gets a copy, so whatever it does to its array, `board_after` below still works
        // from the steps exactly as read.
        MoveValue checked[MAX_MOVE_VALUES];
        std::copy(move, move + MAX_MOVE_VALUES, checked);
        EXPECT_EQ(check_player_move(c.board, c.die1, c.die2, SIDE_O, checked), 1);
        const Board after = board_after(c.board, move, SIDE_O);
        const std::optional<Board> expected =
            game_script::position_after_word(c.board, c.die1, c.die2, c.starts);
        ASSERT_TRUE(expected.has_value()) << "the game refuses the starts " << c.starts;
        EXPECT_EQ(after, *expected);
    } else {
        // A refused reading must print exactly the case's line. That line names the typed pair,
        // the roll or the point where that helps.
        EXPECT_EQ(refusal_text(verdict, c.die1, c.die2), c.reason);
    }
}

// Short name so the accepted cases fit on one line.
constexpr MoveRefusal OK = MoveRefusal::NONE;

INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadStandardMove,
    testing::Values(
        ReadCase{"TheOpeningThreeOne", OPENING, 3, 1, "8/5 6/5", "17,19", OK, ""},
        ReadCase{"PairsInAnyOrder", OPENING, 3, 1, "6/5 8/5", "17,19", OK, ""},
        ReadCase{"DiceInTheOtherOrder", OPENING, 1, 3, "8/5 6/5", "19,17", OK, ""},
        ReadCase{"CommasAndBlanks", OPENING, 3, 1, "  8 / 5 ,6/5  ", "17,19", OK, ""},
        ReadCase{"AChain", OPENING, 6, 5, "24/18/13", "1,7", OK, ""},
        ReadCase{"AChainTheOtherWay", OPENING, 6, 5, "24/19/13", "", MoveRefusal::BLOCKED,
                 "point 19 is blocked: the computer holds it"},
        ReadCase{"ASumOfBothDice", OPENING, 6, 5, "24/13", "1,7", OK, ""},
        ReadCase{"ASumOfADouble", OPENING, 2, 2, "24/16", "1,3,5,7", OK, ""},
        ReadCase{"RepeatsOfADouble", OPENING, 4, 4, "8/4(2) 6/2(2)", "17,17,19,19", OK, ""},
        ReadCase{"RepeatsWrittenOut", OPENING, 4, 4, "8/4 6/2 6/2 8/4", "17,17,19,19", OK, ""},
        ReadCase{"ARepeatedChain", OPENING, 2, 2, "13/11/9(2)", "12,12,14,14", OK, ""},
        ReadCase{"AHitMarked", X_BLOTS, 6, 5, "13/7* 13/8", "12,12", OK, ""},
        ReadCase{"AHitUnmarked", X_BLOTS, 6, 5, "13/7 13/8", "12,12", OK, ""},
        // 24/13 can go by O's 18 point (an X blot there is hit) or its 19 point.
        ReadCase{"ASumThatHitsOnTheWayWhenMarked", X_BLOTS, 6, 5, "24/18*/13", "1,7", OK, ""},
        ReadCase{"ASumHitsOnlyWhenMarked", X_BLOTS, 6, 5, "24/13", "1,6", OK, ""},
        ReadCase{"ASumMarkedAtTheHit", X_BLOTS, 5, 6, "24/18*/13", "1,7", OK, ""},
        ReadCase{"EnteringFromTheBar", O_ON_BAR, 3, 2, "bar/22 13/11*", "0,12", OK, ""},
        ReadCase{"TheBarInCapitals", O_ON_BAR, 3, 2, "BAR/22 13/11", "0,12", OK, ""},
        ReadCase{"TheBarAs25", O_ON_BAR, 3, 2, "25/22 13/11", "0,12", OK, ""},
        ReadCase{"EnteringAndMovingOn", O_ON_BAR, 2, 1, "bar/23/22", "0,2", OK, ""},
        ReadCase{"BearingOff", O_BEARING_OFF, 6, 4, "6/off 4/off", "19,21", OK, ""},
        ReadCase{"BearingOffInCapitalsOr0", O_BEARING_OFF, 6, 4, "6/OFF 4/0", "19,21", OK, ""},
        ReadCase{"BearingOffWithAHigherDie", O_BEARING_OFF, 6, 6, "6/off(2) 4/off", "19,19,21", OK,
                 ""},
        ReadCase{"MovingInsideTheHomeBoard", O_BEARING_OFF, 2, 1, "6/4 4/3", "19,21", OK, ""}),
    case_name);

// One or more cases for each kind of refusal, each with its printed line. Anything that is not
// from/to pairs, including a starts word, a dash, a pair to the bar, a pair from off, an unclosed
// repeat or a point past 25, is MALFORMED with the same usage hint. The other refusals name the
// pair, die, count or point at fault.
INSTANTIATE_TEST_SUITE_P(
    Refused, ReadStandardMove,
    testing::Values(
        ReadCase{"NoText", OPENING, 3, 1, "  ", "", MoveRefusal::MALFORMED,
                 "type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or 6/off 5/off"},
        ReadCase{"TheStartsWord", OPENING, 3, 1, "17,19", "", MoveRefusal::MALFORMED,
                 "type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or 6/off 5/off"},
        ReadCase{"ADash", OPENING, 3, 1, "8-5 6-5", "", MoveRefusal::MALFORMED,
                 "type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or 6/off 5/off"},
        ReadCase{"ToTheBar", OPENING, 3, 1, "8/bar", "", MoveRefusal::MALFORMED,
                 "type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or 6/off 5/off"},
        ReadCase{"FromOff", OPENING, 3, 1, "off/5", "", MoveRefusal::MALFORMED,
                 "type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or 6/off 5/off"},
        ReadCase{"AnUnclosedRepeat", OPENING, 4, 4, "8/4(2", "", MoveRefusal::MALFORMED,
                 "type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or 6/off 5/off"},
        ReadCase{"APointPast25", OPENING, 3, 1, "26/23 6/5", "", MoveRefusal::MALFORMED,
                 "type your move as from/to pairs, such as 8/5 6/5, bar/22 13/11 or 6/off 5/off"},
        ReadCase{"Backwards", OPENING, 3, 1, "5/8 6/5", "", MoveRefusal::BACKWARDS,
                 "5/8 goes the wrong way: your checkers move down towards 1"},
        ReadCase{"NoDieThatFar", OPENING, 3, 1, "13/7", "", MoveRefusal::NO_SUCH_DIE,
                 "13/7: no die of 3-1, nor their sum, moves a checker that far"},
        ReadCase{"NoSumOfADoubleThatFar", OPENING, 2, 2, "13/10", "", MoveRefusal::NO_SUCH_DIE,
                 "13/10: no die of 2-2, nor a sum of them, moves a checker that far"},
        ReadCase{"TheSameDieTwice", OPENING, 3, 1, "8/5 6/3", "", MoveRefusal::DIE_TWICE,
                 "the roll 3-1 has one 3, which this move plays more than once"},
        ReadCase{"MoreDiceThanTheRoll", OPENING, 3, 1, "8/5 6/5 24/23", "",
                 MoveRefusal::TOO_MANY_DICE, "the roll 3-1 plays 2 dice; this move plays more"},
        ReadCase{"TooManyPairsToCount", OPENING, 3, 1, "8/5/4/3/2/1 6/5/4/3/2", "",
                 MoveRefusal::TOO_MANY_DICE, "the roll 3-1 plays 2 dice; this move plays more"},
        // O's only checker that can move at all is on 13; after 13/7 the 5 is blocked.
        ReadCase{"MoreThanTheOneDieThatPlays",
                 board_with({{o(13), -1}, {o(6), -14}, {o(8), 2}, {o(2), 2}, {o(1), 2}, {1, 9}}), 6,
                 5, "13/7 13/8", "", MoveRefusal::TOO_MANY_DICE,
                 "only 1 die of 6-5 can be played here; this move plays more"},
        ReadCase{"OneDieOfTwoPlayed", OPENING, 3, 1, "8/5", "", MoveRefusal::MORE_DICE,
                 "the 1 must be played too"},
        ReadCase{"TheOtherDieOfTwoPlayed", OPENING, 3, 1, "6/5", "", MoveRefusal::MORE_DICE,
                 "the 3 must be played too"},
        ReadCase{"TwoOfFourMovesOfADouble", OPENING, 4, 4, "8/4(2)", "", MoveRefusal::MORE_DICE,
                 "4 moves of 4 must be played; this move plays 2"},
        ReadCase{"NoCheckerThere", OPENING, 3, 1, "7/4 6/5", "", MoveRefusal::NO_CHECKER,
                 "you have no checker on 7"},
        ReadCase{"NoCheckerOnTheBar", OPENING, 3, 1, "bar/22 6/5", "", MoveRefusal::NO_CHECKER,
                 "you have no checker on the bar"},
        ReadCase{"MoreCheckersFromAPointThanItHolds", OPENING, 6, 6, "24/18(3) 13/7", "",
                 MoveRefusal::NO_CHECKER, "you have only 2 checkers on 24"},
        ReadCase{"TwoEntriesWithOneCheckerOnTheBar", O_ON_BAR, 3, 2, "bar/22 bar/23", "",
                 MoveRefusal::NO_CHECKER, "you have only 1 checker on the bar"},
        ReadCase{"TheBarFirst", O_ON_BAR, 3, 2, "13/10 13/11", "", MoveRefusal::BAR_FIRST,
                 "your checker on the bar must enter first"},
        ReadCase{"ABlockedEntry", O_ON_BAR, 5, 2, "bar/20 13/11", "", MoveRefusal::BLOCKED,
                 "point 20 is blocked: the computer holds it"},
        ReadCase{"ABlockedPoint", OPENING, 6, 5, "24/18 24/19", "", MoveRefusal::BLOCKED,
                 "point 19 is blocked: the computer holds it"},
        ReadCase{"BearingOffBeforeAllAreHome", O_ALMOST_HOME, 6, 5, "6/off 13/8", "",
                 MoveRefusal::NOT_ALL_HOME,
                 "you may bear off only when all your checkers are in your home board (1 to 6)"},
        ReadCase{"BearingOffAHigherDieWithACheckerBehind", O_BEARING_OFF, 6, 5, "6/off 4/off", "",
                 MoveRefusal::HIGHER_FIRST,
                 "a 5 bears off from 4 only when no checker stands higher"}),
    case_name);

// ---- Both notations accept the same plays ----

// The position after `move` from `board`.
Board played(const Board& board, const MoveValue* move) {
    // The mover owns the checker that the first step takes.
    return board_after(board, move, board[move[0]] > 0 ? SIDE_X : SIDE_O);
}

// Reads `text` for the roll; the position it reaches, or nothing when refused.
std::optional<Board> after_text(const Board& board, int die1, int die2, int obliged,
                                const char* text) {
    // Takes a Board and a step array and plays the step array from it. The side comes from the
    // sign of the checker count on the first step's start slot: positive is X, negative is O. So
    // the first step must start where the mover has a checker.
    MoveValue move[MAX_MOVE_VALUES];
    // Any refusal means the text reaches no position.
    if (read_standard_move(board, die1, die2, obliged, text, move).refusal != MoveRefusal::NONE) {
        return std::nullopt;
    }
    // The Move read is one that the game's check accepts, and its starts word too.
    MoveValue again[MAX_MOVE_VALUES];
    // The check gets a copy, as in the parameterised test, so `move` is passed on exactly as read.
    std::copy(move, move + MAX_MOVE_VALUES, again);
    EXPECT_EQ(check_player_move(board, die1, die2, SIDE_O, again), 1) << text;
    char word[MOVE_WORD_CAPACITY];
    // Every Move the reader accepts must also be expressible as a starts word, and that word must
    // reach the same position. These are EXPECTs, so a mismatch is reported but the position is
    // still returned.
    EXPECT_TRUE(write_move_word(board, die1, die2, obliged, move, word)) << text;
    EXPECT_EQ(game_script::position_after_word(board, die1, die2, word), played(board, move))
        << text;
    return played(board, move);
}

// Checks writer and reader against each other over every Move `generate_moves` lists for O, for
// every ordered roll, in each position from `random_reachable_positions(300, 19)`.
TEST(ReadStandardMove, AcceptsExactlyThePlaysOfTheStartsWordsOverRandomPositions) {
    // Given positions of real games and every roll in both orders
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    // Counters for the summary line and for the closing sanity checks.
    int generated = 0, accepted = 0, refused = 0;
    for (const Board& board : random_reachable_positions(300, 19)) {
        for (int die1 = 1; die1 <= 6; ++die1) {
            for (int die2 = 1; die2 <= 6; ++die2) {
                const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
                // A roll with nothing to play is skipped, since reading needs at least one obliged
                // move.
                if (obliged == 0) continue;
                const int count = generate_moves(board, die1, die2, SIDE_O, list);
                // The list holds Moves end to end at a fixed stride, so Move i starts at i *
                // stride.
                const int stride = move_list_stride(list);
                for (int i = 0; i < count; ++i) {
                    const MoveValue* move = list.data() + i * stride;
                    ++generated;
                    // When a generated Move is written in standard notation and read back
                    char text[MOVE_TEXT_CAPACITY];
                    // The standard text is produced from the generated Move, then read back
                    // through the same checks as `after_text`.
                    write_standard_move(board, SIDE_O, move, text);
                    const std::optional<Board> reached =
                        after_text(board, die1, die2, obliged, text);
                    // Then it is accepted exactly when a starts word gives its position
                    char word[MOVE_WORD_CAPACITY];
                    const bool has_word = write_move_word(board, die1, die2, obliged, move, word);
                    // Generated Moves may include plays the game would not accept as a full move.
                    // For each one, standard text must be accepted exactly when a starts word
                    // exists. If both accept, they must reach the same position.
                    ASSERT_EQ(reached.has_value(), has_word) << text << " / " << word;
                    if (has_word) {
                        ASSERT_EQ(*reached, played(board, move)) << text;
                        ++accepted;
                    } else {
                        ++refused;
                    }
                }
            }
        }
    }
    // The lower bound makes sure the loops really exercised the reader, rather than passing with
    // almost nothing accepted.
    EXPECT_GT(accepted, 100000);
    // Every generated Move is counted exactly once, as either accepted or refused.
    EXPECT_EQ(accepted + refused, generated);
    std::cout << generated << " generated Moves: " << accepted << " accepted in both notations, "
              << refused << " in neither\n";
}

// Goes the other way round: every starts word the game accepts, for rolls with one or two obliged
// moves, must survive being written in standard notation and read back.
TEST(ReadStandardMove, AcceptsEveryStartsWordOfTwoOrFewerStepsWrittenInStandardNotation) {
    // Given positions of real games and every roll that plays at most two steps
    int words = 0;
    for (const Board& board : random_reachable_positions(60, 7)) {
        for (int die1 = 1; die1 <= 6; ++die1) {
            for (int die2 = 1; die2 <= 6; ++die2) {
                const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
                // Rolls with more than two obliged moves are left out, so the word loops stay at
                // most LAST_POINT + 1 squared per roll.
                if (obliged == 0 || obliged > 2) continue;
                // When every word of starts that the game accepts is played,
                // written in standard notation and read back
                for (int first = 0; first <= LAST_POINT; ++first) {
                    // With one obliged move this inner loop runs once with second = 0, and the
                    // word is just the first slot, with no comma.
                    for (int second = 0; second <= (obliged == 2 ? LAST_POINT : 0); ++second) {
                        std::string word = std::to_string(first);
                        if (obliged == 2) word += ',' + std::to_string(second);
                        MoveValue move[MAX_MOVE_VALUES];
                        // Most slot pairs make no legal play. They are skipped either when
                        // `build_typed_move` cannot build steps or when the game's check does not
                        // answer 1.
                        if (!build_typed_move(word.c_str(), obliged, die1, move) ||
                            check_player_move(board, die1, die2, SIDE_O, move) != 1) {
                            continue;
                        }
                        ++words;
                        char text[MOVE_TEXT_CAPACITY];
                        write_standard_move(board, SIDE_O, move, text);
                        // Then the text reaches the same position
                        const std::optional<Board> reached =
                            after_text(board, die1, die2, obliged, text);
                        // Every accepted word must be accepted as standard text too, and reach the
                        // same position as the word's own steps.
                        ASSERT_TRUE(reached.has_value()) << word << " -> " << text;
                        ASSERT_EQ(*reached, played(board, move)) << word << " -> " << text;
                    }
                }
            }
        }
    }
    // The lower bound makes sure enough words were actually read back for the test to mean
    // something.
    EXPECT_GT(words, 10000);
    std::cout << words << " starts words read back from standard notation\n";
}

// Random lines of 0 to 23 characters, drawn from the notation's own characters plus others.
// Whatever the reader makes of a line, an acceptance must be a play the game's check accepts, and
// a refusal must print some reason.
TEST(ReadStandardMove, NeverAcceptsAnythingButAPlayOnRandomText) {
    // Given random lines made of the characters of the notation and others
    std::mt19937 rng(5);
    // '/' appears four times, so it is drawn four times as often as any other single character.
    const std::string alphabet = "0123456789//// *()barofBAROF,\t-x";
    const std::vector<Board> positions = random_reachable_positions(40, 3);
    for (int n = 0; n < 4000; ++n) {
        // The 40 positions are used in turn, n modulo their count.
        const Board& board = positions[n % positions.size()];
        const int die1 = 1 + static_cast<int>(rng() % 6), die2 = 1 + static_cast<int>(rng() % 6);
        const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
        // A roll with nothing to play is skipped, since reading needs at least one obliged move.
        if (obliged == 0) continue;
        std::string text;
        const int length = static_cast<int>(rng() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[rng() % alphabet.size()];
        // When it is read, Then it is a play the game accepts, or refused with a reason
        MoveValue move[MAX_MOVE_VALUES];
        const MoveVerdict verdict =
            read_standard_move(board, die1, die2, obliged, text.c_str(), move);
        if (verdict.refusal == MoveRefusal::NONE) {
            EXPECT_EQ(check_player_move(board, die1, die2, SIDE_O, move), 1) << text;
        } else {
            EXPECT_NE(refusal_text(verdict, die1, die2), "") << text;
        }
    }
}

}  // namespace
