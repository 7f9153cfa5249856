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
    long check_every = 10000;  // games between progress matches
    long check_games = 500;    // games per progress match (each also replayed swapped)
    long check_seed = 1;       // seed of the progress matches
    long report_every = 1000;  // games between progress lines
    long games = 100000;       // self-play games
    float lambda = 0.7f;       // the TD(lambda) decay of the returns
    float init_scale = 0.1f;   // range of the random initial weights
};

// Writes the usage text to standard error.
void usage();

// Reads the options from the command line; false when one is unknown, lacks
// its value or is out of range, or an operand is given.
bool parse_options(int argc, const char* const* argv, Options& options);

}  // namespace train
