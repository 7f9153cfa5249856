/*
 * Checks the two text pictures of a board by building positions with board_with and comparing
 * either the whole output or key slices of it against expected strings. draw_board gives the
 * internal-numbering picture: side O's status line, the point numbers 13 to 24, the top half
 * hanging down from its separator, the bottom half stacked up onto its separator, the numbers 12
 * to 1, then side X's status line. draw_standard_board gives the player's picture, with a BAR
 * column, at most five rows per half, and pip, bar, borne-off and turn notes on the right. Two
 * helpers capture each drawing into a string so the tests can search and slice it.
 */
#include "console/display.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "rules/board.hpp"
#include "tests/board_builder.hpp"

namespace {

// Sends the drawing to a string stream, so tests can compare text without touching the console.
std::string picture(const Board& board) {
    std::ostringstream out;
    draw_board(board, out);
    return out.str();
}

// Every row of the internal picture is 27 characters plus a newline, 28 in all, with two columns
// per point; the tests slice rows by that width.
const std::string TOP_NUMBERS = "|131415161718|192021222324|\n";
const std::string SEPARATOR = "---------------------------\n";
const std::string BOTTOM_NUMBERS = "|1211109 8 7 |6 5 4 3 2 1 |\n";
const std::string EMPTY_ROW = "|            |            |\n";
// Printed after O's status only when O has a checker on the bar: a ** wrapped in terminal escape
// codes, then a reset code.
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

// O's counts are negative on the board, yet the status line prints coll=4 and hit=1, not -4 and
// -1.
TEST(DrawBoard, MarksSideOsBarAndCountsBorneOffCheckersPositively) {
    const Board board = board_with({{O_BAR, -1}, {O_OFF, -4}, {20, -10}, {6, 15}});
    const std::string text = picture(board);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "YOU(O): coll=4, hit=1" + MARKER + "\n");
    EXPECT_EQ(text.substr(text.find('\n') + 1, TOP_NUMBERS.size()), TOP_NUMBERS);
}

// X's bar checker appears only as hit=1: no escape code is written, and the top half holds no X
// checker at all.
TEST(DrawBoard, ShowsSideXsBarOnlyInItsStatusLine) {
    const Board board = board_with({{X_BAR, 1}, {X_OFF, 2}, {6, 12}, {12, -15}});
    const std::string text = picture(board);
    EXPECT_EQ(text.find("\x1b"), std::string::npos);
    EXPECT_NE(text.find("CAI(X): coll=2, hit=1\n\n"), std::string::npos);
    // The first X in the whole text sits right after a bar, on point 6 in the bottom half; it
    // would come earlier if any X were drawn higher up.
    EXPECT_EQ(text.find('X'), text.find("|X") + 1) << "no X drawn in the top half";
}

TEST(DrawBoard, GivesAnEmptyHalfOneBlankRow) {
    // Side O has borne off everything; side X has nothing left on 13..24.
    const Board board = board_with({{O_OFF, -15}, {6, 14}, {X_OFF, 1}});
    // The tail of 13 rows of '?' is cut off before comparing, so only the lines through the second
    // separator are checked exactly.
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

// No cap applies in this picture: fifteen checkers give fifteen rows in each half.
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

// The bottom half grows upward, so its row count is the tallest stack there, three in this case.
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
    // The first row after the first separator is the top half's only row, since point 19 holds its
    // only checker.
    const std::size_t top_row = text.find(SEPARATOR) + SEPARATOR.size();
    EXPECT_EQ(text.substr(top_row, 28), "|            |O           |\n");
    // The final separator closes the bottom half, so the 28 characters before it are that half's
    // lowest row.
    const std::size_t last_separator = text.rfind(SEPARATOR);
    EXPECT_EQ(text.substr(last_separator - 28, 28), "|          X |X         O |\n");
}

// ---- The player's picture in standard numbering ----

std::string standard_picture(const Board& board, Side side_to_move) {
    std::ostringstream out;
    draw_standard_board(board, side_to_move, out);
    return out.str();
}

