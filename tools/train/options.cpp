/*
 * Prints the usage text and reads the trainer's command line into Options through the shared
 * option reader. Each row binds a flag to one field. The alpha rates must be above zero, and the
 * numbers after some rows set their allowed range. The command takes no operands.
 */
#include "tools/train/options.hpp"

#include <cstdio>
#include <vector>

#include "tools/tool_options.hpp"

namespace train {

void usage() {
    std::fprintf(stderr,
                 "usage: train [--seed N] [--resume DIR] [--out DIR] [--alpha A] [--alpha-end A]\n"
                 "             [--check-every N] [--check-games N] [--check-seed N]\n"
                 "             [--games N] [--lambda L] [--init-scale S] [--report-every N]\n"
                 "Writes DIR/hidden.f32 and DIR/output.f32 (the latest weights) and\n"
                 "DIR/best/ (the weights that did best in the progress matches).\n");
}

bool parse_options(int argc, const char* const* argv, Options& options) {
    Options& o = options;
    // Fields whose flags are not given keep the defaults set in Options.
    const ToolOption rows[] = {
        {"--seed", &o.seed},
        {"--resume", &o.resume},
        {"--out", &o.out},
        {"--alpha", &o.alpha, ABOVE_ZERO},
        {"--alpha-end", &o.alpha_end, ABOVE_ZERO},
        {"--check-every", &o.check_every, 1},
        {"--check-games", &o.check_games, 0},
        {"--check-seed", &o.check_seed},
        {"--report-every", &o.report_every, 1},
        {"--games", &o.games, 0},
        {"--lambda", &o.lambda, 0, 1},
        {"--init-scale", &o.init_scale},
    };
    std::vector<std::string> operands;
    // Any operand collected from the command line turns an otherwise successful read into false.
    return read_tool_options(argc, argv, rows, operands) && operands.empty();
}

}  // namespace train
