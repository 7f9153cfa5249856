#include "console/display.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "rules/board.hpp"
#include "tests/board_builder.hpp"

namespace {

std::string picture(const Board& board) {
    std::ostringstream out;
    draw_board(board, out);
    return out.str();
}

const std::string TOP_NUMBERS = "|131415161718|192021222324|\n";
const std::string SEPARATOR = "---------------------------\n";
const std::string BOTTOM_NUMBERS = "|1211109 8 7 |6 5 4 3 2 1 |\n";
const std::string EMPTY_ROW = "|            |            |\n";
const std::string MARKER = " \x1b[101;93m**\x1b[0m";

TEST(DrawBoard, DrawsTheOpeningPositionExactly) {
    const std::string expected = "YOU(O): coll=0, hit=0\n" + TOP_NUMBERS + SEPARATOR +
                                 "|X       O   |O         X |\n"
                                 "|X       O   |O         X |\n"
                                 "|X       O   |O           |\n"
                                 "|X           |O           |\n"
                                 "|X           |O           |\n" +
                                 SEPARATOR +
                                 "|O           |X           |\n"
                                 "|O           |X           |\n"
                                 "|O       X   |X           |\n"
                                 "|O       X   |X         O |\n"
                                 "|O       X   |X         O |\n" +
                                 SEPARATOR + BOTTOM_NUMBERS + "CAI(X): coll=0, hit=0\n\n";
    EXPECT_EQ(picture(opening_position()), expected);
}

TEST(DrawBoard, MarksSideOsBarAndCountsBorneOffCheckersPositively) {
    const Board board = board_with({{O_BAR, -1}, {O_OFF, -4}, {20, -10}, {6, 15}});
    const std::string text = picture(board);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "YOU(O): coll=4, hit=1" + MARKER + "\n");
    EXPECT_EQ(text.substr(text.find('\n') + 1, TOP_NUMBERS.size()), TOP_NUMBERS);
}

TEST(DrawBoard, ShowsSideXsBarOnlyInItsStatusLine) {
    const Board board = board_with({{X_BAR, 1}, {X_OFF, 2}, {6, 12}, {12, -15}});
    const std::string text = picture(board);
    EXPECT_EQ(text.find("\x1b"), std::string::npos);
    EXPECT_NE(text.find("CAI(X): coll=2, hit=1\n\n"), std::string::npos);
    EXPECT_EQ(text.find('X'), text.find("|X") + 1) << "no X drawn in the top half";
}

TEST(DrawBoard, GivesAnEmptyHalfOneBlankRow) {
    // Side O has borne off everything; side X has nothing left on 13..24.
    const Board board = board_with({{O_OFF, -15}, {6, 14}, {X_OFF, 1}});
    const std::string expected = "YOU(O): coll=15, hit=0\n" + TOP_NUMBERS + SEPARATOR + EMPTY_ROW +
                                 SEPARATOR + std::string(13 * 28, '?');
    const std::string text = picture(board);
    EXPECT_EQ(text.substr(0, expected.size() - 13 * 28),
              expected.substr(0, expected.size() - 13 * 28));
    std::string bottom;
    for (int row = 0; row < 14; ++row)
        bottom += "|            |X           |\n";
    EXPECT_NE(
        text.find(SEPARATOR + bottom + SEPARATOR + BOTTOM_NUMBERS + "CAI(X): coll=1, hit=0\n\n"),
        std::string::npos);
}

TEST(DrawBoard, StacksFifteenCheckersOnOnePoint) {
    const Board board = board_with({{24, 15}, {1, -15}});
    std::string top, bottom;
    for (int row = 0; row < 15; ++row) {
        top += "|            |          X |\n";
        bottom += "|            |          O |\n";
    }
    EXPECT_EQ(picture(board), "YOU(O): coll=0, hit=0\n" + TOP_NUMBERS + SEPARATOR + top +
                                  SEPARATOR + bottom + SEPARATOR + BOTTOM_NUMBERS +
                                  "CAI(X): coll=0, hit=0\n\n");
}

TEST(DrawBoard, PutsTheFirstCheckerOfTheBottomHalfDirectlyAboveTheSeparator) {
    // Point 12 has one O checker, point 11 three: the single checker shares the lowest row.
    const Board board = board_with({{12, -1}, {11, -3}, {19, -11}, {20, 15}});
    const std::string expected_bottom =
        "|  O         |            |\n"
        "|  O         |            |\n"
        "|O O         |            |\n";
    EXPECT_NE(picture(board).find(SEPARATOR + expected_bottom + SEPARATOR), std::string::npos);
}

TEST(DrawBoard, PlacesPointsAroundTheBar) {
    // X on 7 and 6 sit in columns 11 and 14 of the bottom half; O on 19 in column 14 on top.
    const Board board = board_with({{7, 1}, {6, 14}, {19, -1}, {1, -14}});
    const std::string text = picture(board);
    const std::size_t top_row = text.find(SEPARATOR) + SEPARATOR.size();
    EXPECT_EQ(text.substr(top_row, 28), "|            |O           |\n");
    const std::size_t last_separator = text.rfind(SEPARATOR);
    EXPECT_EQ(text.substr(last_separator - 28, 28), "|          X |X         O |\n");
}

}  // namespace
