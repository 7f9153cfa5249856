// The model behind the built-in match equity table (ai/match_equity.hpp):
// every game is won by either side with chance 1/2, and a win is a gammon
// with chance `gammon_rate` (backgammons counted as gammons).
//
// - After the Crawford game the trailer doubles at once in every game, since
//   the leader's gammons no longer matter; the leader takes or drops,
//   whichever leaves the trailer the smaller chance. Dropping gives the trailer
//   one point; that is free for the leader where it leaves the trailer's
//   chance as it was (the free drop).
// - The Crawford game is played without the cube.
// - Before it, each game is counted as played for one point or a gammon: the
//   cube's swings before the Crawford game are left out of the model.
#pragma once

#include "ai/match_equity.hpp"

// Fills `table` (both halves, rows and columns 1..MATCH_MAX_LENGTH).
void build_match_equity_table(double gammon_rate, MatchEquityTable& table);
