// game_words SEED: prints, one per line, the words that play a whole game from
// the seed when typed one after the other (for each of side O's turns the word
// of its first legal Move), so that a script can play the real program, or its
// Windows build, through to the end: backgammon --seed SEED < words.
//
// The game is played here with the driver itself, the words going in as they
// are found; exit status 0 once the game has ended, 2 for a bad seed.
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "console/game.hpp"
#include "console/options.hpp"
#include "tests/game_script.hpp"

namespace {

// Feeds the driver each word as it is asked for, and keeps the words.
struct WordList {
    std::stringstream in;
    std::string words;
};

void answer(void* context, const Board& board, int die1, int die2, int obliged) {
    WordList& list = *static_cast<WordList*>(context);
    const std::string word = game_script::legal_word(board, die1, die2, obliged, 0);
    list.in << word << '\n';
    list.words += word + '\n';
}

}  // namespace

int main(int argc, char** argv) {
    // The seed is read as the game reads it, so both take the same values.
    const char* arguments[] = {argv[0], "--seed", argc == 2 ? argv[1] : ""};
    const CommandLine command = read_command_line(3, arguments);
    if (argc != 2 || command.action != CommandAction::PLAY) {
        std::cerr << "usage: game_words SEED (a whole number from 0 to 4294967295)\n";
        return EXIT_BAD_COMMAND_LINE;
    }
    WordList list;
    std::ostringstream out;  // the game's texts are not wanted here
    const GameConsole console{list.in, out, std::cerr, [](void*) {}, nullptr, answer, &list};
    const int status = play_game(console, command.options);
    if (status != EXIT_GAME_OVER) return status;
    std::cout << list.words;
    return EXIT_SUCCESS;
}
