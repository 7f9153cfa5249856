// Fuzz target: the whole game driver, fed from the bytes. The seed comes from
// the first bytes, and the next one chooses the single game, a match (of 1 to
// 7 points) or a money session with the cube. At every request for a move the
// next byte decides the answer: a Move of the legal list written as the
// player would type it, or the text up to the next line end, whatever it
// holds; a question about the cube or another game is answered by one of its
// words or the same raw text. There are no key waits. Properties: the game
// ends with status 0 or 3, its output stays bounded, and the board is legal at
// every request for a move.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "console/game.hpp"
#include "console/session.hpp"
#include "rules/movegen.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

// Counts what the game writes and keeps none of it.
class CountingBuffer : public std::streambuf {
  public:
    std::size_t written = 0;

  protected:
    int_type overflow(int_type c) override {
        ++written;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize count) override {
        written += static_cast<std::size_t>(count);
        return count;
    }
};

// The most a game may write: its pictures and lines for a long game, and a
// help line and a request for every typed word.
constexpr std::size_t OUTPUT_BOUND_FIXED = 4 << 20;
constexpr std::size_t OUTPUT_BOUND_PER_INPUT_BYTE = 256;

struct Player {
    fuzz::ByteReader bytes;
    std::stringstream words;
    int requests = 0;
    MoveValue list[MOVE_LIST_CAPACITY];
};

// Types the input's bytes up to the next line end (or all that are left) as
// the player's answer, whatever they hold.
void type_raw_line(Player& player) {
    const auto* text = reinterpret_cast<const char*>(player.bytes.rest());
    const void* line_end = std::memchr(text, '\n', player.bytes.left());
    const std::size_t length =
        line_end == nullptr
            ? player.bytes.left()
            : static_cast<std::size_t>(static_cast<const char*>(line_end) - text) + 1;
    player.words.write(text, static_cast<std::streamsize>(length));
    player.bytes.at += length;
}

// Answers one request for a move from the next bytes.
void answer(void* context, const Board& board, int die1, int die2, int obliged) {
    Player& player = *static_cast<Player*>(context);
    if (!is_legal_board(board)) fuzz::fail("an illegal board at a request", board, die1, die2);
    if (obliged < 1 || obliged > MAX_MOVE_STEPS)
        fuzz::fail("a request for a bad count", board, die1, die2);
    ++player.requests;
    if (player.bytes.left() == 0) return;  // the input ends here
    player.words.clear();                  // the stream may have met its end before
    const int choice = player.bytes.next();
    if (choice < 0x40) {
        const int count = generate_moves(board, die1, die2, SIDE_O, player.list);
        if (count == 0) return;
        int stride = 1;
        while (player.list[stride - 1] != MOVE_END)
            ++stride;
        const MoveValue* move = player.list + (player.bytes.next() % count) * stride;
        for (const MoveValue* step = move; *step != MOVE_END; step += 2)
            player.words << step[0] << ',';
        player.words << '\n';
        return;
    }
    type_raw_line(player);
}

// Answers a question about the cube or another game from the next bytes: one
// of the words the questions know, or raw text as for a move.
void reply(void* context, const Board& board, Reply) {
    Player& player = *static_cast<Player*>(context);
    if (!is_legal_board(board)) fuzz::fail("an illegal board at a question", board, 0, 0);
    if (player.bytes.left() == 0) return;
    player.words.clear();
    const int choice = player.bytes.next();
    constexpr const char* WORDS[] = {"r", "d", "t", "p", "take", "pass", "n", "q"};
    constexpr int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
    if (choice < 0xc0) {
        player.words << WORDS[choice % WORD_COUNT] << '\n';
        return;
    }
    type_raw_line(player);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Player player{fuzz::ByteReader{data, size}, {}, 0, {}};
    std::int64_t seed = 0;
    for (int i = 0; i < 8; ++i)
        seed =
            static_cast<std::int64_t>(static_cast<std::uint64_t>(seed) << 8 | player.bytes.next());

    CountingBuffer out_buffer, err_buffer;
    std::ostream out(&out_buffer), err(&err_buffer);
    const GameConsole console{
        .in = player.words,
        .out = out,
        .err = err,
        .wait_for_key = [](void*) {},
        .before_word = answer,
        .context = &player,
        .before_reply = reply,
    };
    GameOptions options;
    options.seed = seed;
    const int mode = player.bytes.next();
    if (mode % 4 == 2) options.match_length = 1 + player.bytes.next() % 7;
    if (mode % 4 == 3) {
        options.money = true;
        options.jacoby = (mode & 4) != 0;
    }
    const int status =
        plays_session(options) ? play_session(console, options) : play_game(console, options);
    const Board none{};
    if (status != EXIT_GAME_OVER && status != EXIT_INPUT_ENDED) {
        fuzz::fail("the game ended with another status than 0 or 3", none, 0, 0);
    }
    if (out_buffer.written > OUTPUT_BOUND_FIXED + OUTPUT_BOUND_PER_INPUT_BYTE * size) {
        fuzz::fail("the game wrote more than its bound", none, 0, 0);
    }
    if ((status == EXIT_INPUT_ENDED) != (err_buffer.written != 0)) {
        fuzz::fail("a line on the error stream without an abandoned game, or none with one", none,
                   0, 0);
    }
    return 0;
}
