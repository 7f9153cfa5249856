// A match or a money session: games one after another between the player
// (side O) and the computer (side X), with the doubling cube and a score.
//
// A match (--match N) goes on until a side has N points: a win counts 1, a
// gammon 2 and a backgammon 3, times the cube. In the Crawford game, the
// first game in which a side needs just one point, nobody may double; the
// games after it are post-Crawford, with the cube again. A money session
// (--money) goes on until the player ends it after a game; under the Jacoby
// rule (--jacoby) gammons count single while the cube is in the middle.
//
// Before each roll the side to play may double when the cube allows it: the
// player is asked (Enter or r rolls, d doubles), the computer decides from its
// estimate of the position. The other side takes, and owns the cube at twice
// its value, or passes and loses the game at the cube's value.
#pragma once

#include <string>

#include "console/game.hpp"
#include "console/record_reader.hpp"

// Plays the match or money session that `options` ask for on `console`, and
// returns the program's exit status: EXIT_GAME_OVER once the match is won or
// the player has ended the session, EXIT_INPUT_ENDED when the input ends
// while a move or a cube action is asked for, EXIT_NO_MEMORY.
//
// With `resumed`, a record read back (console/record_reader) that
// check_resumable accepts, the session goes on where the record stopped: its
// match length (0: money) in place of options.match_length, its score, and
// its unfinished game's position, cube and side to play, or the next game.
// With options.seed the dice go on as if the session had never stopped. The
// record in options.record is then the resumed one written anew, and goes on.
int play_session(const GameConsole& console, const GameOptions& options,
                 const MatchRecord* resumed = nullptr);

// Whether the session of `record`, read from `file_name`, can go on with
// `options`: it is not a match already won, --jacoby only with a money
// session, and with options.seed its rolls are those the seed deals (the
// dice are drawn as the game draws them, so the generator is left seeded
// anew). False with `problem`, one line.
bool check_resumable(const MatchRecord& record, const GameOptions& options,
                     const std::string& file_name, std::string& problem);
