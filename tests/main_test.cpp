// The real program, run as a child process: with its input and output on
// pipes, as a script would run it, and on a pseudo-terminal, as a player
// would, pressing keys, typing moves and interrupting it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/game.hpp"
#include "console/options.hpp"
#include "console/typed_move.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"
#include "tests/game_script.hpp"
#include "tests/named_cases.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Every wait on the child gives up after this long, so that a fault shows as
// a failure and never as a hung test.
constexpr auto TIMEOUT = std::chrono::seconds(60);

const std::string CLOSING_TAIL = "win! \n********************\n\n";
const std::string ABANDONED = "backgammon: the input ended, so the game was abandoned\n";

// The running program and our ends of its standard streams.
struct Child {
    pid_t pid = -1;
    int input = -1;              // we write the player's keys and words here
    int output = -1;             // the program's standard output (and, on a terminal, all of it)
    int errors = -1;             // its standard error, when on a pipe
    int terminal = -1;           // our descriptor of the pseudo-terminal's program side, or -1
    termios initial_settings{};  // the terminal's settings before the program started
    int status = -1;             // the wait status once it has ended
    std::string text;            // everything read from `output`, line ends as "\n"
    std::string error_text;
    std::string typed;  // every word sent by play(), each with its line end
};

// The program's argument vector: its path, then `arguments`.
std::vector<char*> argument_vector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(BACKGAMMON_EXECUTABLE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

[[noreturn]] void run_program(const std::vector<char*>& argv) {
    execv(BACKGAMMON_EXECUTABLE, argv.data());
    _exit(127);
}

// Starts the program with `arguments` and standard input, output and error on pipes.
Child start_on_pipes(const std::vector<std::string>& arguments = {}) {
    int in[2], out[2], err[2];
    Child child;
    const std::vector<char*> argv = argument_vector(arguments);
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        run_program(argv);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    child.input = in[1];
    child.output = out[0];
    child.errors = err[0];
    return child;
}

// How the program sits on its terminal.
enum class Job {
    // A new session whose controlling terminal is the pseudo-terminal, as in
    // a player's terminal window.
    SESSION_LEADER,
    // A process group of its own in our session, as a shell's job: unlike a
    // session leader's group, it can be stopped (Ctrl-Z) and continued.
    STOPPABLE,
};

// Starts the program with `arguments` and a new pseudo-terminal as its standard streams.
Child start_on_terminal(Job job = Job::SESSION_LEADER,
                        const std::vector<std::string>& arguments = {}) {
    Child child;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return child;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return child;
    // Read before the program starts: once it runs, it may already be
    // waiting for a key with echo off by the time we look.
    if (tcgetattr(slave, &child.initial_settings) != 0) return child;
    const std::vector<char*> argv = argument_vector(arguments);
    child.pid = fork();
    if (child.pid == 0) {
        if (job == Job::SESSION_LEADER) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
        } else {
            setpgid(0, 0);
        }
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        close(slave);
        run_program(argv);
    }
    child.input = master;
    child.output = master;
    child.terminal = slave;
    return child;
}

enum class ReadResult { DATA, NOTHING_YET, END };

// Appends what `fd` has to offer within `wait_ms`.
ReadResult read_some(int fd, std::string& text, int wait_ms) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, wait_ms) <= 0) return ReadResult::NOTHING_YET;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return ReadResult::END;
    for (ssize_t i = 0; i < got; ++i) {
        if (buffer[i] != '\r') text += buffer[i];  // a terminal ends lines with "\r\n"
    }
    return ReadResult::DATA;
}

// Appends everything that `fd` holds right now.
void drain(int fd, std::string& text) {
    while (read_some(fd, text, 0) == ReadResult::DATA) {
    }
}

// Whether the program has ended; records its status.
bool has_ended(Child& child) {
    if (child.status != -1) return true;
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) != child.pid) return false;
    child.status = status;
    return true;
}

// Reads the program's output until `done` holds for it, the program ends, or
// the time is up. Returns whether `done` was reached.
template <typename Done>
bool read_until(Child& child, Done done) {
    const auto deadline = Clock::now() + TIMEOUT;
    for (;;) {
        if (done(child.text)) return true;
        if (Clock::now() > deadline) return false;
        if (read_some(child.output, child.text, 20) == ReadResult::END) return done(child.text);
        // A terminal whose other side we hold open never reports its end.
        if (child.terminal >= 0 && has_ended(child)) {
            drain(child.output, child.text);
            return done(child.text);
        }
    }
}

// Waits for the program to end, ending it when the time is up, and reads
// what it wrote.
void finish(Child& child) {
    const auto deadline = Clock::now() + TIMEOUT;
    while (!has_ended(child)) {
        if (Clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &child.status, 0);
            ADD_FAILURE() << "the program did not end";
            break;
        }
        read_some(child.output, child.text, 20);
    }
    drain(child.output, child.text);
    if (child.errors >= 0) drain(child.errors, child.error_text);
}

// Closes our ends of the program's streams and of its terminal.
void release(Child& child) {
    for (int fd : {child.input, child.errors, child.terminal}) {
        if (fd >= 0) close(fd);
    }
    if (child.output >= 0 && child.output != child.input) close(child.output);
}

