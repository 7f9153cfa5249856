// The program: one game of backgammon against the computer on this console.
// It reads and writes no files; its options are in console/options.cpp.
#include <cstdlib>
#include <iostream>

#include "console/game.hpp"
#include "console/options.hpp"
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
    return play_game(console, command.options);
}
