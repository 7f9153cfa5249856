#include "tools/hint.hpp"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "ai/levels.hpp"
#include "ai/position_eval.hpp"
#include "ai/review.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "tools/json_lines.hpp"
#include "tools/line_fields.hpp"

namespace {

// Step values a given Move may hold: starts on a slot of the board, ends on
// a point or as far beyond either end as a die reaches.
constexpr int LOWEST_STEP_VALUE = FIRST_POINT - HIGHEST_DIE;
constexpr int HIGHEST_STEP_VALUE = LAST_POINT + HIGHEST_DIE;

// One line's question, checked.
struct HintRequest {
    Board board{};
    Side side = SIDE_X;
    int die1 = 0;
    int die2 = 0;
    int level = 0;
    bool has_move = false;
    int move_steps = 0;
    std::array<std::array<int, 2>, MAX_MOVE_STEPS> move{};  // (from, to) pairs
};

bool read_move(const JsonValue& object, HintRequest& request, std::string& what) {
    const JsonValue* field = object.find("move");
    request.has_move = field != nullptr;
    if (field == nullptr) return true;
    const char* shape = "\"move\" must be an array of at most 4 steps [from, to] of whole numbers";
    if (field->kind != JsonKind::ARRAY || field->items.size() > MAX_MOVE_STEPS) {
        return what = shape, false;
    }
    request.move_steps = static_cast<int>(field->items.size());
    for (int k = 0; k < request.move_steps; ++k) {
        const JsonValue& step = field->items[static_cast<std::size_t>(k)];
        if (step.kind != JsonKind::ARRAY || step.items.size() != 2) return what = shape, false;
        for (int end = 0; end < 2; ++end) {
            const JsonValue& value = step.items[static_cast<std::size_t>(end)];
            if (value.kind != JsonKind::INTEGER) return what = shape, false;
            const int lowest = end == 0 ? O_BAR : LOWEST_STEP_VALUE;
            const int highest = end == 0 ? X_BAR : HIGHEST_STEP_VALUE;
            if (value.integer < lowest || value.integer > highest) {
                return what = "a step of \"move\" goes from a slot outside " +
                              std::to_string(O_BAR) + ".." + std::to_string(X_BAR) +
                              " or to one outside " + std::to_string(LOWEST_STEP_VALUE) + ".." +
                              std::to_string(HIGHEST_STEP_VALUE),
                       false;
            }
            request.move[static_cast<std::size_t>(k)][static_cast<std::size_t>(end)] =
                static_cast<int>(value.integer);
        }
    }
    return true;
}

bool read_request(const JsonValue& object, HintRequest& request, std::string& what) {
    return check_question_object(object, {"choice", "best", "verdict", "error"}, what) &&
           read_board_field(object, request.board, what) &&
           read_side_field(object, request.side, what) &&
           read_whole_field(object, "die1", LOWEST_DIE, HIGHEST_DIE, request.die1, what) &&
           read_whole_field(object, "die2", LOWEST_DIE, HIGHEST_DIE, request.die2, what) &&
           read_whole_field(object, "level", LOWEST_LEVEL, HIGHEST_LEVEL, request.level, what) &&
           read_move(object, request, what);
}

// The steps of `move` as [[from, to], ...].
JsonValue steps_json(const MoveValue* move) {
    JsonValue steps = json_array();
    for (const MoveValue* step = move; step[0] != MOVE_END; step += 2) {
        JsonValue pair = json_array();
        json_push(pair, json_integer(step[0]));
        json_push(pair, json_integer(step[1]));
        json_push(steps, std::move(pair));
    }
    return steps;
}

// A step's end as the board sees it: a checker borne off ends on 0 (side X)
// or 25 (side O), whatever die took it there.
int board_end(int to, Side side) {
    if (side == SIDE_X) return to < 0 ? 0 : to;
    return to > X_BAR ? X_BAR : to;
}

// The steps of a Move as sorted (from, board end) pairs, so that two ways of
// writing one Move compare equal.
using StepSet = std::array<std::array<int, 2>, MAX_MOVE_STEPS>;

// Sorts the first `count` steps of `steps` (an insertion sort: four at most).
void sort_steps(StepSet& steps, int count) {
    for (int k = 1; k < count; ++k) {
        for (int j = k;
             j > 0 && steps[static_cast<std::size_t>(j)] < steps[static_cast<std::size_t>(j - 1)];
             --j) {
            std::swap(steps[static_cast<std::size_t>(j)], steps[static_cast<std::size_t>(j - 1)]);
        }
    }
}

int step_set(const MoveValue* move, Side side, StepSet& steps) {
    int count = 0;
    for (const MoveValue* step = move; step[0] != MOVE_END && count < MAX_MOVE_STEPS; step += 2) {
        steps[static_cast<std::size_t>(count++)] = {step[0], board_end(step[1], side)};
    }
    sort_steps(steps, count);
    return count;
}

// The index of the Move of `moves` whose steps are those of the request, in
// any order and with a bear-off written to its true end or to the edge of the
// board; -1 when there is none.
int find_given_move(const HintRequest& request, const MoveList& moves) {
    StepSet given{};
    for (int k = 0; k < request.move_steps; ++k) {
        const auto& step = request.move[static_cast<std::size_t>(k)];
        given[static_cast<std::size_t>(k)] = {step[0], board_end(step[1], request.side)};
    }
    sort_steps(given, request.move_steps);
    for (int k = 0; k < moves.count; ++k) {
        StepSet listed{};
        const int count = step_set(moves[k], request.side, listed);
        if (count == request.move_steps &&
            std::equal(given.begin(), given.begin() + count, listed.begin())) {
            return k;
        }
    }
    return -1;
}

JsonValue verdict_json(double given_away, JsonValue best, double value) {
    JsonValue verdict = json_object();
    json_set(verdict, "given_away", json_real(given_away));
    json_set(verdict, "best", std::move(best));
    json_set(verdict, "value", json_real(value));
    return verdict;
}

// The answer to a well-formed `request` (its line parsed into `answer`): the
// choice, the best Moves as `lookahead` ranks them at the request's level,
// and the verdict on a given Move.
template <PositionEvaluator Evaluator>
std::string answer_request(Lookahead<Evaluator>& lookahead, HintContext& context,
                           const HintRequest& request, JsonValue& answer, int line_number) {
    const Board& board = request.board;
    const Side side = request.side;
    const int plies = request.level;
    MoveList& moves = *context.moves;
    Network& network = *context.network;
    const int count = generate_moves(board, request.die1, request.die2, side, moves);

    DecisionReview review;
    JsonValue best = json_array();
    if (count == 0) {
        json_set(answer, "choice", json_null());
    } else {
        json_set(answer, "choice",
                 steps_json(
                     choose_move_at_level(board, moves, network, request.level, *context.scratch)));
        rank_decision(lookahead, board, moves, plies,
                      listing_pruning(LEVEL_SETTINGS[plies].top, context.listed), review);
        for (int j = 0; j < review.ranked_count && j < context.listed; ++j) {
            JsonValue entry = json_object();
            json_set(entry, "move", steps_json(moves[review.ranked[j].index]));
            json_set(entry, "value", json_real(points_for(side, review.ranked[j].value)));
            json_push(best, std::move(entry));
        }
    }
    json_set(answer, "best", std::move(best));
    if (!request.has_move) return write_json(answer);

    if (count == 0) {
        // Without a legal Move the only answer is to play nothing; the turn
        // passes with the board as it stands.
        if (request.move_steps != 0) {
            json_set(answer, "error",
                     json_string(line_error_text(line_number,
                                                 "no Move is legal for "
                                                 "this roll")));
        } else {
            const float value = lookahead_value(lookahead, board, side, plies);
            json_set(answer, "verdict", verdict_json(0.0, json_array(), points_for(side, value)));
        }
        return write_json(answer);
    }
    const int given = find_given_move(request, moves);
    if (given < 0) {
        json_set(answer, "error",
                 json_string(line_error_text(line_number, "\"move\" is not legal for this roll")));
        return write_json(answer);
    }
    const PlayedReview played = review_played(lookahead, board, moves, review, plies,
                                              board_after(board, moves[given], side));
    json_set(answer, "verdict",
             verdict_json(played.given_away, steps_json(moves[review.ranked[0].index]),
                          points_for(side, played.value)));
    return write_json(answer);
}

}  // namespace

