/*
 * Checks `read_command_line` through `read`, which puts a program name in front of each argument
 * list. Accepted lines are checked for action, seed, level, coach, record path, notation and
 * session options, with an empty problem. Refused lines are checked for the REFUSED action and the
 * exact problem text. The seed and level ranges are tried with many malformed values, each both
 * apart and joined by '='. Last come the usage text, which must name every option and fit 80
 * columns, and the one-line refusal.
 */
#include "console/options.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/named_cases.hpp"

namespace {

// Reads `arguments` as the program's command line (after its name).
CommandLine read(const std::vector<const char*>& arguments) {
    // Index 0 is the program name, which the reader skips, so the test lists hold only the
    // arguments.
    std::vector<const char*> argv{"backgammon"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The pointers refer to the caller's strings, which last until `read` returns.
    return read_command_line(static_cast<int>(argv.size()), argv.data());
}

struct AcceptedCase {
    const char* name;
    std::vector<const char*> arguments;
    CommandAction action;
    // `std::nullopt` when no --seed is given. The case names call that playing with the clock.
    std::optional<std::int64_t> seed;
};

class AcceptedCommandLine : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, GivesTheActionAndTheSeed) {
    // Given a command line the program accepts
    const AcceptedCase& c = GetParam();

    // When it is read
    const CommandLine command = read(c.arguments);

    // Then it asks for the case's action, with the case's seed
    EXPECT_EQ(command.action, c.action);
    // The seed is compared as an optional, so a seed present where none is expected also fails.
    EXPECT_EQ(command.options.seed, c.seed);
    // An accepted line carries no problem text.
    EXPECT_EQ(command.problem, "");
}

constexpr auto PLAY = CommandAction::PLAY;
constexpr auto HELP = CommandAction::HELP;
constexpr auto VERSION = CommandAction::VERSION;

// --seed takes its value either as the next argument or after '=', from 0 up to 4294967295, with
// an optional '+'. A later --seed replaces an earlier one. --help wins over --version in either
// order and over playing, yet a seed read before it is still kept (the last case gives 3).
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLine,
    testing::Values(
        AcceptedCase{"NothingPlaysWithTheClock", {}, PLAY, std::nullopt},
        AcceptedCase{"SeedAsTheNextArgument", {"--seed", "7"}, PLAY, 7},
        AcceptedCase{"SeedJoinedByEquals", {"--seed=7"}, PLAY, 7},
        AcceptedCase{"SeedZero", {"--seed", "0"}, PLAY, 0},
        AcceptedCase{"SeedWithAPlusSign", {"--seed", "+12"}, PLAY, 12},
        AcceptedCase{"HighestSeed", {"--seed", "4294967295"}, PLAY, 4294967295},
        AcceptedCase{"LaterSeedWins", {"--seed", "5", "--seed=9"}, PLAY, 9},
        AcceptedCase{"Help", {"--help"}, HELP, std::nullopt},
        AcceptedCase{"ShortHelp", {"-h"}, HELP, std::nullopt},
        AcceptedCase{"Version", {"--version"}, VERSION, std::nullopt},
        AcceptedCase{"HelpWinsOverVersionAfterIt", {"--help", "--version"}, HELP, std::nullopt},
        AcceptedCase{"HelpWinsOverVersionBeforeIt", {"--version", "-h"}, HELP, std::nullopt},
        AcceptedCase{"HelpWinsOverPlaying", {"--seed", "3", "--help"}, HELP, 3}));

struct RefusedCase {
    const char* name;
    std::vector<const char*> arguments;
    // The exact problem line. Option names and values are quoted in single quotes.
    const char* problem;
};

class RefusedCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, NamesTheProblem) {
    // Given a command line the program refuses
    const RefusedCase& c = GetParam();

    // When it is read
    const CommandLine command = read(c.arguments);

    // Then it is refused for the case's problem, and nothing is played
    EXPECT_EQ(command.action, CommandAction::REFUSED);
    EXPECT_EQ(command.problem, c.problem);
}

// Shared start of every seed-range problem. The test appends the refused value in single quotes.
constexpr const char* SEED_RANGE =
    "option '--seed' takes a whole number from 0 to 4294967295, not ";

