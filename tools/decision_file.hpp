// Files of decisions, one a line, that the yardstick and endgame_check read:
// the side to move (X or O), the two dice, an optional word of the tool's
// own (the yardstick's kind of position), then the 28 slots of the board
// (O's bar, points 1..24, X's bar, X's borne-off, O's borne-off). Blank lines
// and lines that begin with '#' are comments.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "rules/types.hpp"

// One decision of a file.
struct DecisionLine {
    Board board;
    Side mover;
    int die1;
    int die2;
    std::string word;  // the optional word after the dice, empty without one
};

// Writes one decision as a line; `word` is left out when empty.
void write_decision_line(std::ostream& out, const DecisionLine& decision);

// Reads every decision of the file at `path`, with a word after the dice when
// `with_word`. False, with one line naming the file and the line on standard
// error, when the file cannot be read or a line is not a decision: a side
// other than X or O, a die outside 1..6, or a board that is no position of
// the game.
bool read_decision_file(const std::string& path, bool with_word,
                        std::vector<DecisionLine>& decisions);
