// The picture of the board: a status line for side O, the points 13..24 with
// their stacks hanging from the top, the points 12..1 with their stacks
// standing on the bottom, and a status line for side X. 27 columns wide.
#pragma once

#include <iostream>

#include "rules/types.hpp"

// Draws `board` to `out`, first clearing the console when `clear_screen` is set.
void draw_board(const Board& board, bool clear_screen, std::ostream& out = std::cout);