// Waits until the program has the terminal without echo (it is waiting for a key).
bool wait_for_no_echo(const Child& child) {
    const auto deadline = Clock::now() + TIMEOUT;
    termios settings;
    while (Clock::now() < deadline) {
        if (tcgetattr(child.terminal, &settings) == 0 && (settings.c_lflag & ECHO) == 0) {
            return true;
        }
        usleep(2000);
    }
    return false;
}

// Waits until the program waits for a key (the terminal without echo) after
// the request that ends its output at `request_end`. False at once when it
// writes more instead: it went past the request without waiting.
// Where `request` for a key stands in `text` from `from` on, once it is
// whole, or npos; `end` is set past it. A request of one line is whole at its
// line end, and the echo of a key typed ahead may come between its words and
// that line end (where the terminal turns "\n" into "\r\n"), so the words are
// found first and then the line end.
std::size_t find_key_request(const std::string& text, const std::string& request, std::size_t from,
                             std::size_t& end) {
    const std::size_t line_end = request.find('\n');
    if (line_end + 1 != request.size()) {
        const std::size_t at = text.find(request, from);
        end = at == std::string::npos ? 0 : at + request.size();
        return at;
    }
    const std::size_t at = text.find(request.substr(0, line_end), from);
    if (at == std::string::npos) return at;
    const std::size_t newline = text.find('\n', at + line_end);
    if (newline == std::string::npos) return std::string::npos;
    end = newline + 1;
    return at;
}

bool wait_for_key_wait(Child& child, std::size_t request_end) {
    const auto deadline = Clock::now() + TIMEOUT;
    termios settings;
    while (Clock::now() < deadline) {
        if (tcgetattr(child.terminal, &settings) == 0 && (settings.c_lflag & ECHO) == 0) {
            return true;
        }
        if (child.text.size() > request_end || has_ended(child)) return false;
        read_some(child.output, child.text, 2);
    }
    return false;
}

