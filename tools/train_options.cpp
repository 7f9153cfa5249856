/*
 * Parses the trainer's command line into Options, then checks their ranges. Options that take no
 * value are looked up in FLAG_OPTIONS and set their flag. Every other option consumes the next
 * argument, which must read fully as a number unless the option is --resume or --out. When an
 * option is repeated, the last value stays.
 */
#include "tools/train_options.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

// Writes to stderr and returns.
void usage() {
    std::fprintf(stderr,
                 "usage: train [--seed N] [--games N] [--alpha A] [--alpha-end A] [--lambda L]\n"
                 "             [--versus-reference]\n"
                 "             [--init-scale S] [--no-mirror] [--cross-entropy] [--resume DIR]\n"
                 "             [--out DIR] [--check-every N] [--check-games N] [--check-seed N]\n"
                 "             [--check-exact] [--check-one-ply]\n"
                 "             [--report-every N] [--average-from N]\n"
                 "             [--refine [--rounds N] [--positions N] [--epochs N]\n"
                 "                       [--alternatives N] [--adam [--batch N]]]\n"
                 "Writes DIR/hidden.f32 and DIR/output.f32 (the latest weights) and\n"
                 "DIR/best/ (the weights that did best in the progress matches).\n");
}

namespace {

// The options that take no value: each sets one flag.
struct FlagOption {
    const char* name;
    bool Options::*member;
    // The value stored, which is false for --no-mirror.
    bool value;
};

// Flags may appear in any order relative to the options they affect; parsing accepts --adam
// without --refine.
constexpr FlagOption FLAG_OPTIONS[] = {
    {"--no-mirror", &Options::mirror, false},
    {"--cross-entropy", &Options::cross_entropy, true},
    {"--check-one-ply", &Options::check_one_ply, true},
    {"--check-exact", &Options::check_exact, true},
    {"--adam", &Options::adam, true},
    {"--versus-reference", &Options::versus_reference, true},
    {"--refine", &Options::refine, true},
};

}  // namespace

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const FlagOption* flag = std::find_if(std::begin(FLAG_OPTIONS), std::end(FLAG_OPTIONS),
                                              [&](const FlagOption& f) { return name == f.name; });
        if (flag != std::end(FLAG_OPTIONS)) {
            options.*(flag->member) = flag->value;
            continue;
        }
        // Any other word, a stray positional one included, needs a following argument, so such a
        // word at the end of the line makes parsing fail.
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        // Numeric means strtod consumed the whole argument: 5e4 reads as 50000, while 0.1x fails.
        // Integer fields truncate, so --games 2.9 gives 2.
        const bool numeric = end != value && *end == '\0';
        // The two string options accept any text, and an unknown name fails only after its
        // argument has been taken.
        if (name == "--resume")
            options.resume = value;
        else if (name == "--out")
            options.out = value;
        else if (!numeric)
            return false;
        else if (name == "--seed")
            options.seed = static_cast<long>(number);
        else if (name == "--games")
            options.games = static_cast<long>(number);
        else if (name == "--alpha")
            options.alpha = static_cast<float>(number);
        else if (name == "--alpha-end")
            options.alpha_end = static_cast<float>(number);
        else if (name == "--lambda")
            options.lambda = static_cast<float>(number);
        else if (name == "--init-scale")
            options.init_scale = static_cast<float>(number);
        else if (name == "--check-every")
            options.check_every = static_cast<long>(number);
        else if (name == "--check-games")
            options.check_games = static_cast<long>(number);
        else if (name == "--check-seed")
            options.check_seed = static_cast<long>(number);
        else if (name == "--report-every")
            options.report_every = static_cast<long>(number);
        else if (name == "--rounds")
            options.rounds = static_cast<int>(number);
        else if (name == "--positions")
            options.positions = static_cast<long>(number);
        else if (name == "--average-from")
            options.average_from = static_cast<long>(number);
        else if (name == "--alternatives")
            options.alternatives = static_cast<int>(number);
        else if (name == "--batch")
            options.batch = static_cast<int>(number);
        else if (name == "--epochs")
            options.epochs = static_cast<int>(number);
        else
            return false;
    }
    // The range checks run once, after all arguments, so they also cover defaults left in place.
    // seed, check_seed and init_scale take any number. batch must be positive because adam_update
    // divides by it.
    return options.games >= 0 && options.batch > 0 && options.positions > 0 &&
           options.rounds >= 0 && options.epochs >= 0 && options.alternatives >= 1 &&
           options.check_games >= 0 && options.average_from >= 0 && options.check_every > 0 &&
           options.report_every > 0 && options.lambda >= 0.0f && options.lambda <= 1.0f &&
           options.alpha > 0.0f && options.alpha_end > 0.0f;
}
