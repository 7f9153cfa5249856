// The trainer's command-line options.
#pragma once

#include <string>

namespace train {

struct Options {
    long seed = 1;
    std::string resume;        // directory with weight files to start from
    std::string out = ".";     // directory for the weight files
    float alpha = 0.2f;        // learning rate at the start
    float alpha_end = 0.02f;   // learning rate at the end (geometric decay)
    long check_every = 10000;  // stage 1: games between progress matches
    long check_games = 500;    // games per progress match (each also replayed swapped)
    long check_seed = 1;       // seed of the progress matches
    long report_every = 1000;  // stage 1: games between progress lines
    // Stage 1: temporal-difference self-play.
    long games = 100000;
    float lambda = 0.7f;
    float init_scale = 0.1f;  // range of the random initial weights
    // Stage 2: fitting to look-ahead targets.
    bool distill = false;
    int rounds = 5;
    int first_round = 1;      // numbering (and seeding) of the first round, to resume a run
    long positions = 100000;  // labelled positions per round
    int epochs = 3;
    int plies = 2;          // depth of the look-ahead targets
    int rollouts = 0;       // games of a truncated rollout per target; 0: look-ahead targets
    int rollout_depth = 9;  // moves played in each of those games
    int race_rollouts = 0;  // games of a rollout to the end for races (no contact); 0: as others
    std::string teacher;    // fixed network of the labels (builtin or a directory), or several
                            // separated by commas, averaged; empty: each round's starting network
    int candidates = 2;     // best candidates of a decision labelled (the chosen one first)
    float other_share = 0.25f;
    // Below 1, the error that a decision's candidates share counts only this
    // much: the fit goes to the differences between them, which decide the choice.
    float absolute_weight = 1.0f;  // share kept of positions outside the kinds over-sampled
};

void usage();

// Reads the options from the command line; false when one is unknown, lacks
// its value or is out of range.
bool parse_options(int argc, char** argv, Options& options);

}  // namespace train
