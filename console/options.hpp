// The program's command line: the options it knows, read into the game's
// GameOptions, and the texts of --help and --version.
//
// The options live in one table in options.cpp; a row names an option, says
// whether it takes a whole number and in which range, and sets what it sets.
// Adding an option is adding a row (and, for a setting of the game, a field
// of GameOptions).
#pragma once

#include <ostream>
#include <string>

#include "console/game.hpp"

// What the command line asks the program to do.
enum class CommandAction {
    PLAY,     // play one game with the options read
    HELP,     // print the usage text
    VERSION,  // print the program's name and version
    REFUSED,  // the command line is wrong; `problem` says how
};

// The command line, read.
struct CommandLine {
    CommandAction action = CommandAction::PLAY;
    GameOptions options;
    std::string record_path;  // --record FILE: where to write the game's record, or empty
    std::string resume_path;  // --resume FILE: the record of the session to go on with, or empty
    std::string problem;      // for REFUSED: what is wrong, e.g. "unknown option '--x'"
};

// Reads the arguments argv[1] .. argv[argc - 1]. Options may come in any order
// and a later one overrides an earlier one of the same name; --help wins over
// --version, and both over playing. The first wrong argument refuses the line,
// and so do options that do not go together (--match with --money, --jacoby
// without --money or --resume, --resume with --match or --money).
CommandLine read_command_line(int argc, const char* const* argv);

// Writes the usage text of --help: the game, typing a move, the options and
// the exit statuses.
void print_usage(std::ostream& out);

// Writes the program's name and version, as --version shows them.
void print_version(std::ostream& out);

// Writes the one line that refuses the command line for `problem` and points
// to --help.
void print_refusal(std::ostream& err, const std::string& problem);