void send(const Child& child, const std::string& keys) {
    ASSERT_EQ(write(child.input, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// The pause between the pieces of a key that reaches the program in pieces,
// well below the time the program gives the rest of a key to arrive.
constexpr useconds_t KEY_PIECE_PAUSE_US = 10'000;
// A pause after which the program no longer takes what comes as part of a key.
constexpr useconds_t AFTER_KEY_PAUSE_US = 300'000;

// Presses one key that sends `pieces`, pausing between them.
void press(const Child& child, const std::vector<std::string>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) usleep(KEY_PIECE_PAUSE_US);
        send(child, pieces[i]);
    }
}

// Where a played game may be stopped.
enum class StopAt { END, FIRST_KEY, FIRST_WORD };

// How the player of play() presses keys and types.
struct Player {
    std::vector<std::string> key = {"k"};  // the key pressed at every key wait, in pieces
    bool long_first_word = true;           // the first word has 1,000 characters (rejected)
    // Press the key before the program waits for it (as it writes the text
    // before the wait) wherever the game surely waits next: at the start, and
    // right after the word that precedes the computer's move or ends the game.
    bool type_ahead = false;
    std::string after_closing_key;            // typed right after the key at the end of the game
    bool text_may_follow_key_at_once = true;  // false: pause first, the key ends only by time
    std::vector<std::string> lines;  // typed (each with Enter) at the first requests for a move
};

// Whether the program waits for a key right after side O's `word`: the word
// wins the game, or side X then has a Move for every roll. `wins` tells which.
bool key_wait_follows_word(const Board& board, int die1, int die2, int obliged,
                           const std::string& word, bool& wins) {
    MoveValue move[MAX_MOVE_VALUES];
    if (!build_typed_move(word.c_str(), obliged, die1, move) ||
        check_player_move(board, die1, die2, SIDE_O, move) != 1) {
        return false;
    }
    const Board after = board_after(board, move, SIDE_O);
    wins = game_result(after) != 0;
    if (wins) return true;
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    for (int x_die1 = 1; x_die1 <= 6; ++x_die1) {
        for (int x_die2 = x_die1; x_die2 <= 6; ++x_die2) {
            if (generate_moves(after, x_die1, x_die2, SIDE_X, list) == 0) return false;
        }
    }
    return true;
}

// Plays the game on `child` as `player`: presses a key whenever one is asked
// for on a terminal and answers every request for a move with a word the game
// accepts. Returns when `stop` is reached (with the program waiting there) or
// the program ends.
void play(Child& child, StopAt stop, const Player& player = Player{}) {
    const std::string key_requests[] = {"Press any key to play some backgammon mortal!\n",
                                        " (press a key)\n", CLOSING_TAIL};
    const bool on_terminal = child.terminal >= 0;
    // Keys pressed before their request came, and whether the last of them
    // answers the closing request.
    int keys_ahead = 0;
    bool closing_key_ahead = false;
    if (on_terminal && player.type_ahead) {
        press(child, player.key);
        keys_ahead = 1;
    }
    std::size_t handled = 0;
    int requests = 0;
    for (;;) {
        // The next request after what was handled: a key or a word.
        std::size_t key_at = std::string::npos, key_end = 0;
        bool closing = false;
        std::size_t word_at = std::string::npos;
        const bool found = read_until(child, [&](const std::string& text) {
            key_at = std::string::npos;
            for (const std::string& request : key_requests) {
                std::size_t end = 0;
                const std::size_t at = find_key_request(text, request, handled, end);
                if (at < key_at) {
                    key_at = at;
                    key_end = end;
                    closing = &request == &key_requests[2];
                }
            }
            word_at = text.find(" moves: ", handled);
            return key_at != std::string::npos || word_at != std::string::npos;
        });
        if (!found) return;  // the program has ended
        if (key_at < word_at) {
            handled = key_end;
            if (!on_terminal) continue;  // on a pipe nobody waits for a key
            if (keys_ahead > 0) {
                --keys_ahead;
                ASSERT_EQ(closing, closing_key_ahead) << child.text;
                continue;
            }
            ASSERT_TRUE(wait_for_key_wait(child, key_end)) << "no key wait after " << child.text;
            if (stop == StopAt::FIRST_KEY) return;
            press(child, player.key);
            if (closing && !player.after_closing_key.empty()) {
                if (!player.text_may_follow_key_at_once) usleep(AFTER_KEY_PAUSE_US);
                send(child, player.after_closing_key);
            }
            continue;
        }
        handled = word_at + 8;
        ASSERT_EQ(keys_ahead, 0) << "a word was asked for before the key pressed ahead was taken\n"
                                 << child.text;
        if (stop == StopAt::FIRST_WORD) return;
        // "roll dice %d:%d specify %d moves: " below the latest picture.
        const std::size_t roll = child.text.rfind("roll dice ", word_at);
        ASSERT_NE(roll, std::string::npos);
        int die1 = 0, die2 = 0, obliged = 0;
        ASSERT_EQ(std::sscanf(child.text.c_str() + roll, "roll dice %d:%d specify %d", &die1, &die2,
                              &obliged),
                  3);
        std::size_t picture_at = child.text.rfind(game_script::PICTURE_START, roll);
        ASSERT_NE(picture_at, std::string::npos);
        Board board;
        ASSERT_TRUE(game_script::read_picture(child.text, picture_at, board));
        const std::size_t request = static_cast<std::size_t>(requests++);
        const std::string word =
            request < player.lines.size() ? player.lines[request]
            : request == 0 && player.long_first_word
                ? std::string(1000, '5')
                : game_script::legal_word(board, die1, die2, obliged, requests);
        ASSERT_NE(word, "");
        child.typed += word + "\n";
        send(child, word + "\n");
        bool wins = false;
        if (on_terminal && player.type_ahead &&
            key_wait_follows_word(board, die1, die2, obliged, word, wins)) {
            press(child, player.key);
            keys_ahead = 1;
            closing_key_ahead = wins;
            if (wins && !player.after_closing_key.empty()) {
                if (!player.text_may_follow_key_at_once) usleep(AFTER_KEY_PAUSE_US);
                send(child, player.after_closing_key);
            }
        }
    }
}

class RealProgram : public testing::Test {
  protected:
    void SetUp() override { previous_sigpipe = signal(SIGPIPE, SIG_IGN); }
    void TearDown() override { signal(SIGPIPE, previous_sigpipe); }
    void (*previous_sigpipe)(int) = SIG_DFL;
};

TEST_F(RealProgram, PlaysAWholeGameFromAPipedScript) {
    // Given the program with its input on a pipe
    Child child = start_on_pipes();
    ASSERT_GT(child.pid, 0);

    // When a script answers every request for a move
    play(child, StopAt::END);
    finish(child);

    // Then the game ends normally with the closing lines, and nothing on the error stream
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_GAME_OVER);
    EXPECT_EQ(child.error_text, "");
    EXPECT_EQ(child.text.rfind("YOU(O): coll=0, hit=0\n", 0), 0u) << "no clearing into a pipe";
    const std::size_t long_word = child.text.find(" moves: ");
    ASSERT_NE(long_word, std::string::npos);
    EXPECT_EQ(child.text.substr(long_word + 8, 10), "enter comm") << "the long word is rejected";
    ASSERT_GE(child.text.size(), CLOSING_TAIL.size());
    EXPECT_EQ(child.text.substr(child.text.size() - CLOSING_TAIL.size()), CLOSING_TAIL);
    release(child);
}

TEST_F(RealProgram, AbandonsTheGameWhenItsInputEnds) {
    // Given the program whose input ends at once
    Child child = start_on_pipes();
    ASSERT_GT(child.pid, 0);
    close(child.input);
    child.input = -1;

    // When it runs
    finish(child);

    // Then it stops at the first request with the documented status and says why on standard error
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_INPUT_ENDED);
    EXPECT_EQ(child.error_text, ABANDONED);
    EXPECT_EQ(child.text.find(" moves: "), child.text.size() - 8) << "one request, at the end";
    release(child);
}

TEST_F(RealProgram, PlaysTheSeededGameThatTheDriverPlaysWithThatSeed) {
    // --level 0 is the game without the option, byte for byte.
    for (const std::vector<std::string>& level :
         std::vector<std::vector<std::string>>{{}, {"--level", "0"}}) {
        SCOPED_TRACE(level.empty() ? "no level" : "--level 0");
        // Given the program with a seed beyond 2^31, its input on a pipe
        const std::int64_t seed = 4000000000;
        std::vector<std::string> arguments{"--seed", std::to_string(seed)};
        arguments.insert(arguments.end(), level.begin(), level.end());
        Child child = start_on_pipes(arguments);
        ASSERT_GT(child.pid, 0);

        // When a script plays the whole game
        play(child, StopAt::END);
        finish(child);
        ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
        EXPECT_EQ(WEXITSTATUS(child.status), EXIT_GAME_OVER);
        EXPECT_EQ(child.error_text, "");

        // Then its output is, byte for byte, the game that the driver plays from
        // the same seed and words with its default options
        std::istringstream in(child.typed);
        std::ostringstream out, err;
        const GameConsole console{in, out, err, [](void*) {}, nullptr, nullptr, nullptr};
        EXPECT_EQ(play_game(console, GameOptions{.seed = seed}), EXIT_GAME_OVER);
        EXPECT_EQ(child.text, out.str());
        release(child);
    }
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string (*expected)();  // the text on standard output
};

