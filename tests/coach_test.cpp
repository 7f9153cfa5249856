#include "console/coach.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "rules/player_move.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"

namespace {

// The coach with the game's network, one ply deep, as the game makes it.
class CoachJudging : public testing::Test {
  protected:
    NetworkOwner network = create_game_network();
    std::unique_ptr<LookaheadScratch> scratch = std::make_unique<LookaheadScratch>();

    std::unique_ptr<Coach> make_coach(MoveNotation notation) const {
        std::unique_ptr<Coach> coach = std::make_unique<Coach>();
        coach->plies = 1;
        coach->notation = notation;
        return coach;
    }

    // Judges the player's move typed as the starts word `word` from `board`
    // with the roll die1, die2 in turn `turn`, and returns what the coach wrote.
    std::string judge(Coach& coach, int turn, const Board& board, int die1, int die2,
                      const char* word) {
        const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
        MoveValue move[MAX_MOVE_VALUES];
        EXPECT_TRUE(build_typed_move(word, obliged, die1, move)) << word;
        EXPECT_EQ(check_player_move(board, die1, die2, SIDE_O, move), 1) << word;
        std::ostringstream out;
        coach_judge_player(coach, *network, *scratch, turn, board, die1, die2, obliged, move, out);
        return out.str();
    }
};

// `line` with every equity ("+0.123", "0.477", "less than 0.001") written as "#".
std::string without_equities(const std::string& line) {
    static const std::regex NUMBER(R"((less than )?[+-]?[0-9]+\.[0-9]+)");
    return std::regex_replace(line, NUMBER, "#");
}

// One move judged, in both numberings: the best move and the facts that set
// the played move apart from it, hand-checked.
struct JudgedCase {
    const char* name;
    Board board;
    int die1;
    int die2;
    const char* played;  // typed as a starts word
    const char* best_starts;
    const char* facts_starts;  // in board numbers
    const char* played_standard;
    const char* best_standard;
    const char* facts_standard;  // in the player's own numbers
};

// Side X's 14 checkers in its home board (positive counts, on 1..5).
constexpr int X_HOME[][2] = {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 2}};

// A position of the cases: the slots given (side O's checkers and X's 15th)
// and X_HOME.
Board position(std::initializer_list<SlotCount> o_and_x) {
    Board board = board_with(o_and_x);
    for (const auto& [point, count] : X_HOME)
        board[point] = static_cast<std::int16_t>(board[point] + count);
    return board;
}

const JudgedCase JUDGED_CASES[] = {
    // O's blot on 18 is 6 away from X's checker on 24 and nothing blocks:
    // 11 throws with a 6, 5-1 and 4-2 both ways, 3-3 and 2-2 make 17; 4-4
    // hits the blot on 8 (24/20/16/12/8*) too: 18. The blot on 7 is 17 away.
    // The best (7/13 12/13) leaves its blot on 7, out of reach.
    {"ABlotSixAwayAndOneSixteenAway", position({{24, 1}, {7, -2}, {12, -1}, {O_OFF, -12}}), 6, 1,
     "12,7", "7,12", "yours leaves 18 shots (the best leaves none); the best makes your 13 point",
     "18/17 13/7", "18/12 13/12",
     "yours leaves 18 shots (the best leaves none); the best makes your 12 point"},
    // The blot on 19 is 5 away from 24: 11 throws with a 5, 4-1 and 3-2 both
    // ways: 15. Running home keeps the 7 point, which the best breaks.
    {"ABlotFiveAway", position({{24, 1}, {7, -2}, {12, -1}, {O_OFF, -12}}), 6, 1, "12", "7,12",
     "yours leaves 15 shots (the best leaves none); the best breaks your 7 point", "13/7/6",
     "18/12 13/12", "yours leaves 15 shots (the best leaves none); the best breaks your 18 point"},
    // The blot on 18 is 3 away from X's checker on 21: 11 throws with a 3,
    // 2-1 both ways and 1-1 make 14, but not 6-3: after 21/18* the 6 cannot
    // be played (12 is blocked, X cannot bear off yet) while 21/15 5/2 plays
    // both dice, which the rules demand: 12. The blot on 24 is behind X. The
    // best hits on 21 and makes the point there (X's checker then enters).
    {"ASixThreeThatCannotHit",
     position({{21, 1}, {12, -2}, {17, -1}, {20, -1}, {22, -2}, {O_OFF, -9}}), 4, 1, "20,17",
     "17,20", "yours leaves 12 shots (the best leaves none); the best makes your 21 point",
     "8/7 5/1", "8/4* 5/4",
     "yours leaves 12 shots (the best leaves none); the best makes your 4 point"},
    // No contact: the best bears a checker off from 21 and breaks that point;
    // the move played keeps both points and bears off none.
    {"ABearOffMissed", position({{6, 1}, {20, -3}, {21, -3}, {O_OFF, -9}}), 4, 1, "20,21", "21,21",
     "the best breaks your 21 point; yours bears off no checker (the best bears off 1)", "5/1 4/3",
     "4/3 4/off",
     "the best breaks your 4 point; yours bears off no checker (the best bears off 1)"},
    // The best hits X's blot on 15 with a checker from 13 that runs on to 19,
    // breaking the 13 point; the move played leaves the blot alone.
    {"AHitMissed",
     position({{15, 1}, {9, -2}, {13, -2}, {19, -2}, {20, -2}, {21, -2}, {O_OFF, -5}}), 2, 2,
     "9,9,11,11", "9,13,15,17",
     "yours hits no checker (the best hits 1); the best breaks your 13 point", "16/14/12(2)",
     "16/14 12/10*/8/6", "yours hits no checker (the best hits 1); the best breaks your 12 point"},
    // A race in which both moves keep the same points: nothing to tell.
    {"NoFactSetsThemApart", position({{6, 1}, {13, -4}, {14, -4}, {O_OFF, -7}}), 2, 1, "13",
     "13,13", "", "12/10/9", "12/11 12/10", ""},
};

