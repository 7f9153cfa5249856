// game_words SEED: prints, one per line, the words that play a whole game from
// the seed when typed one after the other (for each of side O's turns the word
// of its first legal Move), so that a script can play the real program, or its
// Windows build, through to the end: backgammon --seed SEED < words.
//
// game_words --notation standard SEED prints the same game's moves as lines in
// standard notation ("13/10 8/2"), for backgammon --notation standard --seed SEED.
//
// The game is played here with the driver itself, the words going in as they
// are found; exit status 0 once the game has ended, 2 for a bad command line.
#include <cstdlib>
#include <cstring>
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
    bool standard = false;  // lines in standard notation in place of words of starts
};

void answer(void* context, const Board& board, int die1, int die2, int obliged) {
    WordList& list = *static_cast<WordList*>(context);
    const std::string word = list.standard
                                 ? game_script::legal_standard_line(board, die1, die2, obliged, 0)
                                 : game_script::legal_word(board, die1, die2, obliged, 0);
    list.in << word << '\n';
    list.words += word + '\n';
}

}  // namespace

int main(int argc, char** argv) {
    // The seed and the notation are read as the game reads them, so both take the same values.
    const bool notation = argc == 4 && std::strcmp(argv[1], "--notation") == 0;
    const char* seed = argc == 2 ? argv[1] : notation ? argv[3] : "";
    const char* arguments[] = {argv[0], "--seed", seed, "--notation",
                               notation ? argv[2] : "starts"};
    const CommandLine command = read_command_line(5, arguments);
    if ((argc != 2 && !notation) || command.action != CommandAction::PLAY) {
        std::cerr << "usage: game_words [--notation standard|starts] SEED (a whole number from 0 "
                     "to 4294967295)\n";
        return EXIT_BAD_COMMAND_LINE;
    }
    WordList list;
    list.standard = command.options.notation == MoveNotation::STANDARD;
    std::ostringstream out;  // the game's texts are not wanted here
    const GameConsole console{list.in, out, std::cerr, [](void*) {}, nullptr, answer, &list};
    const int status = play_game(console, command.options);
    if (status != EXIT_GAME_OVER) return status;
    std::cout << list.words;
    return EXIT_SUCCESS;
}
