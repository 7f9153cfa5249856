// tools/hint: the engine's analysis for scripts and other front ends. Reads
// one position a line as JSON from standard input and writes for each the
// same line with the Move the computer would choose at the line's level, the
// best few Moves with their values in points, and the coach's verdict on a
// Move the line gives (tools/hint.hpp describes the lines). A malformed line
// gets one error line and the tool goes on. --top N lists N best Moves
// (1..16, 3 by default).

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/hint.hpp"
#include "tools/tool_options.hpp"

int main(int argc, char** argv) {
    int listed = HINT_LISTED;
    const ToolOption rows[] = {
        {"--top", &listed, 1, MOST_HINT_LISTED},
    };
    std::vector<std::string> operands;
    if (!read_tool_options(argc, argv, rows, operands) || !operands.empty()) {
        std::fprintf(stderr,
                     "usage: hint [--top N] < positions.jsonl\n"
                     "Each line: {\"board\": [28 slots], \"side\": \"X\" or \"O\", \"die1\": 3, "
                     "\"die2\": 5, \"level\": 0..2, \"move\": [[from, to], ...] (optional)}.\n"
                     "N, the number of best Moves listed, is 1..%d (3 by default).\n",
                     MOST_HINT_LISTED);
        return 2;
    }
    HintContext context = make_hint_context(listed);
    if (context.network == nullptr) {
        std::fprintf(stderr, "hint: not enough memory for the network\n");
        return 1;
    }
    std::ios::sync_with_stdio(false);
    run_hints(std::cin, std::cout, context);
    return 0;
}