class JudgedMove : public CoachJudging, public testing::WithParamInterface<JudgedCase> {};

// The judging line as it must read, equities written as "#".
std::string judging_line(const char* best, const char* facts) {
    return std::string("coach: your move (#) gave away # points against the best, ") + best +
           " (#)" + (*facts != '\0' ? std::string(": ") + facts : "") + "\n";
}

TEST_P(JudgedMove, NamesTheFactsThatSetItApartFromTheBestInTheNumberingInForce) {
    const JudgedCase& c = GetParam();
    for (const MoveNotation notation : {MoveNotation::STARTS, MoveNotation::STANDARD}) {
        const bool standard = notation == MoveNotation::STANDARD;
        SCOPED_TRACE(standard ? "standard" : "starts");
        // Given the coach in either notation
        std::unique_ptr<Coach> coach = make_coach(notation);
        // When it judges the move played
        const std::string line = judge(*coach, 1, c.board, c.die1, c.die2, c.played);
        // Then its line names the best move and the facts that set the two apart
        EXPECT_EQ(without_equities(line), standard ? judging_line(c.best_standard, c.facts_standard)
                                                   : judging_line(c.best_starts, c.facts_starts));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JudgedMove, testing::ValuesIn(JUDGED_CASES), case_name);

// The equity given away in a judging line.
double given_away(const std::string& line) {
    const std::string label = "gave away ";
    return std::strtod(line.c_str() + line.find(label) + label.size(), nullptr);
}

TEST_F(CoachJudging, ReviewsTheThreeCostliestMovesWithTheirTurnsRollsMovesAndFacts) {
    for (const MoveNotation notation : {MoveNotation::STARTS, MoveNotation::STANDARD}) {
        const bool standard = notation == MoveNotation::STANDARD;
        SCOPED_TRACE(standard ? "standard" : "starts");
        // Given a coach that judged the cases' moves, one in every second turn
        std::unique_ptr<Coach> coach = make_coach(notation);
        struct Judged {
            int turn;
            double given_away;
            const JudgedCase* judged;
        };
        std::vector<Judged> judged;
        int turn = 0;
        for (const JudgedCase& c : JUDGED_CASES) {
            turn += 2;
            const std::string line = judge(*coach, turn, c.board, c.die1, c.die2, c.played);
            judged.push_back({turn, given_away(line), &c});
        }
        // When it reviews the game
        std::ostringstream out;
        print_coach_review(*coach, out);
        // Then it goes over the three costliest, costliest first, each with its
        // turn, roll, the move played and the best one, and the facts
        std::stable_sort(judged.begin(), judged.end(), [](const Judged& a, const Judged& b) {
            return a.given_away > b.given_away;
        });
        ASSERT_GT(judged[2].given_away, judged[3].given_away) << "the cases must not tie";
        const char* ranks[] = {"costliest", "2nd costliest", "3rd costliest"};
        std::string expected;
        for (int j = 0; j < 3; ++j) {
            const JudgedCase& c = *judged[j].judged;
            const char* facts = standard ? c.facts_standard : c.facts_starts;
            expected += std::string("coach: ") + ranks[j] + ", your turn " +
                        std::to_string(judged[j].turn) + ", roll " + std::to_string(c.die1) + ':' +
                        std::to_string(c.die2) + ": you played " +
                        (standard ? c.played_standard : c.played) +
                        " and gave away # points against the best, " +
                        (standard ? c.best_standard : c.best_starts) +
                        (*facts != '\0' ? std::string(": ") + facts : "") + "\n";
        }
        EXPECT_EQ(without_equities(out.str()), expected);
    }
}

TEST_F(CoachJudging, ReviewsNothingWhenNothingWasGivenAway) {
    // Given a coach that judged only the best move of a real choice
    std::unique_ptr<Coach> coach = make_coach(MoveNotation::STARTS);
    const JudgedCase& c = JUDGED_CASES[0];
    const std::string line = judge(*coach, 1, c.board, c.die1, c.die2, c.best_starts);
    EXPECT_EQ(line, "");
    EXPECT_EQ(coach->player.choices, 1);
    // When it reviews the game
    std::ostringstream out;
    print_coach_review(*coach, out);
    // Then it writes nothing
    EXPECT_EQ(out.str(), "");
}

}  // namespace

