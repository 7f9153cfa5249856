// The program: one game of backgammon against the computer on this console.
// It takes no arguments and reads and writes no files.
#include <iostream>

#include "console/game.hpp"
#include "console/terminal.hpp"

int main() {
    const GameConsole console{
        .in = std::cin,
        .out = std::cout,
        .err = std::cerr,
        .seed = std::nullopt,
        .wait_for_key = [](void*) { wait_for_key_press(); },
        .before_word = nullptr,
        .context = nullptr,
    };
    return play_game(console);
}
