// tools/cube_hint: the cube's analysis for scripts and other front ends.
// Reads one position and cube state a line as JSON from standard input and
// writes for each the same line with the cube decision of the side on roll:
// its equities after no double, double and take, double and pass, the best
// action of the doubler and of the taker, the take point, the cube efficiency
// and the cubeless outcome probabilities (tools/cube_hint.hpp describes the
// lines). A malformed or impossible line gets one error line and the tool goes
// on. --level N (0..2) looks N rolls ahead for the outcome probabilities.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ai/cube.hpp"
#include "ai/levels.hpp"
#include "tools/cube_hint.hpp"
#include "tools/tool_options.hpp"

int main(int argc, char** argv) {
    int level = 0;
    const ToolOption rows[] = {
        {"--level", &level, LOWEST_LEVEL, HIGHEST_LEVEL},
    };
    std::vector<std::string> operands;
    if (!read_tool_options(argc, argv, rows, operands) || !operands.empty()) {
        std::fprintf(stderr,
                     "usage: cube_hint [--level N] < positions.jsonl\n"
                     "Each line: {\"board\": [28 slots], \"side\": \"X\" or \"O\" (on roll), "
                     "\"cube\": 1, \"owner\": \"centre\", \"X\" or \"O\", \"match_length\": 0 "
                     "(money) or 1..25, \"score_X\": 0, \"score_O\": 0, \"crawford\": false, "
                     "\"jacoby\": true}; all but \"board\" and \"side\" may be left out.\n"
                     "N, the rolls looked ahead for the outcome probabilities, is 0..%d (0 by "
                     "default).\n",
                     HIGHEST_LEVEL);
        return 2;
    }
    const CubeHintContext context{built_in_outcome_weights(), level};
    std::ios::sync_with_stdio(false);
    run_cube_hints(std::cin, std::cout, context);
    return 0;
}