namespace {

// ---- Cube actions ----

// A decision where the roller's best is to double and the taker's to take:
// no double +0.400, double/take +0.600, double/pass +1.000.
constexpr CubeDecision DOUBLE_TAKE{0.4f, 0.6f, 1.0f, DoublerAction::DOUBLE, TakerAction::TAKE,
                                   0.2f};
// One where the taker must pass: double/take +1.300 is worse for it than +1.000.
constexpr CubeDecision DOUBLE_PASS{0.7f, 1.3f, 1.0f, DoublerAction::DOUBLE, TakerAction::PASS,
                                   0.2f};

struct CubeJudgmentCase {
    const char* name;
    bool as_taker;  // judges an answer to the computer's double, not a double
    CubeDecision decision;
    bool acted;  // doubled, or took
    const char* line;
};

class CubeJudgment : public testing::TestWithParam<CubeJudgmentCase> {};

TEST_P(CubeJudgment, SaysRightOrWrongWhatItCostAndTheEquitiesFromThePlayersSide) {
    // Given a cube decision and the player's action
    const CubeJudgmentCase& c = GetParam();
    const std::unique_ptr<Coach> coach = std::make_unique<Coach>();
    std::ostringstream out;

    // When the coach judges it
    if (c.as_taker) {
        coach_judge_take(*coach, c.decision, c.acted, out);
    } else {
        coach_judge_double(*coach, c.decision, c.acted, out);
    }

    // Then one line says so, and the tally counts it
    EXPECT_EQ(out.str(), c.line);
    EXPECT_EQ(coach->cube.actions, 1);
    EXPECT_EQ(coach->cube.wrong, std::string(c.line).find("wrong") != std::string::npos ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CubeJudgment,
    testing::Values(
        CubeJudgmentCase{"DoublingRight", false, DOUBLE_TAKE, true,
                         "coach: doubling was right (your equities: no double +0.400, "
                         "double/take +0.600, double/pass +1.000)\n"},
        CubeJudgmentCase{"RollingWrong", false, DOUBLE_TAKE, false,
                         "coach: rolling without doubling was wrong and gave away 0.200 of the "
                         "cube (your equities: no double +0.400, double/take +0.600, "
                         "double/pass +1.000)\n"},
        CubeJudgmentCase{"TakingRight", true, DOUBLE_TAKE, true,
                         "coach: taking was right (your equities: no double -0.400, "
                         "double/take -0.600, double/pass -1.000)\n"},
        CubeJudgmentCase{"PassingWrong", true, DOUBLE_TAKE, false,
                         "coach: passing was wrong and gave away 0.400 of the cube (your "
                         "equities: no double -0.400, double/take -0.600, double/pass -1.000)\n"},
        CubeJudgmentCase{"TakingWrong", true, DOUBLE_PASS, true,
                         "coach: taking was wrong and gave away 0.300 of the cube (your "
                         "equities: no double -0.700, double/take -1.300, double/pass -1.000)\n"}),
    case_name);

TEST(CubeSummary, CountsThePlayersCubeActionsOnlyWhenThereWereAny) {
    // Given a coach that judged no cube action, and then two, one of them wrong
    const std::unique_ptr<Coach> coach = std::make_unique<Coach>();
    std::ostringstream before, after, judged;
    print_coach_summary(*coach, before);
    coach_judge_double(*coach, DOUBLE_TAKE, true, judged);
    coach_judge_take(*coach, DOUBLE_PASS, true, judged);

    // When the game's summary is written
    print_coach_summary(*coach, after);

    // Then it is one line without cube actions, and a second line sums them up
    const std::string one_line = before.str();
    EXPECT_EQ(std::count(one_line.begin(), one_line.end(), '\n'), 1);
    EXPECT_EQ(after.str(), before.str() +
                               "coach: your cube actions: 2, 1 wrong, 300 millicubes "
                               "given away\n");

    // And a new game starts the tally afresh
    coach_start_game(*coach);
    std::ostringstream fresh;
    print_coach_summary(*coach, fresh);
    EXPECT_EQ(fresh.str(), before.str());
}

}  // namespace
