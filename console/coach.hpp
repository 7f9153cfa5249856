// The coach of --coach: it shows side O, the player, the best moves for a
// roll on request, judges each of the player's moves against the best one
// and says what sets the two apart (ai/move_facts), sums up at the end how
// much equity each side gave away, and goes over the player's costliest moves.
//
// The coach looks ahead as the computer does at its level (ai/levels), at
// least one ply. Equities are in points per game from the player's side:
// +1.000 is a sure single win for the player, -2.000 a sure double loss.
#pragma once

#include <ostream>

#include "ai/cube.hpp"
#include "ai/game_review.hpp"
#include "ai/lookahead.hpp"
#include "ai/move_facts.hpp"
#include "ai/network.hpp"
#include "ai/review.hpp"
#include "console/notation.hpp"
#include "console/typed_move.hpp"
#include "rules/types.hpp"

// The word that asks the coach for the best moves.
constexpr const char* COACH_WORD = "?";

// How many moves the coach lists.
constexpr int COACH_LISTED = 3;

// The decisions of one side in a game: how many had a real choice (two
// positions at least to choose from) and the equity given away in them.
struct CoachTally {
    int choices = 0;
    double given_away = 0.0;  // in points, never negative
};

// The player's cube actions in a game (doubling or rolling when a double
// was possible, taking or passing): how many, how many were wrong, and the
// equity they gave away, in units of the cube's value.
struct CubeTally {
    int actions = 0;
    int wrong = 0;
    double given_away = 0.0;
};

// The coach's state for one game (about 380 KB with its scratch: keep it off
// the stack). Its analysis of side O's roll is made once and kept until the
// position or the roll changes.
struct Coach {
    int plies;                                     // how deep the coach looks: 1 or 2
    MoveNotation notation = MoveNotation::STARTS;  // how moves are named
    // Games with the cube, where a gammon counts 2 and a backgammon 3: the
    // coach looks ahead with the outcome network by that scoring, as the
    // computer chooses there.
    bool standard_scoring = false;
    CoachTally player;
    CoachTally computer;
    CubeTally cube;  // the player's cube actions

    // Side O's Moves for the roll that a word names, each with its word, and
    // their review at the coach's depth.
    bool analysed = false;
    Board board;
    int die1;
    int die2;
    MoveList moves;
    char words[MAX_MOVES][MOVE_TEXT_CAPACITY];
    DecisionReview review;

    // The player's costliest decisions of the game, and the fact finder's space.
    GameReview costliest;
    MoveFactsScratch facts_scratch;
};

// The coach's depth for the computer's level: the level, at least one ply.
int coach_plies(int level);

// Answers the player's "?" for side O's roll die1, die2 (obliging `obliged`
// steps) on `board`: one line with the best COACH_LISTED moves as words and
// their equities.
void coach_list_best(Coach& coach, Network& network, LookaheadScratch& scratch, const Board& board,
                     int die1, int die2, int obliged, std::ostream& out);

// Judges side O's Move `played` from `before` with the roll die1, die2, in
// the player's turn `turn`: adds the decision to coach.player and, when the
// Move gave equity away against the best one, writes one line that says how
// much, names the best move and the facts that set the two apart, and offers
// the decision to coach.costliest.
void coach_judge_player(Coach& coach, Network& network, LookaheadScratch& scratch, int turn,
                        const Board& before, int die1, int die2, int obliged,
                        const MoveValue* played, std::ostream& out);

// Judges side X's Move `chosen` among the Moves of `moves` from `before`,
// silently: adds the decision to coach.computer.
void coach_judge_computer(Coach& coach, Network& network, LookaheadScratch& scratch,
                          const Board& before, const MoveList& moves, const MoveValue* chosen);

// Makes the coach ready for a new game of a session: its tallies, its list
// of costliest decisions and its analysis start afresh.
void coach_start_game(Coach& coach);

// Judges the player's cube action before a roll, where a double was possible:
// `doubled` or not, against `decision` (decide_cube for side O as the roller).
// Adds it to coach.cube and writes one line: right or wrong, what it gave
// away, and the three equities from the player's side.
void coach_judge_double(Coach& coach, const CubeDecision& decision, bool doubled,
                        std::ostream& out);

// Judges the player's answer to the computer's double: `took` or passed,
// against `decision` (decide_cube for side X as the roller), in the same way.
void coach_judge_take(Coach& coach, const CubeDecision& decision, bool took, std::ostream& out);

// Writes the one line that sums both sides' decisions of the game, and a
// second one for the player's cube actions when there were any.
void print_coach_summary(const Coach& coach, std::ostream& out);

// Writes one line for each of the player's costliest decisions, costliest
// first: the turn, the roll, the move played, what it gave away against the
// best move, and the facts that set the two apart. Nothing when the player
// gave nothing away.
void print_coach_review(const Coach& coach, std::ostream& out);
