#include "tools/decision_file.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/board.hpp"

namespace {

// A file in the temporary directory holding `text`, removed afterwards.
class DecisionFile : public testing::Test {
  protected:
    std::string path = testing::TempDir() + "decision_file_test.txt";
    void write(const std::string& text) { std::ofstream(path) << text; }
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(DecisionFile, ReadsBackWhatItWrites) {
    // Given two decisions written with and without a word
    const DecisionLine tagged{opening_position(), SIDE_O, 6, 5, "contact"};
    std::ostringstream text;
    text << "# a comment\n\n";
    write_decision_line(text, tagged);
    write_decision_line(text, tagged);
    write(text.str());
    // When the file is read with its word
    std::vector<DecisionLine> read;
    ASSERT_TRUE(read_decision_file(path, true, read));
    // Then both come back whole, comments and blank lines skipped
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].board, tagged.board);
    EXPECT_EQ(read[1].mover, SIDE_O);
    EXPECT_EQ(read[1].die1, 6);
    EXPECT_EQ(read[1].die2, 5);
    EXPECT_EQ(read[1].word, "contact");
}

TEST_F(DecisionFile, RefusesALineThatIsNoDecision) {
    std::ostringstream good;
    write_decision_line(good, {opening_position(), SIDE_X, 3, 1, {}});
    const std::string line = good.str();
    const std::string slots = line.substr(line.find(' ', 4));  // " 0 -2 0 ..." after the dice
    for (const std::string& bad : std::vector<std::string>{
             "Z 3 1" + slots,                 // no such side
             "X 7 1" + slots,                 // no such die
             "X 3 1 0 -2",                    // too few slots
             "X 3 1 0 -3" + slots.substr(5),  // sixteen checkers of O
         }) {
        SCOPED_TRACE(bad);
        write(line + bad + "\n");
        std::vector<DecisionLine> read;
        EXPECT_FALSE(read_decision_file(path, false, read));
    }
}

}  // namespace
