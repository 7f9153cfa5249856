// Records of whole matches and money sessions for the tests of the record
// reader: random play by the rules (every Move one of the mover's legal
// Moves, doubles whenever the cube allows them now and then, takes and drops
// at random), written by console/game_record as the game writes it.
#pragma once

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ai/cube.hpp"
#include "console/game_record.hpp"
#include "console/record_reader.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"

namespace record_script {

// What was played: the record's text and, game by game, what the reader
// should find in it (the Moves aside, which the reader finds from their text).
struct PlayedGame {
    int score_o = 0, score_x = 0;
    Side first = SIDE_O;
    bool crawford = false;
    std::vector<RecordActionKind> kinds;
    std::vector<Side> sides;
    Board board{};
    int cube_value = 1;
    bool finished = false;
    Side winner = SIDE_O;
    int points = 0;
};

struct PlayedMatch {
    std::string text;
    std::vector<PlayedGame> games;
};

// Plays a match of `match_length` points (0: a money session of `money_games`
// games) from `seed`; with `stop_after` >= 0 the record stops after that many
// turns of the match, in whatever game that is.
inline PlayedMatch play_match(unsigned seed, int match_length, int money_games = 3,
                              int stop_after = -1) {
    std::mt19937 random(seed);
    const auto chance = [&](int in) { return static_cast<int>(random() % in) == 0; };
    PlayedMatch played;
    std::ostringstream out;
    GameRecord record;
    record_start_match(record, out, match_length);
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    int score[2] = {0, 0};
    bool crawford_played = false;
    int turns = 0;
    const auto stopped = [&] { return stop_after >= 0 && turns >= stop_after; };
    for (int number = 1; !stopped(); ++number) {
        if (match_length > 0 && (score[0] >= match_length || score[1] >= match_length)) break;
        if (match_length == 0 && number > money_games) break;
        PlayedGame game;
        game.score_o = score[static_cast<int>(SIDE_O)];
        game.score_x = score[static_cast<int>(SIDE_X)];
        game.first = chance(2) ? SIDE_O : SIDE_X;
        game.crawford = match_length > 0 && !crawford_played &&
                        (score[0] == match_length - 1 || score[1] == match_length - 1);
        crawford_played = crawford_played || game.crawford;
        game.board = opening_position();
        record_start_game(record, number, game.score_o, game.score_x, game.first);
        CubeState cube;
        cube.match_length = match_length;
        cube.crawford = game.crawford;
        const auto act = [&](Side side, RecordActionKind kind) {
            game.kinds.push_back(kind);
            game.sides.push_back(side);
            ++turns;
        };
        Side side = game.first;
        bool dropped = false;
        while (game_result(game.board) == 0 && !stopped()) {
            if (may_double(cube, side) && cube.value < MAX_CUBE && chance(15)) {
                record_double(record, side, 2 * cube.value);
                act(side, RecordActionKind::DOUBLE);
                if (stopped()) break;
                if (chance(3)) {
                    record_drop(record, opponent(side));
                    act(opponent(side), RecordActionKind::DROP);
                    dropped = true;
                    break;
                }
                record_take(record, opponent(side));
                act(opponent(side), RecordActionKind::TAKE);
                cube.value *= 2;
                cube.owner = owner_of(opponent(side));
                if (stopped()) break;
            }
            const int die1 = static_cast<int>(random() % 6) + 1;
            const int die2 = static_cast<int>(random() % 6) + 1;
            const int count = generate_moves(game.board, die1, die2, side, list);
            const MoveValue* move = nullptr;
            if (count > 0) move = list.data() + (random() % count) * move_list_stride(list);
            record_turn(record, game.board, side, die1, die2, move);
            act(side, count > 0 ? RecordActionKind::MOVE : RecordActionKind::NO_MOVE);
            if (move != nullptr) apply_move(game.board, move, side);
            side = opponent(side);
        }
        game.cube_value = cube.value;
        const int result = game_result(game.board);
        if (dropped || (result != 0 && !stopped())) {
            game.finished = true;
            game.winner = dropped ? side : result > 0 ? SIDE_X : SIDE_O;
            game.points =
                dropped ? cube.value : points_for_win(cube, result, is_backgammon(game.board));
            record_win(record, game.winner, game.points);
            score[static_cast<int>(game.winner)] += game.points;
        }
        played.games.push_back(game);
    }
    played.text = out.str();
    return played;
}

}  // namespace record_script
