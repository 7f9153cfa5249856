// tools/match_equity: writes the match equity table that the program builds
// in (ai/match_equity_table.inc) from the model of tools/match_equity_model,
// with the gammon rate of ai/match_equity.hpp.
//
//   match_equity > ai/match_equity_table.inc
//   match_equity --print        # the table as a readable grid of percentages

#include <cstdio>
#include <cstring>

#include "tools/match_equity_model.hpp"

namespace {

void write_rows(const double (&rows)[MATCH_MAX_LENGTH + 1][MATCH_MAX_LENGTH + 1]) {
    for (int a = 0; a <= MATCH_MAX_LENGTH; ++a) {
        std::printf("    {");
        for (int b = 0; b <= MATCH_MAX_LENGTH; ++b)
            std::printf("%s%.17g", b == 0 ? "" : ", ", rows[a][b]);
        std::printf("},\n");
    }
}

void print_grid(const char* title, const double (&rows)[MATCH_MAX_LENGTH + 1][MATCH_MAX_LENGTH + 1],
                int last_row) {
    std::printf("%s (row: the side's need, column: the other's; %% to win)\n     ", title);
    for (int b = 1; b <= MATCH_MAX_LENGTH; ++b)
        std::printf("%5d", b);
    std::printf("\n");
    for (int a = 1; a <= last_row; ++a) {
        std::printf("%4d ", a);
        for (int b = 1; b <= MATCH_MAX_LENGTH; ++b)
            std::printf("%5.1f", 100.0 * rows[a][b]);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool print = argc == 2 && std::strcmp(argv[1], "--print") == 0;
    if (argc > 1 && !print) {
        std::fprintf(stderr, "usage: match_equity [--print]\n");
        return 2;
    }
    MatchEquityTable table;
    build_match_equity_table(MATCH_GAMMON_RATE, table);
    if (print) {
        print_grid("Before the Crawford game", table.pre, MATCH_MAX_LENGTH);
        print_grid("After the Crawford game", table.post, 1);
        return 0;
    }
    std::printf(
        "// Written by tools/match_equity from the model of tools/match_equity_model.hpp\n"
        "// with a gammon rate of %.17g; do not edit.\n",
        MATCH_GAMMON_RATE);
    std::printf("{\n  {\n");
    write_rows(table.pre);
    std::printf("  },\n  {\n");
    write_rows(table.post);
    std::printf("  },\n}\n");
    return 0;
}