std::string usage_text() {
    std::ostringstream out;
    print_usage(out);
    return out.str();
}

class AnsweringProgram : public RealProgram, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnsweringProgram, PrintsTheAnswerAndPlaysNoGame) {
    // Given the program asked for its usage or its version
    const AnswerCase& c = GetParam();
    Child child = start_on_pipes(c.arguments);
    ASSERT_GT(child.pid, 0);

    // When it runs, with no input at all
    close(child.input);
    child.input = -1;
    finish(child);

    // Then it prints the answer alone and succeeds
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    EXPECT_EQ(child.text, c.expected());
    EXPECT_EQ(child.error_text, "");
    release(child);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsweringProgram,
                         testing::Values(AnswerCase{"Help", {"--help"}, usage_text},
                                         AnswerCase{"ShortHelp", {"-h"}, usage_text},
                                         AnswerCase{"Version", {"--version"}, [] {
                                                        return std::string(
                                                            "backgammon " BACKGAMMON_VERSION "\n");
                                                    }}));

TEST_F(RealProgram, RefusesAWrongArgumentInOneLineWithoutAGame) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--seed"},
                                               {"--seed", "-1"},
                                               {"--cube"},
                                               {"7"},
                                               {"--level", "3"},
                                               {"--level", "-1"},
                                               {"--level"},
                                               {"--coach=yes"},
                                               {"--record"},
                                               {"--notation"},
                                               {"--notation", "players"},
                                               {"--notation="}}) {
        SCOPED_TRACE(arguments[0]);
        // Given the program with a wrong command line
        Child child = start_on_pipes(arguments);
        ASSERT_GT(child.pid, 0);

        // When it runs
        finish(child);

        // Then it refuses with its status, one line that points to --help, and no game
        ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
        EXPECT_EQ(WEXITSTATUS(child.status), EXIT_BAD_COMMAND_LINE);
        EXPECT_EQ(child.text, "");
        EXPECT_EQ(child.error_text.rfind("backgammon: ", 0), 0u) << child.error_text;
        EXPECT_EQ(child.error_text.find('\n'), child.error_text.size() - 1) << child.error_text;
        EXPECT_NE(child.error_text.find("--help"), std::string::npos) << child.error_text;
        release(child);
    }
}

TEST_F(RealProgram, RefusesARecordFileThatCannotBeWrittenBeforeTheGame) {
    // Given a record file in a directory that does not exist
    Child child = start_on_pipes({"--record", "/nonexistent-directory/game.txt"});
    ASSERT_GT(child.pid, 0);

    // When the program runs
    finish(child);

    // Then it refuses in one line with the command line's status, and plays no game
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_BAD_COMMAND_LINE);
    EXPECT_EQ(child.text, "");
    EXPECT_EQ(child.error_text,
              "backgammon: cannot write the record to '/nonexistent-directory/game.txt'\n");
    release(child);
}

// Whether the terminal is back in the settings that a shell expects.
void expect_terminal_restored(const Child& child) {
    const termios& before = child.initial_settings;
    termios after;
    ASSERT_EQ(tcgetattr(child.terminal, &after), 0);
    EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo is off";
    EXPECT_NE(after.c_lflag & ICANON, 0u) << "line editing is off";
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

TEST_F(RealProgram, PlaysAWholeGameOnATerminalAndRestoresIt) {
    // Given the program on a pseudo-terminal
    Child child = start_on_terminal();
    ASSERT_GT(child.pid, 0);

    // When a player presses the keys and types the moves to the end
    play(child, StopAt::END);
    finish(child);

    // Then the game ends normally and the terminal echoes again
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_GAME_OVER);
    const std::string clear = "\x1b[2J\x1b[H";
    ASSERT_NE(child.text.find(clear), std::string::npos) << "the screen is cleared";
    EXPECT_EQ(child.text.find(clear), child.text.rfind(clear)) << "and only once";
    EXPECT_EQ(child.text.find(clear) + clear.size(), child.text.find(game_script::PICTURE_START))
        << "just before the first picture";
    EXPECT_NE(child.text.find(CLOSING_TAIL), std::string::npos);
    expect_terminal_restored(child);
    release(child);
}

const std::string CLEAR_SCREEN = "\x1b[2J\x1b[H";
const std::string HELP_LINE =
    "enter comma separated checker (O) positions in [1,24] to move with dice\n";
const std::string NOTATION_HINT =
    "moves are typed as starting points here, like 13,17; for moves like 8/5 6/5 start the game "
    "with --notation standard\n";