// An unknown option refuses even after --help, unlike --version, which --help overrides. Only "-h"
// is a short name, so "--h" is unknown. "-" alone is a stray argument, not an option. --seed takes
// exactly one value, so a second number after it is a stray argument too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    testing::Values(
        RefusedCase{"UnknownOption", {"--cube"}, "unknown option '--cube'"},
        RefusedCase{"UnknownShortOption", {"-x"}, "unknown option '-x'"},
        RefusedCase{"UnknownOptionWithAValue", {"--cube=2"}, "unknown option '--cube'"},
        RefusedCase{"ShortNameIsNotALongName", {"--h"}, "unknown option '--h'"},
        RefusedCase{"StrayArgument", {"7"}, "unexpected argument '7'"},
        RefusedCase{"LoneDash", {"-"}, "unexpected argument '-'"},
        RefusedCase{"StrayArgumentAfterASeed", {"--seed", "7", "8"}, "unexpected argument '8'"},
        RefusedCase{"SeedWithoutAValue", {"--seed"}, "option '--seed' needs a value N"},
        RefusedCase{"FlagWithAValue", {"--help=yes"}, "option '--help' takes no value"},
        RefusedCase{"ErrorWinsOverHelp", {"--help", "--cube"}, "unknown option '--cube'"},
        RefusedCase{"SeedNotANumber",
                    {"--seed", "abc"},
                    "option '--seed' takes a whole number "
                    "from 0 to 4294967295, not 'abc'"}));

// The seed's values that are not whole numbers from 0 to 2^32 - 1.
class RefusedSeed : public testing::TestWithParam<const char*> {};

// Each value is read both as a separate argument and joined by '=', and both must give the same
// problem line.
TEST_P(RefusedSeed, IsRefusedWithTheRange) {
    // Given a seed outside the clock's 32-bit range, or not a whole number
    const char* value = GetParam();

    // When it is read, apart or joined
    const CommandLine apart = read({"--seed", value});
    // The temporary string lasts until the end of this full expression, which covers the whole
    // `read` call.
    const CommandLine joined = read({("--seed=" + std::string(value)).c_str()});

    // Then both are refused, naming the range and the value
    std::string problem = SEED_RANGE;
    problem.append("'").append(value).append("'");
    EXPECT_EQ(apart.action, CommandAction::REFUSED);
    EXPECT_EQ(apart.problem, problem);
    EXPECT_EQ(joined.action, CommandAction::REFUSED);
    EXPECT_EQ(joined.problem, problem);
}

// Refused values: one past 4294967295, a negative, a huge number, empty, a lone sign, trailing
// letters, leading or trailing blanks, an exponent, hex and a decimal point.
INSTANTIATE_TEST_SUITE_P(Values, RefusedSeed,
                         testing::Values("4294967296", "-1", "99999999999999999999999", "", "+",
                                         "-", "12x", " 7", "7 ", "1e3", "0x10", "3.0"));

struct LevelCase {
    const char* name;
    std::vector<const char*> arguments;
    int level;
    bool coach;
};

class LevelAndCoach : public testing::TestWithParam<LevelCase> {};

// The level and the coach flag are read independently of each other and of the seed.
TEST_P(LevelAndCoach, AreReadIntoTheGameOptions) {
    const LevelCase& c = GetParam();
    const CommandLine command = read(c.arguments);
    EXPECT_EQ(command.action, CommandAction::PLAY) << command.problem;
    EXPECT_EQ(command.options.level, c.level);
    EXPECT_EQ(command.options.coach, c.coach);
}

// With neither option the level is 0 and the coach is off. The level may be given apart or joined
// by '='. The last --level counts, and --coach is a flag that sits alongside --seed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelAndCoach,
    testing::Values(LevelCase{"NeitherGivesLevelZeroWithoutTheCoach", {}, 0, false},
                    LevelCase{"LevelZero", {"--level", "0"}, 0, false},
                    LevelCase{"LevelOne", {"--level=1"}, 1, false},
                    LevelCase{"LevelTwoWithTheCoach", {"--coach", "--level", "2"}, 2, true},
                    LevelCase{"CoachAlone", {"--coach", "--seed", "4"}, 0, true},
                    LevelCase{"LaterLevelWins", {"--level", "2", "--level", "1"}, 1, false}));

// The level's values that are not 0, 1 or 2.
class RefusedLevel : public testing::TestWithParam<const char*> {};

// Each bad level yields the range 0 to 2 and the value quoted.
TEST_P(RefusedLevel, IsRefusedWithTheRange) {
    const char* value = GetParam();
    const CommandLine command = read({"--level", value});
    EXPECT_EQ(command.action, CommandAction::REFUSED);
    EXPECT_EQ(
        command.problem,
        std::string("option '--level' takes a whole number from 0 to 2, not '") + value + "'");
}

