/*
 * Reads and writes decision files, in which each line holds a side letter, two dice, an optional
 * word and then the board's slots, all separated by whitespace. Reading skips blank and '#' lines.
 * It stops at the first line that fails to parse or is not a legal decision, and reports the file
 * and the line number.
 */
#include "tools/decision_file.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "rules/board.hpp"

namespace {

constexpr int SLOTS = 28;

bool is_die(int die) {
    return die >= LOWEST_DIE && die <= HIGHEST_DIE;
}

}  // namespace

void write_decision_line(std::ostream& out, const DecisionLine& decision) {
    out << side_letter(decision.mover) << ' ' << decision.die1 << ' ' << decision.die2;
    // The reader cannot tell whether a word is present, so its with_word must match how the file
    // was written.
    if (!decision.word.empty()) out << ' ' << decision.word;
    for (int slot = 0; slot < SLOTS; ++slot)
        out << ' ' << decision.board[slot];
    out << '\n';
}

bool read_decision_file(const std::string& path, bool with_word,
                        std::vector<DecisionLine>& decisions) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    // The count includes skipped lines, so the number reported is the line's place in the file.
    for (long number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string side;
        DecisionLine d{};
        fields >> side >> d.die1 >> d.die2;
        if (with_word) fields >> d.word;
        for (int slot = 0; slot < SLOTS; ++slot)
            fields >> d.board[slot];
        d.mover = side == "X" ? SIDE_X : SIDE_O;
        // A failed extraction sets the stream's fail state, so this one check catches short or
        // non-numeric lines. A side that is neither X nor O was mapped to O above, but it is
        // rejected here.
        if (!fields || (side != "X" && side != "O") || !is_die(d.die1) || !is_die(d.die2) ||
            !is_legal_board(d.board)) {
            std::fprintf(stderr, "%s:%ld: not a decision: %s\n", path.c_str(), number,
                         line.c_str());
            return false;
        }
        // On a failure, `decisions` still holds the lines read before the bad one.
        decisions.push_back(d);
    }
    return true;
}