// What a terminal shows of a game whose program wrote `output` while the
// player typed `typed`, one line (ended by Enter) at each request for a move:
// the screen cleared first, and each line echoed after its request.
std::string terminal_screen(const std::string& output, const std::string& typed) {
    std::string screen = CLEAR_SCREEN;
    std::istringstream lines(typed);
    std::size_t at = 0;
    for (std::size_t request = output.find(" moves: "); request != std::string::npos;
         request = output.find(" moves: ", request + 1)) {
        const std::size_t end = request + 8;
        std::string line;
        std::getline(lines, line);
        screen += output.substr(at, end - at) + line + "\n";
        at = end;
    }
    return screen + output.substr(at);
}

// The output of the game that the driver plays from `seed` with `words` read
// as from a pipe.
std::string piped_game(std::int64_t seed, const std::string& words) {
    std::istringstream in(words);
    std::ostringstream out, err;
    const GameConsole console{in, out, err, [](void*) {}, nullptr, nullptr, nullptr};
    EXPECT_EQ(play_game(console, GameOptions{.seed = seed}), EXIT_GAME_OVER);
    return out.str();
}

TEST_F(RealProgram, OnATerminalWithOneWordALinePlaysTheGameThatAPipeWould) {
    // Given the program with a seed on a pseudo-terminal
    const std::int64_t seed = 4000000000;
    Child child = start_on_terminal(Job::SESSION_LEADER, {"--seed", std::to_string(seed)});
    ASSERT_GT(child.pid, 0);

    // When a player types one word a line to the end, the first of 1,000 characters
    play(child, StopAt::END);
    finish(child);
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_GAME_OVER);

    // Then the screen shows, byte for byte, the game that a script plays with
    // the same words from a pipe, each word echoed where it was typed
    EXPECT_EQ(child.text, terminal_screen(piped_game(seed, child.typed), child.typed));
    release(child);
}

struct TypedLineCase {
    const char* name;
    std::string line;   // typed at the first request, with the roll 3:6
    std::string means;  // the word that a script would type for it; empty: refused
};

class TypedOnATerminal : public RealProgram, public testing::WithParamInterface<TypedLineCase> {};

TEST_P(TypedOnATerminal, IsOneAnswerAndNothingOfItAnswersALaterRequest) {
    // Given the program on a terminal, with the seed from which the player begins with 3:6
    const TypedLineCase& c = GetParam();
    const std::int64_t seed = 5;
    Child child = start_on_terminal(Job::SESSION_LEADER, {"--seed", std::to_string(seed)});
    ASSERT_GT(child.pid, 0);

    // When the player types the line at the first request, Enter, and then legal words to the end
    Player player;
    player.long_first_word = false;
    player.lines = {c.line};
    play(child, StopAt::END, player);
    finish(child);
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_GAME_OVER);
    ASSERT_NE(child.text.find("O plays first\nroll dice 3:6 specify 2 moves: " + c.line + "\n"),
              std::string::npos);

    // Then the game is, byte for byte, the one that a script plays with the
    // word that the line means and the same later words
    std::string words = child.typed;
    words.replace(0, c.line.size(), c.means.empty() ? "99" : c.means);
    std::string expected = terminal_screen(piped_game(seed, words), child.typed);
    // Or the line is refused as a script's "99" is, with one more line that
    // tells how moves are typed
    if (c.means.empty()) {
        const std::size_t help = expected.find(HELP_LINE);
        ASSERT_NE(help, std::string::npos);
        expected.insert(help + HELP_LINE.size(), NOTATION_HINT);
    }
    EXPECT_EQ(child.text, expected);
    release(child);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedOnATerminal,
                         testing::Values(TypedLineCase{"ABlankAfterTheComma", "12, 17", "12,17"},
                                         TypedLineCase{"BlanksAroundTheComma", "17 , 12", "17,12"},
                                         TypedLineCase{"AFromToPair", "1/7", ""}),
                         case_name);

// ---- Standard notation ----

const std::string STANDARD_REQUEST = "O to play ";

// Plays the game on `child` in standard notation: presses a key at every key
// wait and answers the requests for a move with `lines`, one each, in order.
// Returns when the lines are used up and the program ends, or it ends first.
void play_standard(Child& child, const std::vector<std::string>& lines) {
    const std::string key_requests[] = {"Press any key to play some backgammon mortal!\n",
                                        " (press a key)\n", CLOSING_TAIL};
    std::size_t handled = 0;
    std::size_t next_line = 0;
    for (;;) {
        std::size_t key_at = std::string::npos, key_end = 0, request_end = std::string::npos;
        const bool found = read_until(child, [&](const std::string& text) {
            key_at = std::string::npos;
            for (const std::string& request : key_requests) {
                std::size_t end = 0;
                const std::size_t at = find_key_request(text, request, handled, end);
                if (at < key_at) {
                    key_at = at;
                    key_end = end;
                }
            }
            const std::size_t request = text.find(STANDARD_REQUEST, handled);
            request_end = request == std::string::npos ? request : text.find(": ", request);
            if (request_end != std::string::npos) request_end += 2;
            return key_at != std::string::npos ||
                   (request_end != std::string::npos && request_end == text.size());
        });
        if (!found) return;
        if (key_at < request_end) {
            handled = key_end;
            ASSERT_TRUE(wait_for_key_wait(child, key_end)) << "no key wait after " << child.text;
            send(child, "k");
            continue;
        }
        handled = request_end;
        ASSERT_LT(next_line, lines.size()) << "more requests than lines\n" << child.text;
        send(child, lines[next_line++] + "\n");
    }
}

