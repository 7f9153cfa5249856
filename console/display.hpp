// The picture of the board: a status line for side O, the points 13..24 with
// their stacks hanging from the top, the points 12..1 with their stacks
// standing on the bottom, and a status line for side X. 27 columns wide.
#pragma once

#include <optional>
#include <ostream>

#include "ai/cube.hpp"
#include "rules/types.hpp"

// Writes the picture of `board` to `out`: text only, nothing that speaks to a
// terminal (clearing the screen is the game console's business).
void draw_board(const Board& board, std::ostream& out);

// The lines of draw_standard_board's picture: a border, five rows of each
// half's stacks around the bar's middle row, and a border.
constexpr int STANDARD_PICTURE_LINES = 13;

// Writes the picture of `board` as the player (side O) sees it, in its own
// numbering: the points 13..24 along the top from left to right, 12..1 along
// the bottom, so that the player's home board (1..6) is at the bottom right.
// Each point is three columns wide under its number; a stack of more than
// five checkers shows its count in its fifth row; the bar column holds X's
// checkers on the bar at the top and O's at the bottom. Beside the board, for
// each side: its pip count, its checkers on the bar and borne off; between
// them whose turn it is (`side_to_move`: SIDE_O or SIDE_X; none before the
// opening roll and once the game is won). 73 columns wide.
void draw_standard_board(const Board& board, std::optional<Side> side_to_move, std::ostream& out);

// Writes the line below the picture in a match or a money session: the cube's
// value and who holds it, and the score, e.g. "cube 2 owned by O; match to 5,
// O 2 X 1, Crawford game" or "cube 1 in the middle; money, O 3 X 0".
void draw_cube_and_score(const CubeState& cube, std::ostream& out);