HintContext make_hint_context(int listed) {
    HintContext context;
    context.network = create_game_network();
    context.scratch = std::make_unique<LookaheadScratch>();
    context.moves = std::make_unique<MoveList>();
    context.listed = std::clamp(listed, 1, MOST_HINT_LISTED);
    return context;
}

std::string hint_line(const std::string& line, HintContext& context, int line_number) {
    JsonValue answer;
    std::string what;
    if (!read_question_line(line, line_number, answer, what)) return what;
    HintRequest request;
    if (!read_request(answer, request, what)) return line_error_line(line_number, what);
    if (context.network == nullptr || context.scratch == nullptr || context.moves == nullptr) {
        return line_error_line(line_number, "the engine has no network");
    }

    const int plies = request.level;
    Network& network = *context.network;
    if (plies == 0) {
        NetworkEvaluator evaluator{network};
        Lookahead<NetworkEvaluator> lookahead{evaluator, *context.scratch, LEVEL_SETTINGS[0]};
        return answer_request(lookahead, context, request, answer, line_number);
    }
    // The levels above 0 rank as the coach does: with the level's network and
    // the bear-off table.
    return with_level_evaluator(plies, network, [&](auto& evaluator) {
        Lookahead<std::remove_reference_t<decltype(evaluator)>> lookahead{
            evaluator, *context.scratch, LEVEL_SETTINGS[plies]};
        return answer_request(lookahead, context, request, answer, line_number);
    });
}

void run_hints(std::istream& in, std::ostream& out, HintContext& context) {
    std::string line;
    for (int line_number = 1; read_line(in, line, MAX_HINT_LINE); ++line_number) {
        const std::string answer = hint_line(line, context, line_number);
        if (!answer.empty()) out << answer << '\n' << std::flush;
    }
}