// What a terminal shows of a game in standard notation whose program wrote
// `output` while the player typed `lines`, one at each request.
std::string standard_terminal_screen(const std::string& output,
                                     const std::vector<std::string>& lines) {
    std::string screen = CLEAR_SCREEN;
    std::size_t at = 0;
    std::size_t line = 0;
    for (std::size_t request = output.find(STANDARD_REQUEST); request != std::string::npos;
         request = output.find(STANDARD_REQUEST, request + 1)) {
        const std::size_t end = output.find(": ", request) + 2;
        screen += output.substr(at, end - at) + (line < lines.size() ? lines[line++] : "") + "\n";
        at = end;
    }
    return screen + output.substr(at);
}

// A game in standard notation played by the driver from `seed`: `first` are
// typed at the first requests, then a legal line at each; keeps every line.
struct StandardGame {
    std::vector<std::string> first;
    std::vector<std::string> lines;
    std::stringstream in;
};

std::string standard_game(std::int64_t seed, StandardGame& game) {
    std::ostringstream out, err;
    const GameConsole console{
        game.in,
        out,
        err,
        [](void*) {},
        nullptr,
        [](void* context, const Board& board, int die1, int die2, int obliged) {
            StandardGame& played = *static_cast<StandardGame*>(context);
            const std::size_t request = played.lines.size();
            const std::string line =
                request < played.first.size()
                    ? played.first[request]
                    : game_script::legal_standard_line(board, die1, die2, obliged, 0);
            played.lines.push_back(line);
            played.in << line << "\n";
        },
        &game};
    EXPECT_EQ(play_game(console, GameOptions{.seed = seed, .notation = MoveNotation::STANDARD}),
              EXIT_GAME_OVER);
    return out.str();
}

struct StandardLineCase {
    const char* name;
    std::vector<std::string> typed;  // at the first requests, with the roll 6-3
    std::string means;               // the plain line of the move that the player meant
};

class StandardOnATerminal : public RealProgram,
                            public testing::WithParamInterface<StandardLineCase> {};

TEST_P(StandardOnATerminal, PlaysWhatThePlayerMeantAndNothingElse) {
    // Given the driver's game from a seed at which the player begins with 6-3,
    // once with the lines as typed and once with the plain line that they mean
    const StandardLineCase& c = GetParam();
    const std::int64_t seed = 5;
    StandardGame typed, plain;
    typed.first = c.typed;
    plain.first = {c.means};
    const std::string typed_output = standard_game(seed, typed);
    const std::string plain_output = standard_game(seed, plain);

    // Then both games are one from the move on: the lines meant that move, and
    // nothing of them was left for a later request
    const std::string first_request = "O plays first\nO to play 6-3: ";
    ASSERT_NE(typed_output.find(first_request), std::string::npos) << typed_output;
    const std::size_t typed_picture = typed_output.find("+13-", typed_output.find(first_request));
    const std::size_t plain_picture = plain_output.find("+13-", plain_output.find(first_request));
    EXPECT_EQ(typed_output.substr(typed_picture), plain_output.substr(plain_picture));
    EXPECT_EQ(typed.lines.size(), plain.lines.size() + c.typed.size() - 1);

    // When a player types the same lines on a terminal, with Enter, and presses the keys
    Child child = start_on_terminal(Job::SESSION_LEADER,
                                    {"--seed", std::to_string(seed), "--notation", "standard"});
    ASSERT_GT(child.pid, 0);
    play_standard(child, typed.lines);
    if (HasFatalFailure()) kill(child.pid, SIGKILL);
    finish(child);
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_GAME_OVER);

    // Then the screen is, byte for byte, the driver's game with each line echoed
    EXPECT_EQ(child.text, standard_terminal_screen(typed_output, typed.lines));
    expect_terminal_restored(child);
    release(child);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardOnATerminal,
    testing::Values(
        StandardLineCase{"ABlankAfterTheComma", {"13/10, 8/2"}, "13/10 8/2"},
        StandardLineCase{"BlanksAroundTheComma", {"13/10 , 8/2"}, "13/10 8/2"},
        StandardLineCase{"StrayBlanksAndTheOtherOrder", {"  8/2,13/10 , "}, "13/10 8/2"},
        StandardLineCase{"OneCheckerByBothDice", {"24/15"}, "24/18/15"},
        StandardLineCase{"OneDieFirstThenTheWholeMove", {"24/18", "24/18 13/10"}, "24/18 13/10"},
        StandardLineCase{"AWordOfStartsThenFromTo", {"12, 17", "13/10 8/2"}, "13/10 8/2"}),
    case_name);

// What `command` writes on its standard output.
std::string output_of(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    pclose(pipe);
    return text;
}