// Refused values: above and below the range, a huge number, empty, a word, a decimal, and trailing
// letters.
INSTANTIATE_TEST_SUITE_P(Values, RefusedLevel,
                         testing::Values("3", "-1", "9999999999", "", "one", "1.5", "2x"));

// --coach takes no value: joined by '=' it is refused, and as a separate argument "1" becomes a
// stray argument.
TEST(RefusedLevelOrCoach, WithoutAValueOrWithOneTooMany) {
    EXPECT_EQ(read({"--level"}).problem, "option '--level' needs a value N");
    EXPECT_EQ(read({"--coach=1"}).problem, "option '--coach' takes no value");
    EXPECT_EQ(read({"--coach", "1"}).problem, "unexpected argument '1'");
}

// The path is kept exactly as typed, spaces and a lone "-" included. It is empty when the option
// is absent. "--record=" counts as no value at all.
TEST(RecordOption, TakesAFileNameAsItStands) {
    EXPECT_EQ(read({"--record", "game.txt"}).record_path, "game.txt");
    EXPECT_EQ(read({"--record=my games/1.txt", "--seed", "3"}).record_path, "my games/1.txt");
    EXPECT_EQ(read({"--record", "-"}).record_path, "-");
    EXPECT_EQ(read({}).record_path, "");
    EXPECT_EQ(read({"--record"}).problem, "option '--record' needs a value FILE");
    EXPECT_EQ(read({"--record="}).problem, "option '--record' needs a value FILE");
}

// Without the option the notation is STARTS. Names are case-sensitive, so "Standard" is refused.
// The last --notation counts, but a bad value refuses the line even after a good one.
TEST(NotationOption, TakesStandardOrStartsAndTheLastOneCounts) {
    EXPECT_EQ(read({}).options.notation, MoveNotation::STARTS);
    EXPECT_EQ(read({"--notation", "standard"}).options.notation, MoveNotation::STANDARD);
    EXPECT_EQ(read({"--notation=standard"}).options.notation, MoveNotation::STANDARD);
    EXPECT_EQ(read({"--notation", "standard", "--notation", "starts"}).options.notation,
              MoveNotation::STARTS);
    EXPECT_EQ(read({"--notation", "Standard"}).problem,
              "option '--notation' takes standard or starts, not 'Standard'");
    EXPECT_EQ(read({"--notation", "standard", "--notation", "x"}).action, CommandAction::REFUSED);
    EXPECT_EQ(read({"--notation"}).problem, "option '--notation' needs a value NAME");
    EXPECT_EQ(read({"--notation="}).problem, "option '--notation' needs a value NAME");
}

// ---- Matches and money sessions ----

struct SessionCase {
    const char* name;
    std::vector<const char*> arguments;
    int match_length;
    bool money;
    bool jacoby;
    // The file a resumed session is read from, empty when --resume is absent.
    const char* resume_path;
};

class SessionOptions : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionOptions, AreReadIntoTheGameOptions) {
    const SessionCase& c = GetParam();
    const CommandLine command = read(c.arguments);
    ASSERT_EQ(command.action, CommandAction::PLAY) << command.problem;
    EXPECT_EQ(command.options.match_length, c.match_length);
    EXPECT_EQ(command.options.money, c.money);
    EXPECT_EQ(command.options.jacoby, c.jacoby);
    EXPECT_EQ(command.resume_path, c.resume_path);
    // `plays_session` must be true exactly when a match length is set or money is on.
    EXPECT_EQ(plays_session(command.options), c.match_length > 0 || c.money);
}

// With no session option the game is a single one, with match length 0 and no money. --jacoby goes
// with --money in either order. --resume leaves the match length at 0 and money off, yet it allows
// --jacoby without --money.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionOptions,
    testing::Values(
        SessionCase{"NoneIsTheOneCubelessGame", {}, 0, false, false, ""},
        SessionCase{"MatchToOne", {"--match", "1"}, 1, false, false, ""},
        SessionCase{"MatchToTwentyFive", {"--match=25", "--coach"}, 25, false, false, ""},
        SessionCase{"LaterMatchLengthWins", {"--match", "3", "--match", "7"}, 7, false, false, ""},
        SessionCase{"Money", {"--money"}, 0, true, false, ""},
        SessionCase{"MoneyWithJacobyEitherOrder", {"--jacoby", "--money"}, 0, true, true, ""},
        SessionCase{
            "Resume", {"--resume", "match.txt", "--seed", "4"}, 0, false, false, "match.txt"},
        SessionCase{
            "ResumeWithJacoby", {"--resume=money.txt", "--jacoby"}, 0, false, true, "money.txt"}),
    case_name);

