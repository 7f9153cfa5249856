#include "console/options.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

#include "ai/levels.hpp"
#include "ai/match_equity.hpp"

namespace {

// The name the program gives itself in its messages.
constexpr const char* PROGRAM = "backgammon";

// ---- The options ----

// One option of the command line. A flag takes no value; an option with a
// value takes a whole number from `lowest` to `highest`, written after it
// ("--seed 7") or joined to it by '=' ("--seed=7").
struct OptionRow {
    const char* name;        // "--seed"
    const char* short_name;  // "-h", or nullptr
    const char* value_name;  // "N" for an option with a value, nullptr for a flag
    std::int64_t lowest;     // the range of the value (unused for a flag)
    std::int64_t highest;
    // Records the option in the command line; a flag gets 0 as its value.
    void (*apply)(CommandLine& command, std::int64_t value);
    // For an option whose value is a text (a file name, a word) in place of a
    // number: records it, or returns false when the text is not one of the
    // option's `choices`; nullptr for every other option.
    bool (*apply_text)(CommandLine& command, std::string_view text);
    const char* choices;  // the texts the option takes, for its refusal, or nullptr for any
    const char* help;     // its explanation in the usage text; '\n' starts a continued line
};

// The clock's seconds since 1970 as a 32-bit value run from 0 to 2^32 - 1
// (2106); a seed is read in the same range.
constexpr std::int64_t HIGHEST_SEED = 4294967295;

constexpr OptionRow OPTIONS[] = {
    {"--help", "-h", nullptr, 0, 0,
     [](CommandLine& command, std::int64_t) { command.action = CommandAction::HELP; }, nullptr,
     nullptr, "print this text and exit"},
    {"--version", nullptr, nullptr, 0, 0,
     [](CommandLine& command, std::int64_t) {
         if (command.action != CommandAction::HELP) command.action = CommandAction::VERSION;
     },
     nullptr, nullptr, "print the program's name and version and exit"},
    {"--seed", nullptr, "N", 0, HIGHEST_SEED,
     [](CommandLine& command, std::int64_t value) { command.options.seed = value; }, nullptr,
     nullptr,
     "deal the dice from N in place of the clock, to replay\n"
     "a game: a whole number from 0 to 4294967295, read as\n"
     "the clock's seconds since 1970 would be"},
    {"--level", nullptr, "N", LOWEST_LEVEL, HIGHEST_LEVEL,
     [](CommandLine& command, std::int64_t value) {
         command.options.level = static_cast<int>(value);
     },
     nullptr, nullptr,
     "how far the computer looks ahead: 0 (the default)\n"
     "judges each move by its network alone; 1 and 2 look\n"
     "1 or 2 rolls further (stronger, and slower)"},
    {"--coach", nullptr, nullptr, 0, 0,
     [](CommandLine& command, std::int64_t) { command.options.coach = true; }, nullptr, nullptr,
     "have a coach: type ? at your turn for the three best\n"
     "moves; after each of your moves, see what it cost;\n"
     "a summary ends the game. The coach looks as far\n"
     "ahead as --level, and at least 1 roll"},
    {"--record", nullptr, "FILE", 0, 0, nullptr,
     [](CommandLine& command, std::string_view text) {
         command.record_path = text;
         return true;
     },
     nullptr,
     "write the game to FILE as it is played, in the plain-\n"
     "text match format that analysis programs import"},
    {"--notation", nullptr, "NAME", 0, 0, nullptr,
     [](CommandLine& command, std::string_view text) {
         if (text == "standard") {
             command.options.notation = MoveNotation::STANDARD;
         } else if (text == "starts") {
             command.options.notation = MoveNotation::STARTS;
         } else {
             return false;
         }
         return true;
     },
     "standard or starts",
     "how you type moves and see the game: standard shows\n"
     "the board from your side, your home board 1 to 6,\n"
     "and moves as players write them (13/10 8/3, bar/22,\n"
     "6/off); starts (the default) is the game as described\n"
     "above"},
    {"--match", nullptr, "N", 1, MATCH_MAX_LENGTH,
     [](CommandLine& command, std::int64_t value) {
         command.options.match_length = static_cast<int>(value);
     },
     nullptr, nullptr,
     "play a match to N points (1 to 25) with the doubling\n"
     "cube: a win counts 1, a gammon 2, a backgammon 3,\n"
     "times the cube; nobody may double in the Crawford\n"
     "game, the first after a side comes within 1 point"},
    {"--money", nullptr, nullptr, 0, 0,
     [](CommandLine& command, std::int64_t) { command.options.money = true; }, nullptr, nullptr,
     "play game after game for points with the doubling\n"
     "cube, until you end the session after a game"},
    {"--jacoby", nullptr, nullptr, 0, 0,
     [](CommandLine& command, std::int64_t) { command.options.jacoby = true; }, nullptr, nullptr,
     "with --money: gammons and backgammons count single\n"
     "while nobody has doubled"},
    {"--resume", nullptr, "FILE", 0, 0, nullptr,
     [](CommandLine& command, std::string_view text) {
         command.resume_path = text;
         return true;
     },
     nullptr,
     "go on with the match or money session that --record\n"
     "wrote to FILE, from where it stopped; the record goes\n"
     "on in FILE unless --record names another. With the\n"
     "same --seed the dice go on as if it had never stopped"},
};

// ---- Reading the command line ----

// Refuses the command line for `problem`.
CommandLine refused(std::string problem) {
    CommandLine command;
    command.action = CommandAction::REFUSED;
    command.problem = std::move(problem);
    return command;
}

// The row for `name` ("--seed", or a short name "-h"), or nullptr.
const OptionRow* find_option(std::string_view name) {
    for (const OptionRow& row : OPTIONS) {
        if (name == row.name || (row.short_name != nullptr && name == row.short_name)) return &row;
    }
    return nullptr;
}

// Reads `text` as a whole number in base 10 (an optional sign and at least one
// digit, nothing else) into `value`; false when it is not one or lies beyond
// `lowest` .. `highest`.
bool read_whole_number(std::string_view text, std::int64_t lowest, std::int64_t highest,
                       std::int64_t& value) {
    // Far beyond every option's range, and far below the 64-bit limit.
    constexpr std::int64_t BEYOND_ANY_RANGE = std::int64_t{1} << 40;
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++at;
    if (at == text.size()) return false;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > BEYOND_ANY_RANGE) return false;
    }
    value = negative ? -magnitude : magnitude;
    return value >= lowest && value <= highest;
}