TEST_F(RealProgram, PlaysTheStandardLinesOfGameWordsFromAPipe) {
    // Given the lines that game_words --notation standard writes for a seed,
    // which are the lines that the driver's game from that seed reads
    const std::int64_t seed = 8;
    StandardGame game;
    const std::string expected = standard_game(seed, game);
    const std::string words = output_of(std::string(GAME_WORDS_EXECUTABLE) +
                                        " --notation standard " + std::to_string(seed));
    std::string all;
    for (const std::string& line : game.lines)
        all += line + "\n";
    ASSERT_EQ(words, all);

    // When the program reads them from a pipe
    Child child = start_on_pipes({"--seed", std::to_string(seed), "--notation", "standard"});
    ASSERT_GT(child.pid, 0);
    send(child, words);
    close(child.input);
    child.input = -1;
    finish(child);

    // Then it plays the driver's game byte for byte, one line an answer
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_GAME_OVER);
    EXPECT_EQ(child.error_text, "");
    EXPECT_EQ(child.text, expected);
    EXPECT_NE(child.text.find(" wins "), std::string::npos);
    release(child);
}

struct InterruptCase {
    const char* name;
    StopAt where;
    const char* keys;  // typed on the terminal; none: SIGTERM is sent instead
    int signal;
};

class InterruptedProgram : public RealProgram, public testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptedProgram, EndsByTheSignalAndLeavesTheTerminalAsItWas) {
    // Given the program on a pseudo-terminal, waiting at a prompt
    const InterruptCase& c = GetParam();
    Child child = start_on_terminal();
    ASSERT_GT(child.pid, 0);
    play(child, c.where);

    // When it is interrupted
    if (c.keys != nullptr) {
        send(child, c.keys);
    } else {
        kill(child.pid, SIGTERM);
    }
    finish(child);

    // Then the signal ends it and the terminal echoes again
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.text;
    EXPECT_EQ(WTERMSIG(child.status), c.signal);
    expect_terminal_restored(child);
    release(child);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedProgram,
    testing::Values(InterruptCase{"CtrlCAtAKeyWait", StopAt::FIRST_KEY, "\x03", SIGINT},
                    InterruptCase{"SigtermAtAKeyWait", StopAt::FIRST_KEY, nullptr, SIGTERM},
                    InterruptCase{"CtrlCAtAWordPrompt", StopAt::FIRST_WORD, "\x03", SIGINT}),
    case_name);

// Waits until the program has stopped on a stop signal; returns that signal, or 0.
int wait_for_stop(const Child& child) {
    const auto deadline = Clock::now() + TIMEOUT;
    while (Clock::now() < deadline) {
        int status = 0;
        if (waitpid(child.pid, &status, WUNTRACED | WNOHANG) == child.pid) {
            return WIFSTOPPED(status) ? WSTOPSIG(status) : 0;
        }
        usleep(2000);
    }
    return 0;
}

TEST_F(RealProgram, GivesTheTerminalBackWhileStoppedAtAKeyWait) {
    // Given the program as a job on a pseudo-terminal, waiting for a key
    Child child = start_on_terminal(Job::STOPPABLE);
    ASSERT_GT(child.pid, 0);
    play(child, StopAt::FIRST_KEY);

    // When it is stopped (Ctrl-Z)
    kill(child.pid, SIGTSTP);

    // Then it stops with the terminal echoing again
    ASSERT_EQ(wait_for_stop(child), SIGTSTP) << child.text;
    expect_terminal_restored(child);

    // And when it is continued, it draws the screen again (as it was: the
    // board and the instructions), waits for the key without echo again and goes on after it
    const std::string screen = child.text;
    ASSERT_EQ(screen.rfind(CLEAR_SCREEN, 0), 0u);
    kill(child.pid, SIGCONT);
    EXPECT_TRUE(read_until(child, [&](const std::string& text) {
        return text.size() >= 2 * screen.size();
    })) << child.text;
    EXPECT_EQ(child.text.substr(screen.size()), screen);
    ASSERT_TRUE(wait_for_no_echo(child));
    send(child, "k");
    EXPECT_TRUE(read_until(child, [](const std::string& text) {
        return text.find(" plays first\n") != std::string::npos;
    })) << child.text;

    kill(child.pid, SIGTERM);
    finish(child);
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.text;
    EXPECT_EQ(WTERMSIG(child.status), SIGTERM);
    expect_terminal_restored(child);
    release(child);
}

// Waits until the program catches `signal_number` (Linux shows this in
// /proc), as it does while it waits for the player's line.
bool wait_for_caught_signal(const Child& child, int signal_number) {
    const auto deadline = Clock::now() + TIMEOUT;
    const std::string status_file = "/proc/" + std::to_string(child.pid) + "/status";
    while (Clock::now() < deadline) {
        std::ifstream status(status_file);
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long caught = std::strtoull(line.c_str() + 7, nullptr, 16);
            if ((caught >> (signal_number - 1) & 1) != 0) return true;
        }
        usleep(2000);
    }
    return false;
}

