// The picture of the board: a status line for side O, the points 13..24 with
// their stacks hanging from the top, the points 12..1 with their stacks
// standing on the bottom, and a status line for side X. 27 columns wide.
#pragma once

#include <ostream>

#include "rules/types.hpp"

// Writes the picture of `board` to `out`: text only, nothing that speaks to a
// terminal (clearing the screen is the game console's business).
void draw_board(const Board& board, std::ostream& out);