// The command line, or its refusal when it asks to play with options that do
// not go together.
CommandLine refuse_what_does_not_go_together(CommandLine command) {
    if (command.action != CommandAction::PLAY) return command;
    const GameOptions& options = command.options;
    const bool resume = !command.resume_path.empty();
    if (options.match_length > 0 && options.money) {
        return refused("options '--match' and '--money' do not go together");
    }
    if (resume && (options.match_length > 0 || options.money)) {
        return refused(
            "option '--resume' goes on with the record's own match or money session, "
            "without '--match' or '--money'");
    }
    if (options.jacoby && !options.money && !resume) {
        return refused("option '--jacoby' needs '--money'");
    }
    return command;
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv) {
    CommandLine command;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.size() < 2 || argument[0] != '-') {
            return refused("unexpected argument '" + std::string(argument) + "'");
        }
        // "--seed=7" names the option before the '=' and gives its value after.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
        const std::string_view name = argument.substr(0, equals);
        const OptionRow* row = find_option(name);
        if (row == nullptr) return refused("unknown option '" + std::string(name) + "'");

        std::int64_t value = 0;
        if (row->value_name == nullptr) {
            if (equals != argument.npos) {
                return refused("option '" + std::string(name) + "' takes no value");
            }
        } else {
            std::string_view text;
            if (equals != argument.npos) {
                text = argument.substr(equals + 1);
            } else if (i + 1 < argc) {
                text = argv[++i];
            } else {
                return refused("option '" + std::string(name) + "' needs a value " +
                               row->value_name);
            }
            if (row->apply_text != nullptr) {
                if (text.empty()) {
                    return refused("option '" + std::string(name) + "' needs a value " +
                                   row->value_name);
                }
                if (!row->apply_text(command, text)) {
                    return refused("option '" + std::string(name) + "' takes " + row->choices +
                                   ", not '" + std::string(text) + "'");
                }
                continue;
            }
            if (!read_whole_number(text, row->lowest, row->highest, value)) {
                return refused("option '" + std::string(name) + "' takes a whole number from " +
                               std::to_string(row->lowest) + " to " + std::to_string(row->highest) +
                               ", not '" + std::string(text) + "'");
            }
        }
        row->apply(command, value);
    }
    return refuse_what_does_not_go_together(command);
}

