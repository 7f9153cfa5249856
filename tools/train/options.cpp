#include "tools/train/options.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "ai/lookahead.hpp"

namespace train {

void usage() {
    std::fprintf(stderr,
                 "usage: train [--seed N] [--resume DIR] [--out DIR] [--alpha A] [--alpha-end A]\n"
                 "             [--check-every N] [--check-games N] [--check-seed N]\n"
                 "  stage 1:   [--games N] [--lambda L] [--init-scale S] [--report-every N]\n"
                 "  stage 2:   --distill [--rounds N] [--first-round N] [--positions N]\n"
                 "             [--epochs N] [--plies 1|2] [--candidates N] [--other-share F]\n"
                 "             [--teacher DIR|builtin[,...]] [--absolute-weight F]\n"
                 "             [--rollouts N] [--rollout-depth N] [--race-rollouts N]\n"
                 "Writes DIR/hidden.f32 and DIR/output.f32 (the latest weights) and\n"
                 "DIR/best/ (the weights that did best in the progress matches).\n");
}

namespace {

// Each option names the member it sets; a bool member is a flag without value.
using Member = std::variant<long Options::*, int Options::*, float Options::*,
                            std::string Options::*, bool Options::*>;

struct OptionRow {
    const char* name;
    Member member;
};

const OptionRow OPTION_ROWS[] = {
    {"--seed", &Options::seed},
    {"--resume", &Options::resume},
    {"--out", &Options::out},
    {"--alpha", &Options::alpha},
    {"--alpha-end", &Options::alpha_end},
    {"--check-every", &Options::check_every},
    {"--check-games", &Options::check_games},
    {"--check-seed", &Options::check_seed},
    {"--report-every", &Options::report_every},
    {"--games", &Options::games},
    {"--lambda", &Options::lambda},
    {"--init-scale", &Options::init_scale},
    {"--distill", &Options::distill},
    {"--rounds", &Options::rounds},
    {"--first-round", &Options::first_round},
    {"--positions", &Options::positions},
    {"--epochs", &Options::epochs},
    {"--plies", &Options::plies},
    {"--rollouts", &Options::rollouts},
    {"--rollout-depth", &Options::rollout_depth},
    {"--race-rollouts", &Options::race_rollouts},
    {"--candidates", &Options::candidates},
    {"--teacher", &Options::teacher},
    {"--absolute-weight", &Options::absolute_weight},
    {"--other-share", &Options::other_share},
};

// Stores `text` into the member; false when it is not a number of its kind.
bool store(Options& options, const Member& member, const char* text) {
    char* end = nullptr;
    if (const auto* m = std::get_if<std::string Options::*>(&member)) {
        options.*(*m) = text;
        return true;
    }
    if (const auto* m = std::get_if<float Options::*>(&member)) {
        options.*(*m) = std::strtof(text, &end);
    } else {
        const long value = std::strtol(text, &end, 10);
        if (const auto* l = std::get_if<long Options::*>(&member)) options.*(*l) = value;
        if (const auto* i = std::get_if<int Options::*>(&member))
            options.*(*i) = static_cast<int>(value);
    }
    return end != text && *end == '\0';
}

}  // namespace

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const OptionRow* row = nullptr;
        for (const OptionRow& r : OPTION_ROWS)
            if (name == r.name) row = &r;
        if (row == nullptr) return false;
        if (const auto* flag = std::get_if<bool Options::*>(&row->member)) {
            options.*(*flag) = true;
            continue;
        }
        if (i + 1 >= argc || !store(options, row->member, argv[++i])) return false;
    }
    const Options& o = options;
    return o.games >= 0 && o.positions > 0 && o.rounds >= 0 && o.first_round >= 1 &&
           o.epochs >= 0 && o.check_games >= 0 && o.check_every > 0 && o.report_every > 0 &&
           o.lambda >= 0.0f && o.lambda <= 1.0f && o.alpha > 0.0f && o.alpha_end > 0.0f &&
           o.plies >= 0 && o.plies <= MAX_LOOKAHEAD_PLIES && o.candidates >= 1 && o.rollouts >= 0 &&
           o.rollout_depth >= 0 && o.race_rollouts >= 0 && o.other_share >= 0.0f &&
           o.other_share <= 1.0f && o.absolute_weight >= 0.0f && o.absolute_weight <= 1.0f;
}

}  // namespace train
