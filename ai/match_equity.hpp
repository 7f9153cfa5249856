// Match equity: the chance of winning a match from a score, for matches of up
// to MATCH_MAX_LENGTH points. The table is computed by tools/match_equity
// (written out to ai/match_equity_table.inc and built into the program) from
// a stated model of the games: every game is won by either side with equal
// chance, a win is a gammon (2 points times the cube) with chance
// MATCH_GAMMON_RATE; before the Crawford game the games are counted as played
// for one point or a gammon; after it the trailer doubles at once in every
// game and the leader takes or drops, whichever leaves the trailer less (the
// free drop where the trailer needs an odd number of points).
#pragma once

constexpr int MATCH_MAX_LENGTH = 25;

// The share of games that end in a gammon in the table's model: a round
// figure between the 31.5 % gammons (backgammons included) of the outcome
// network's self-play without the cube and the 14.5 % of its money games with
// the cube against the naive cube, where over half the games end in a pass
// (README.md, "How the computer handles the cube").
constexpr double MATCH_GAMMON_RATE = 0.26;

// The table: PRE[a][b] (a, b in 1..MATCH_MAX_LENGTH) is the chance that the
// side needing a points wins the match against the side needing b before the
// Crawford game (a or b equal to 1 means that the next game is the Crawford
// game); POST[a][b] is the same after the Crawford game, where a or b is 1.
// Row and column 0 are unused.
struct MatchEquityTable {
    double pre[MATCH_MAX_LENGTH + 1][MATCH_MAX_LENGTH + 1];
    double post[MATCH_MAX_LENGTH + 1][MATCH_MAX_LENGTH + 1];
};

// The built-in table.
const MatchEquityTable& match_equity_table();

// The chance that the side needing `away` points wins against the side
// needing `other_away`: 1 when away <= 0, 0 when other_away <= 0 (and away >
// 0); otherwise the table's value, after the Crawford game when
// `post_crawford` (and one of the two needs 1 point). Both must be at most
// MATCH_MAX_LENGTH.
double match_winning_chance(int away, int other_away, bool post_crawford);
