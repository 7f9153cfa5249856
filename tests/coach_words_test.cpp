/*
 * Checks how single move facts and lists of facts are put into words. Each WordsCase pairs one
 * MoveFact with the phrase expected under each numbering, and the parameterized test writes that
 * fact twice: once through game_point_number and once through standard_point_number. A separate
 * test passes an array and a count to write_move_facts to check how facts are joined and what an
 * empty list writes.
 */
#include "console/coach_words.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/named_cases.hpp"

namespace {

struct WordsCase {
    const char* name;
    MoveFact fact;
    const char* game_words;      // in the game's numbering
    const char* standard_words;  // in the standard numbering
};

// A fact of side O (the player) unless the case says otherwise.
constexpr MoveFact fact(FactKind kind, int played, int best,
                        PointKind point_kind = PointKind::Other, int point = 0,
                        Side side = SIDE_O) {
    // Brace order sets kind, point kind, side, point, then played and best. The two trailing
    // measures stay zero; only the Pips case below fills them, with each side's opposing pip
    // count.
    return {kind, point_kind, side, point, played, best, 0, 0};
}

// Across these cases, O's points read 25 minus the game number in the standard numbering (20
// becomes 5, 5 becomes 20, 12 becomes 13), while X's stay unchanged. Counts, the bar point and
// pips read the same in both numberings. A zero count reads "no shot" or "no checker" for the
// played move but "none" for the best, and a count of 1 takes the singular.
const WordsCase WORDS_CASES[] = {
    {"ManyShots", fact(FactKind::Shots, 17, 11), "yours leaves 17 shots (the best leaves 11)",
     "yours leaves 17 shots (the best leaves 11)"},
    {"NoShotAgainstOne", fact(FactKind::Shots, 0, 1), "yours leaves no shot (the best leaves 1)",
     "yours leaves no shot (the best leaves 1)"},
    {"OneShotAgainstNone", fact(FactKind::Shots, 1, 0),
     "yours leaves 1 shot (the best leaves none)", "yours leaves 1 shot (the best leaves none)"},
    {"MakesAHomePoint", fact(FactKind::PointMade, 1, 0, PointKind::Home, 20),
     "yours makes your 20 point", "yours makes your 5 point"},
    {"MissesAHomePoint", fact(FactKind::PointMade, 0, 1, PointKind::Home, 20),
     "the best makes your 20 point", "the best makes your 5 point"},
    {"MakesTheBarPoint", fact(FactKind::PointMade, 1, 0, PointKind::BarPoint, 18),
     "yours makes your bar point", "yours makes your bar point"},
    {"MakesAnAnchor", fact(FactKind::PointMade, 1, 0, PointKind::Anchor, 5),
     "yours makes an anchor on 5", "yours makes an anchor on 20"},
    {"BreaksAnAnchor", fact(FactKind::PointBroken, 1, 0, PointKind::Anchor, 5),
     "yours breaks your anchor on 5", "yours breaks your anchor on 20"},
    {"KeepsAPoint", fact(FactKind::PointBroken, 0, 1, PointKind::Other, 12),
     "the best breaks your 12 point", "the best breaks your 13 point"},
    {"XNamesBoardPointsInBothNumberings",
     fact(FactKind::PointMade, 1, 0, PointKind::Home, 5, SIDE_X), "yours makes your 5 point",
     "yours makes your 5 point"},
    {"HitsTwo", fact(FactKind::Hits, 2, 1), "yours hits 2 checkers (the best hits 1)",
     "yours hits 2 checkers (the best hits 1)"},
    {"HitsNone", fact(FactKind::Hits, 0, 1), "yours hits no checker (the best hits 1)",
     "yours hits no checker (the best hits 1)"},
    {"BearsOffOneLess", fact(FactKind::BorneOff, 1, 2),
     "yours bears off 1 checker (the best bears off 2)",
     "yours bears off 1 checker (the best bears off 2)"},
    {"BearsOffOneMore", fact(FactKind::BorneOff, 1, 0),
     "yours bears off 1 checker (the best bears off none)",
     "yours bears off 1 checker (the best bears off none)"},
    {"Pips",
     {FactKind::Pips, PointKind::Other, SIDE_O, 0, 87, 87, 102, 115},
     "yours leaves you 87 pips to 102 (the best leaves 87 to 115)",
     "yours leaves you 87 pips to 102 (the best leaves 87 to 115)"},
};

class FactWords : public testing::TestWithParam<WordsCase> {};

TEST_P(FactWords, SayTheMeasuresInTheNumberingInForce) {
    const WordsCase& c = GetParam();
    // When the fact is written in either numbering
    std::ostringstream game;
    std::ostringstream standard;
    // The same fact goes to both streams, so any difference in the output comes only from the
    // numbering function passed in.
    write_move_fact(game, c.fact, game_point_number);
    write_move_fact(standard, c.fact, standard_point_number);
    // Then it reads as expected
    EXPECT_EQ(game.str(), c.game_words);
    EXPECT_EQ(standard.str(), c.standard_words);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactWords, testing::ValuesIn(WORDS_CASES), case_name);

TEST(FactPhrases, AreJoinedBySemicolonsAndNoneWriteNothing) {
    // Given two facts
    const MoveFact facts[] = {fact(FactKind::Shots, 17, 11),
                              fact(FactKind::PointMade, 0, 1, PointKind::Home, 20)};
    // When they are written together, and no fact at all
    std::ostringstream two;
    std::ostringstream none;
    // Two facts are joined by "; " with no leading or trailing separator.
    write_move_facts(two, facts, 2, standard_point_number);
    // A count of 0 with a non-empty array shows that the count, not the array's length, limits
    // what gets written.
    write_move_facts(none, facts, 0, standard_point_number);
    // Then they are joined by a semicolon, and nothing is written for none
    EXPECT_EQ(two.str(), "yours leaves 17 shots (the best leaves 11); the best makes your 5 point");
    EXPECT_EQ(none.str(), "");
}

}  // namespace