// Two and three columns per point, with the +---+ gap above the BAR column.
const std::string STANDARD_TOP = "+13-14-15-16-17-18-+---+19-20-21-22-23-24-+";
const std::string STANDARD_BOTTOM = "+12-11-10--9--8--7-+---+-6--5--4--3--2--1-+";

// Both sides count 167 pips; the notes beside each half and the middle row name the side to move.
TEST(DrawStandardBoard, DrawsTheOpeningPositionFromThePlayersSide) {
    // The player's 24, 13, 8 and 6 points hold 2, 5, 3 and 5 of its checkers.
    const std::string expected =
        STANDARD_TOP + "   X (computer)\n" +
        "| O           X    |   | X              O |   pips 167\n"
        "| O           X    |   | X              O |   on the bar 0, borne off 0\n"
        "| O           X    |   | X                |\n"
        "| O                |   | X                |\n"
        "| O                |   | X                |\n"
        "|                  |BAR|                  |   O to move\n"
        "| X                |   | O                |\n"
        "| X                |   | O                |\n"
        "| X           O    |   | O                |\n"
        "| X           O    |   | O              X |   O (you)\n"
        "| X           O    |   | O              X |   pips 167\n" +
        STANDARD_BOTTOM + "   on the bar 0, borne off 0\n";
    EXPECT_EQ(standard_picture(opening_position(), SIDE_O), expected);
}

// Pips include 25 per checker on the bar: X has 25 + 14 * 6 = 109 and O has 2 * 25 + 13 = 63.
TEST(DrawStandardBoard, ShowsTheBarsTallStacksBorneOffCheckersAndTheTurn) {
    // Given X with one checker on the bar and 14 on its 6 point (the player's 19),
    // and O with two on the bar, 13 on its 1 point
    const Board x_on_bar = board_with({{X_BAR, 1}, {6, 14}, {O_BAR, -2}, {24, -13}});
    // Stacks of more than five show their count on the fifth row, the one next to the BAR line, as
    // 14 and 13 do here; bar checkers fill the middle column, X's at the top edge and O's at the
    // bottom edge.
    const std::string expected =
        STANDARD_TOP + "   X (computer)\n" +
        "|                  | X | X                |   pips 109\n"
        "|                  |   | X                |   on the bar 1, borne off 0\n"
        "|                  |   | X                |\n"
        "|                  |   | X                |\n"
        "|                  |   |14                |\n"
        "|                  |BAR|                  |   X to move\n"
        "|                  |   |               13 |\n"
        "|                  |   |                O |\n"
        "|                  |   |                O |\n"
        "|                  | O |                O |   O (you)\n"
        "|                  | O |                O |   pips 63\n" +
        STANDARD_BOTTOM + "   on the bar 2, borne off 0\n";
    EXPECT_EQ(standard_picture(x_on_bar, SIDE_X), expected);

    // Given fifteen checkers on one point and the rest of the other side borne off
    const std::string text = standard_picture(board_with({{12, -15}, {1, 3}, {X_OFF, 12}}), SIDE_O);
    // Then the stack shows its count, and the borne-off checkers are counted
    EXPECT_NE(text.find("\n|15                |"), std::string::npos) << text;
    // X's three checkers on point 1 count one pip each, 3 in all.
    EXPECT_NE(text.find("X |   pips 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("on the bar 0, borne off 12\n"), std::string::npos) << text;
    // O counts from the other end: point 12 is 13 pips from O's home, so 15 * 13 = 195.
    EXPECT_NE(text.find("pips 195\n"), std::string::npos) << text;
}

// All thirty checkers on the bars give the longest notes and the fullest BAR column.
TEST(DrawStandardBoard, NeverWritesALineWiderThanTheTerminal) {
    const Board widest = board_with({{O_BAR, -15}, {X_BAR, 15}, {X_OFF, 0}});
    std::istringstream lines(standard_picture(widest, SIDE_O));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80u) << line;
    // Each getline raises count once, so count is the number of lines drawn, and this checks the
    // line total that STANDARD_PICTURE_LINES declares.
    EXPECT_EQ(count, STANDARD_PICTURE_LINES);
}

}  // namespace