void print_usage(std::ostream& out) {
    out << "Usage: " << PROGRAM << " [OPTION]...\n"
        << "Play one game of backgammon against the computer in this terminal.\n"
           "\n"
           "You play side O: your checkers move from point 1 towards point 24 and are\n"
           "borne off past 24; the computer (AI) plays side X. On your turn, type the\n"
           "points of the checkers to move, separated by commas, in the order of the\n"
           "dice shown, then Enter. With the roll 3:5:\n"
           "  13,17   moves a checker from 13 with the 3 and one from 17 with the 5\n"
           "  13      moves one checker from 13 with both dice\n"
           "  0,12    enters a checker from the bar (0) with the 3, then moves one\n"
           "          from 12 with the 5\n"
           "When standard input is not a terminal, the words are read one after the\n"
           "other and no key press is awaited.\n"
           "\n"
           "In a match (--match) or a money session (--money) the doubling cube is in\n"
           "play. Before your roll, when you may double, Enter or r rolls and d doubles.\n"
           "When the computer doubles, type take or pass (t or p): nothing else answers.\n"
           "After each money game, Enter or n plays another game and q ends the session.\n"
           "From a script, where Enter alone is no word, write r and n.\n"
           "\n"
           "Options:\n";
    constexpr std::size_t HELP_COLUMN = 21;
    const std::string indent(HELP_COLUMN, ' ');
    for (const OptionRow& row : OPTIONS) {
        std::string left = "  ";
        left += row.short_name != nullptr ? std::string(row.short_name) + ", " : "    ";
        left += row.name;
        if (row.value_name != nullptr) left += std::string(" ") + row.value_name;
        left += ' ';
        // A name too long for the column puts its help on the next line.
        if (left.size() > HELP_COLUMN) {
            left.pop_back();
            left += '\n' + indent;
        }
        if (left.size() < HELP_COLUMN) left.resize(HELP_COLUMN, ' ');
        out << left;
        for (const char* c = row.help; *c != '\0'; ++c) {
            out << *c;
            if (*c == '\n') out << indent;
        }
        out << '\n';
    }
    out << "\nExit status:\n"
        << "  " << EXIT_GAME_OVER
        << "  the game, match or session was played to its end, or --help or --version\n"
           "     answered\n"
        << "  " << EXIT_BAD_COMMAND_LINE
        << "  the command line or the --resume record was refused; no game was played\n"
        << "  " << EXIT_INPUT_ENDED
        << "  standard input ended while a move or a cube action was asked for\n"
        << "  " << EXIT_NO_MEMORY
        << "  there was not enough memory for the network or the look-ahead\n";
}

void print_version(std::ostream& out) {
    out << PROGRAM << ' ' << BACKGAMMON_VERSION << '\n';
}

void print_refusal(std::ostream& err, const std::string& problem) {
    err << PROGRAM << ": " << problem << " (see '" << PROGRAM << " --help')\n";
}
