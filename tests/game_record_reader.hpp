// A small reader of game records (console/game_record), for the tests only:
// it replays a record from the opening position, step by step, in each
// side's own numbering, checking as it goes that every step starts on one of
// the mover's checkers and moves by a die of its roll, and that each turn hits
// on the points that the record marks with '*' (in whatever order its pairs
// are written).
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "rules/sides.hpp"
#include "rules/types.hpp"

namespace record_reader {

struct Replay {
    bool ok = false;
    std::string problem;         // why the record could not be read
    Board board{};               // the position after the last turn read
    int turns = 0;               // turns read, lost turns included
    std::optional<Side> winner;  // set when a "Wins" line closes it
    int points = 0;
};

// The Board slot of `side`'s point `point` (25 the bar, 0 off).
inline int slot_of(int point, Side side) {
    if (side == SIDE_X) return point;  // bar 25, off 0 already
    if (point == 25) return O_BAR;
    return point == 0 ? 25 : 25 - point;
}

// Reads "13", "bar", "off", with any '*' after it; -1 when it is none.
inline int read_point(const std::string& text, std::size_t& at, bool& hit) {
    int point = -1;
    if (text.compare(at, 3, "bar") == 0) {
        point = 25;
        at += 3;
    } else if (text.compare(at, 3, "off") == 0) {
        point = 0;
        at += 3;
    } else if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        point = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            point = point * 10 + (text[at++] - '0');
        if (point < 1 || point > 24) return -1;
    }
    hit = at < text.size() && text[at] == '*';
    if (hit) ++at;
    return point;
}

// Plays one token of pairs ("24/18*/13", "8/4(2)") of `side` with the roll.
// Adds the points (in the mover's numbering) marked as hits, and those where
// a checker was hit, to `marked` and `hit`.
inline bool play_token(Board& board, Side side, int die1, int die2, const std::string& token,
                       std::string& problem, std::vector<int>& marked,
                       std::vector<int>& hit_points) {
    std::vector<int> points;
    std::vector<bool> hits;
    std::size_t at = 0;
    for (;;) {
        bool hit = false;
        const int point = read_point(token, at, hit);
        if (point < 0) return problem = "no point in " + token, false;
        points.push_back(point);
        hits.push_back(hit);
        if (at < token.size() && token[at] == '/') {
            ++at;
            continue;
        }
        break;
    }
    int repeat = 1;
    if (at < token.size() && token[at] == '(') {
        repeat = std::atoi(token.c_str() + at + 1);
        at = token.find(')', at);
        if (at == std::string::npos) return problem = "unclosed repeat in " + token, false;
        ++at;
    }
    if (at != token.size() || points.size() < 2 || repeat < 1) {
        return problem = "bad pairs " + token, false;
    }
    for (int r = 0; r < repeat; ++r) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const int from = slot_of(points[i], side);
            const int to = slot_of(points[i + 1], side);
            if (own_count(board, from, side) <= 0)
                return problem = "no checker for " + token, false;
            const int distance = points[i] - points[i + 1];
            const bool off = points[i + 1] == 0;
            const bool by_die = distance == die1 || distance == die2 ||
                                (off && (distance < die1 || distance < die2));
            if (!by_die) return problem = "no die moves " + token, false;
            if (!off && own_count(board, to, side) == -1) hit_points.push_back(points[i + 1]);
            if (hits[i + 1]) marked.push_back(points[i + 1]);
            const MoveValue step[] = {static_cast<MoveValue>(from), static_cast<MoveValue>(to),
                                      MOVE_END};
            apply_move(board, step, side);
        }
    }
    return true;
}

// Replays `text`, a record as far as it was written.
inline Replay replay(const std::string& text) {
    Replay result;
    result.board = opening_position();
    std::istringstream lines(text);
    std::string line;
    const auto fail = [&](const std::string& problem) {
        result.problem = problem;
        return result;
    };
    if (!std::getline(lines, line) || line != " 0 point match") return fail("no match line");
    if (!std::getline(lines, line) || !line.empty()) return fail("no blank line");
    if (!std::getline(lines, line) || line != " Game 1") return fail("no game line");
    if (!std::getline(lines, line) || line.size() < 2) return fail("no players line");
    const Side left_side = line[1] == 'X' ? SIDE_X : SIDE_O;
    const std::string second = line.substr(33);
    if (line.compare(1, 5, left_side == SIDE_X ? "X : 0" : "O : 0") != 0 ||
        second != (left_side == SIDE_X ? "O : 0" : "X : 0")) {
        return fail("bad players line: " + line);
    }
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::size_t wins = line.find("Wins ");
        if (wins != std::string::npos) {
            if (line.find_first_not_of(' ') != wins) return fail("bad wins line: " + line);
            const bool left = wins < 33;
            result.winner = left == (left_side == SIDE_O) ? SIDE_O : SIDE_X;
            result.points = std::atoi(line.c_str() + wins + 5);
            result.ok = !std::getline(lines, line);
            if (!result.ok) result.problem = "text after the wins line";
            return result;
        }
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%3d) ", number);
        if (line.compare(0, 5, prefix) != 0) return fail("bad line number: " + line);
        std::istringstream tokens(line.substr(5));
        int die1 = 0, die2 = 0;
        bool rolled = false;
        Side side = SIDE_O;
        std::vector<int> marked, hit_points;
        const auto hits_as_marked = [&] {
            std::sort(marked.begin(), marked.end());
            std::sort(hit_points.begin(), hit_points.end());
            const bool same = marked == hit_points;
            marked.clear();
            hit_points.clear();
            return same;
        };
        for (std::string token; tokens >> token;) {
            if (token.size() == 3 && token[2] == ':') {
                if (!hits_as_marked()) return fail("hits not as marked on: " + line);
                die1 = token[0] - '0';
                die2 = token[1] - '0';
                if (die1 < 1 || die1 > 6 || die2 < 1 || die2 > die1)
                    return fail("bad roll " + token);
                side = result.turns % 2 == 0 ? left_side : opponent(left_side);
                rolled = true;
                ++result.turns;
                continue;
            }
            if (!rolled) return fail("pairs before a roll: " + line);
            if (!play_token(result.board, side, die1, die2, token, result.problem, marked,
                            hit_points)) {
                return result;
            }
        }
        if (!hits_as_marked()) return fail("hits not as marked on: " + line);
        if (result.turns != 2 * number && result.turns != 2 * number - 1) {
            return fail("not one or two turns on: " + line);
        }
    }
    result.ok = true;
    return result;
}

}  // namespace record_reader
