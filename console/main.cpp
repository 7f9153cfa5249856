// The program: one game of backgammon against the computer on this console,
// or a match or a money session with the doubling cube.
// It writes a file only with --record (or --resume, which goes on with a
// record); its options are in console/options.cpp.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "console/game.hpp"
#include "console/options.hpp"
#include "console/record_reader.hpp"
#include "console/session.hpp"
#include "console/terminal.hpp"

int main(int argc, char** argv) {
    const CommandLine command = read_command_line(argc, argv);
    switch (command.action) {
        case CommandAction::HELP:
            print_usage(std::cout);
            return EXIT_SUCCESS;
        case CommandAction::VERSION:
            print_version(std::cout);
            return EXIT_SUCCESS;
        case CommandAction::REFUSED:
            print_refusal(std::cerr, command.problem);
            return EXIT_BAD_COMMAND_LINE;
        case CommandAction::PLAY:
            break;
    }
    const GameConsole console{
        .in = std::cin,
        .out = std::cout,
        .err = std::cerr,
        .wait_for_key = [](void*) { wait_for_key_press(); },
        .clear_screen = [](void*) { clear_screen(); },
        .before_word = nullptr,
        .context = nullptr,
        .lines = input_is_terminal(),
        .wait_for_line = [](void*) { wait_for_typed_line(); },
        .was_continued = [](void*) { return program_was_continued(); },
    };
    // A session to go on with is read whole and checked before anything is
    // written, since its record is then written anew in the same file.
    GameOptions options = command.options;
    std::string record_path = command.record_path;
    MatchRecord resumed;
    const bool resumes = !command.resume_path.empty();
    if (resumes) {
        std::ifstream in(command.resume_path);
        std::string problem;
        if (!in) {
            std::cerr << "backgammon: cannot read the record '" << command.resume_path << "'\n";
            return EXIT_BAD_COMMAND_LINE;
        }
        if (!read_match_record(in, command.resume_path, resumed, problem) ||
            !check_resumable(resumed, options, command.resume_path, problem)) {
            std::cerr << "backgammon: " << problem << '\n';
            return EXIT_BAD_COMMAND_LINE;
        }
        if (record_path.empty()) record_path = command.resume_path;
    }
    // The record's file is opened before the game, so that a file that cannot
    // be written refuses the command line.
    std::ofstream record;
    if (!record_path.empty()) {
        record.open(record_path);
        if (!record) {
            std::cerr << "backgammon: cannot write the record to '" << record_path << "'\n";
            return EXIT_BAD_COMMAND_LINE;
        }
        options.record = &record;
    }
    if (resumes) return play_session(console, options, &resumed);
    return plays_session(options) ? play_session(console, options) : play_game(console, options);
}
