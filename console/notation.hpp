// Moves written the way backgammon players write them: from/to pairs in the
// mover's own numbering, "bar/22 13/11", "6/off 5/off", "24/18/13" for one
// checker moving twice, "13/7*" where a checker is hit, "8/4(2)" for a pair
// played twice.
//
// Each side numbers the points from its own home: side X's point p is its
// point p, side O's point p is its point 25 - p. So for either side the home
// board is 1..6, its checkers move down towards 1, the bar is 25 and "off" 0.
//
// Reading a typed move does not judge it by rules of its own: the pairs are
// turned into starts that the game's move check (check_player_move) accepts,
// so that the starts word and the standard text accept exactly the same plays.
#pragma once

#include <ostream>

#include "rules/types.hpp"

// The bar and "off" in a side's own numbering.
constexpr int STANDARD_BAR = 25;
constexpr int STANDARD_OFF = 0;

// The longest text of a Move: four pairs "bar/22*" (seven characters) and
// three blanks, or one chain "24/18*/12*/6*/off" with a repeat mark, and the
// terminating zero, with room to spare.
constexpr int MOVE_TEXT_CAPACITY = 48;

// The point that Board slot `slot` is in the numbering of `side`: 1..24 on the
// board, STANDARD_BAR for the side's bar slot, STANDARD_OFF for a borne-off
// destination (<= 0 for X, >= 25 for O).
int standard_point(int slot, Side side);

// Writes `move`, a Move of `side` played from `board` (steps closed by
// MOVE_END), in standard notation into `text`: pairs from the highest start
// down (the bar first), a checker that moves on from where it landed joined
// into a chain, '*' after every point where a checker is hit, identical pairs
// or chains written once with "(n)". An empty Move gives "".
void write_standard_move(const Board& board, Side side, const MoveValue* move,
                         char (&text)[MOVE_TEXT_CAPACITY]);

// Why a typed move was refused.
enum class MoveRefusal {
    NONE,           // accepted
    MALFORMED,      // not readable as from/to pairs
    BACKWARDS,      // a pair that does not move down: `point` to `other`
    NO_SUCH_DIE,    // a pair from `point` to `other` that no die or sum of dice moves
    DIE_TWICE,      // the move plays the die `die` more often than the roll allows
    TOO_MANY_DICE,  // the move plays more dice than the roll lets be played (`count`)
    MORE_DICE,      // the move plays too few dice: `count` must be played, `die` is left
    NO_CHECKER,     // the move takes more checkers from `point` than the `count` there
    BAR_FIRST,      // `count` checkers are on the bar and must enter first
    BLOCKED,        // the point `point` holds two or more of the computer's checkers
    NOT_ALL_HOME,   // bearing off from `point` before every checker is home
    HIGHER_FIRST,   // bearing off from `point` with `die`, while a higher point holds a checker
    NOT_LEGAL,      // none of the reasons above, but not a play the game accepts
};

// The verdict on a typed move. The points are in the player's numbering.
struct MoveVerdict {
    MoveRefusal refusal = MoveRefusal::NONE;
    int point = 0;
    int other = 0;
    int die = 0;
    int count = 0;
};

// The most pairs a typed move may hold (repeats counted): more can never be
// a play of one roll.
constexpr int MAX_TYPED_PAIRS = 8;

// Reads `text`, a move of side O typed in standard notation for the roll
// die1, die2 that obliges `obliged` (1..4) steps from `board`: pairs separated
// by blanks or commas, in any order and for the dice in any order; chains
// "24/18/13" and sums "24/13"; "(n)" repeats; "bar", "off" (or 25 and 0);
// '*' marks ignored; any letter case. When the play is one that the starts
// word accepts, fills `move` (room for MAX_MOVE_VALUES values) with the Move
// that check_player_move accepted, destinations filled in, and returns a NONE
// verdict; otherwise returns the reason and leaves `move` unspecified. Where
// the text leaves open whether a checker moving by a sum of dice hits on the
// way, the play whose hits match the '*' marks best is taken.
MoveVerdict read_standard_move(const Board& board, int die1, int die2, int obliged,
                               const char* text, MoveValue* move);

// Writes the reason of a refused `verdict` for the roll die1, die2 as one
// line, without the line end; the roll is written as players write it, "3-1".
void write_refusal(const MoveVerdict& verdict, int die1, int die2, std::ostream& out);

// How the player types moves and how the game shows them: as the word of
// starting points that the game has always read ("13,8"), or in standard
// notation ("13/10 8/2").
enum class MoveNotation { STARTS, STANDARD };

// Writes the text of side O's `move` from `board` with the roll die1, die2
// (obliging `obliged` steps) in `notation`: the word the player would type
// (write_move_word), or the standard text. False, leaving `text` empty, when
// the player cannot type it as a word of starts.
bool write_move_text(MoveNotation notation, const Board& board, int die1, int die2, int obliged,
                     const MoveValue* move, char (&text)[MOVE_TEXT_CAPACITY]);