TEST_F(RealProgram, DrawsTheBoardAndTheRequestAgainWhenContinuedAtAWordPrompt) {
    // Given the program as a job on a pseudo-terminal, asking for the player's move
    Child child = start_on_terminal(Job::STOPPABLE);
    ASSERT_GT(child.pid, 0);
    play(child, StopAt::FIRST_WORD);
    const std::size_t picture_at = child.text.rfind(game_script::PICTURE_START);
    std::size_t picture_end = picture_at;
    Board board;
    ASSERT_TRUE(game_script::read_picture(child.text, picture_end, board)) << child.text;
    const std::string request = child.text.substr(child.text.rfind("roll dice "));
    const std::string drawn_again =
        CLEAR_SCREEN + child.text.substr(picture_at, picture_end - picture_at) + request;
    const std::size_t before = child.text.size();
    ASSERT_TRUE(wait_for_caught_signal(child, SIGCONT));

    // When it is stopped (Ctrl-Z) and continued (fg)
    kill(child.pid, SIGTSTP);
    ASSERT_EQ(wait_for_stop(child), SIGTSTP) << child.text;
    expect_terminal_restored(child);
    kill(child.pid, SIGCONT);

    // Then it draws the board and the request again, and nothing else
    EXPECT_TRUE(read_until(child, [&](const std::string& text) {
        return text.size() >= before + drawn_again.size();
    })) << child.text;
    EXPECT_EQ(child.text.substr(before), drawn_again);
    // Then the move typed then is played
    int die1 = 0, die2 = 0, obliged = 0;
    ASSERT_EQ(std::sscanf(request.c_str(), "roll dice %d:%d specify %d", &die1, &die2, &obliged),
              3);
    const std::string word = game_script::legal_word(board, die1, die2, obliged, 1);
    send(child, word + "\n");
    const std::size_t typed_at = child.text.size();
    EXPECT_TRUE(read_until(child, [&](const std::string& text) {
        return text.find(game_script::PICTURE_START, typed_at) != std::string::npos;
    })) << child.text;
    EXPECT_EQ(
        child.text.substr(typed_at, word.size() + 1 + std::strlen(game_script::PICTURE_START)),
        word + "\n" + game_script::PICTURE_START);

    kill(child.pid, SIGTERM);
    finish(child);
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.text;
    EXPECT_EQ(WTERMSIG(child.status), SIGTERM);
    release(child);
}

// What the terminal holds of the player's typing that nobody has read yet.
std::string unread_input(const Child& child) {
    termios settings;
    if (tcgetattr(child.terminal, &settings) != 0) return "(no terminal)";
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(child.terminal, TCSANOW, &settings) != 0) return "(no terminal)";
    std::string unread;
    char buffer[256];
    ssize_t got;
    while ((got = read(child.terminal, buffer, sizeof buffer)) > 0)
        unread.append(buffer, static_cast<std::size_t>(got));
    return unread;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct KeyCase {
    const char* name;
    std::vector<std::string> pieces;  // what the key sends, in the pieces in which it arrives
    bool ends_by_itself;              // false: only a pause tells where the key ends
    bool typed_ahead;                 // pressed before the program waits for it
};

class KeyPress : public RealProgram, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPress, AnswersOneKeyWaitAndLeavesWhatIsTypedNext) {
    // Given the program on a pseudo-terminal
    const KeyCase& c = GetParam();
    Child child = start_on_terminal();
    ASSERT_GT(child.pid, 0);

    // When the key is pressed at every key wait (at the start, after each of
    // the computer's moves and at the end), a legal word answers every request
    // for a move, and a line is typed right after the last key
    Player player;
    player.key = c.pieces;
    player.long_first_word = false;
    player.type_ahead = c.typed_ahead;
    player.after_closing_key = "after\n";
    player.text_may_follow_key_at_once = c.ends_by_itself;
    play(child, StopAt::END, player);
    if (HasFatalFailure()) kill(child.pid, SIGKILL);  // it waits where the player no longer looks
    finish(child);

    // Then every word is accepted at once, the game ends normally, and the
    // line typed after the last key is left whole for the shell
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), EXIT_GAME_OVER);
    EXPECT_EQ(count_of(child.text, "enter comma separated"), 0u) << child.text;
    EXPECT_NE(child.text.find(CLOSING_TAIL), std::string::npos);
    expect_terminal_restored(child);
    EXPECT_EQ(unread_input(child), "after\n");
    release(child);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    testing::Values(KeyCase{"PlainLetter", {"k"}, true, false},
                    KeyCase{"TwoByteCharacter", {"\xc3\xa9"}, true, false},        // é
                    KeyCase{"ThreeByteCharacter", {"\xe2\x82\xac"}, true, false},  // €
                    KeyCase{"FourByteCharacter", {"\xf0\x9f\x8e\xb2"}, true, false},
                    KeyCase{"ArrowKey", {"\x1b[A"}, true, false},
                    KeyCase{"FunctionKeyWithSs3", {"\x1bOP"}, true, false},  // F1
                    KeyCase{"FunctionKeyWithParameters", {"\x1b[15;5~"}, true, false},
                    KeyCase{"LinuxConsoleFunctionKey", {"\x1b[[A"}, true, false},
                    KeyCase{"AltWithACharacter", {"\x1b\xc3\xbc"}, true, false},  // Alt-ü
                    KeyCase{"EscapeAlone", {"\x1b"}, false, false},
                    KeyCase{"CharacterInPieces", {"\xe2", "\x82", "\xac"}, true, false},
                    KeyCase{"ArrowKeyInPieces", {"\x1b", "[", "A"}, true, false},
                    KeyCase{"FunctionKeyInPieces", {"\x1b[1", "5;5", "~"}, true, false},
                    KeyCase{"CharacterTypedAhead", {"\xc3\x9f"}, true, true},  // ß
                    KeyCase{"ArrowKeyTypedAhead", {"\x1b[D"}, true, true},
                    KeyCase{"ArrowKeyInPiecesTypedAhead", {"\x1b[", "B"}, true, true}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

}  // namespace
