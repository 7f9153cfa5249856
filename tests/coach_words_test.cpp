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
    return {kind, point_kind, side, point, played, best, 0, 0};
}

const WordsCase WORDS_CASES[] = {
    {"ManyShots", fact(FactKind::Shots, 17, 11), "leaves 17 shots against you (the best leaves 11)",
     "leaves 17 shots against you (the best leaves 11)"},
    {"NoShotAgainstOne", fact(FactKind::Shots, 0, 1),
     "leaves no shot against you (the best leaves 1)",
     "leaves no shot against you (the best leaves 1)"},
    {"OneShotAgainstNone", fact(FactKind::Shots, 1, 0),
     "leaves 1 shot against you (the best leaves none)",
     "leaves 1 shot against you (the best leaves none)"},
    {"MakesAHomePoint", fact(FactKind::PointMade, 1, 0, PointKind::Home, 20),
     "makes your 20 point (the best does not)", "makes your 5 point (the best does not)"},
    {"MissesAHomePoint", fact(FactKind::PointMade, 0, 1, PointKind::Home, 20),
     "does not make your 20 point (the best does)", "does not make your 5 point (the best does)"},
    {"MakesTheBarPoint", fact(FactKind::PointMade, 1, 0, PointKind::BarPoint, 18),
     "makes your bar point (the best does not)", "makes your bar point (the best does not)"},
    {"MakesAnAnchor", fact(FactKind::PointMade, 1, 0, PointKind::Anchor, 5),
     "makes an anchor on 5 (the best does not)", "makes an anchor on 20 (the best does not)"},
    {"BreaksAnAnchor", fact(FactKind::PointBroken, 1, 0, PointKind::Anchor, 5),
     "breaks your anchor on 5 (the best keeps it)", "breaks your anchor on 20 (the best keeps it)"},
    {"KeepsAPoint", fact(FactKind::PointBroken, 0, 1, PointKind::Other, 12),
     "keeps your 12 point (the best breaks it)", "keeps your 13 point (the best breaks it)"},
    {"XNamesBoardPointsInBothNumberings",
     fact(FactKind::PointMade, 1, 0, PointKind::Home, 5, SIDE_X),
     "makes your 5 point (the best does not)", "makes your 5 point (the best does not)"},
    {"HitsTwo", fact(FactKind::Hits, 2, 1), "hits 2 checkers (the best hits 1)",
     "hits 2 checkers (the best hits 1)"},
    {"HitsNone", fact(FactKind::Hits, 0, 1), "hits no checker (the best hits 1)",
     "hits no checker (the best hits 1)"},
    {"BearsOffOneLess", fact(FactKind::BorneOff, 1, 2),
     "bears off 1 checker (the best bears off 2)", "bears off 1 checker (the best bears off 2)"},
    {"BearsOffOneMore", fact(FactKind::BorneOff, 1, 0),
     "bears off 1 checker (the best bears off none)",
     "bears off 1 checker (the best bears off none)"},
    {"Pips",
     {FactKind::Pips, PointKind::Other, SIDE_O, 0, 87, 87, 102, 115},
     "leaves you 87 pips against 102 (the best: 87 against 115)",
     "leaves you 87 pips against 102 (the best: 87 against 115)"},
};

class FactWords : public testing::TestWithParam<WordsCase> {};

TEST_P(FactWords, SayTheMeasuresInTheNumberingInForce) {
    const WordsCase& c = GetParam();
    // When the fact is written in either numbering
    std::ostringstream game;
    std::ostringstream standard;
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
    write_move_facts(two, facts, 2, standard_point_number);
    write_move_facts(none, facts, 0, standard_point_number);
    // Then they are joined by a semicolon, and nothing is written for none
    EXPECT_EQ(two.str(),
              "leaves 17 shots against you (the best leaves 11); does not make your 5 point "
              "(the best does)");
    EXPECT_EQ(none.str(), "");
}

}  // namespace