// A second instantiation of the refused fixture, for session options. Match lengths run from 1 to
// 25. --match and --money exclude each other, --jacoby alone or in a match is refused, --money is
// a flag, and --resume refuses either explicit session option.
INSTANTIATE_TEST_SUITE_P(
    Sessions, RefusedCommandLine,
    testing::Values(
        RefusedCase{"MatchToZero",
                    {"--match", "0"},
                    "option '--match' takes a whole number from 1 to 25, not '0'"},
        RefusedCase{"MatchToTwentySix",
                    {"--match", "26"},
                    "option '--match' takes a whole number from 1 to 25, not '26'"},
        RefusedCase{"MatchToAWord",
                    {"--match", "x"},
                    "option '--match' takes a whole number from 1 to 25, not 'x'"},
        RefusedCase{"MatchWithoutALength", {"--match"}, "option '--match' needs a value N"},
        RefusedCase{"MatchAndMoney",
                    {"--match", "5", "--money"},
                    "options '--match' and '--money' do not go together"},
        RefusedCase{"JacobyAlone", {"--jacoby"}, "option '--jacoby' needs '--money'"},
        RefusedCase{
            "JacobyInAMatch", {"--match", "3", "--jacoby"}, "option '--jacoby' needs '--money'"},
        RefusedCase{"MoneyTakesNoValue", {"--money=1"}, "option '--money' takes no value"},
        RefusedCase{"ResumeWithAMatch",
                    {"--resume", "m.txt", "--match", "3"},
                    "option '--resume' goes on with the record's own match or money session, "
                    "without '--match' or '--money'"},
        RefusedCase{"ResumeWithMoney",
                    {"--money", "--resume", "m.txt"},
                    "option '--resume' goes on with the record's own match or money session, "
                    "without '--match' or '--money'"},
        RefusedCase{"ResumeWithoutAFile", {"--resume"}, "option '--resume' needs a value FILE"}),
    case_name);

// Session conflicts are not checked when the line asks for help or the version: --jacoby without
// --money still gives HELP, and --match with --money still gives VERSION.
TEST(SessionOptionsRefused, OnlyWhenPlaying) {
    // --help answers whatever else the command line holds
    EXPECT_EQ(read({"--jacoby", "--help"}).action, CommandAction::HELP);
    EXPECT_EQ(read({"--match", "3", "--money", "--version"}).action, CommandAction::VERSION);
}

// Every fragment must appear somewhere in the usage text. The "\n  N  " fragments require each
// exit status to start its own line, indented by two spaces and followed by two.
TEST(CommandLineTexts, UsageListsEveryOptionAndExitStatus) {
    // Given the usage text
    std::ostringstream out;
    print_usage(out);
    const std::string usage = out.str();

    // Then it names every option, says how to type a move and lists the exit statuses
    for (const char* text : {"-h, --help",
                             "--version",
                             "--seed N",
                             "4294967295",
                             "--level N",
                             "--coach",
                             "--record FILE",
                             "--notation NAME",
                             "13/10 8/3",
                             "13,17",
                             "--match N",
                             "--money",
                             "--jacoby",
                             "--resume FILE",
                             "d doubles",
                             "take or pass",
                             "q ends the session",
                             "\n  0  ",
                             "\n  2  ",
                             "\n  3  ",
                             "\n  4  "}) {
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    }
    // And no line is wider than a terminal of 80 columns
    std::istringstream lines(usage);
    // EXPECT_LT against 80 allows at most 79 characters on each line.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LT(line.size(), 80u) << line;
}

// The refusal names the program and the problem and points to --help on one line ending in a
// newline.
TEST(CommandLineTexts, RefusalIsOneLineThatPointsToHelp) {
    // Given a problem
    std::ostringstream err;

    // When the command line is refused for it
    print_refusal(err, "unknown option '--cube'");

    // Then one line names the program, the problem and --help
    EXPECT_EQ(err.str(), "backgammon: unknown option '--cube' (see 'backgammon --help')\n");
}

}  // namespace
