// The trainer's command-line options.
#pragma once

#include <string>

struct Options {
    long seed = 1;
    long games = 100000;      // stage 1: self-play games
    float alpha = 0.2f;       // learning rate at the start
    float alpha_end = 0.02f;  // learning rate at the end (geometric decay)
    float lambda = 0.7f;      // stage 1: lambda of the lambda-returns
    float init_scale = 0.1f;  // range of the random initial weights
    bool mirror = true;       // also train the colour-swapped positions
    bool cross_entropy = false;
    bool check_exact = false;    // progress matches through the game's own chooser
    bool check_one_ply = false;  // progress matches with one-ply look-ahead
    std::string resume;          // directory with weight files to start from
    std::string out = ".";       // directory for the weight files
    long check_every = 10000;    // games (stage 1) between progress matches
    long check_games = 500;      // games per progress match
    long check_seed = 1;         // seed of the progress matches
    long report_every = 1000;    // games between progress lines
    // Stage 2.
    bool refine = false;
    // Games against the reference evaluator (the network on side X): in stage
    // 1 the network learns from them instead of self-play; in stage 2 they
    // give the positions, and side O replies as the reference would in the
    // targets. Colour-swapped positions are not trained then.
    bool versus_reference = false;
    long average_from = 0;  // stage 1: game from which the weights are averaged (0: never)
    int alternatives = 1;   // candidate positions per move taken for refinement
    bool adam = false;      // Adam over mini-batches; --alpha is then Adam's rate
    int batch = 32;
    int rounds = 5;
    long positions = 100000;  // positions per round
    int epochs = 3;
};

void usage();

// Reads the options from the command line; false when one is unknown, lacks
// its value or is out of range.
bool parse_options(int argc, char** argv, Options& options);
