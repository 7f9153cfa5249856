#include "console/terminal.hpp"

#include <iostream>

#ifdef _WIN32
#include <conio.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#else
#include <errno.h>
#include <signal.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>
#endif

void clear_screen() {
#ifdef _WIN32
    if (!_isatty(1)) return;
    std::cout.flush();
    std::system("cls");  // the result is ignored: the picture follows anyway
#else
    if (!isatty(STDOUT_FILENO)) return;
    std::cout << "\x1b[2J\x1b[H" << std::flush;  // erase display, cursor home
#endif
}

namespace {

// White space as the C locale knows it: blank, tab, line end, carriage return,
// vertical tab and form feed.
bool is_white_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

WordStatus read_word(std::istream& in, char (&word)[WORD_CAPACITY]) {
    word[0] = '\0';
    char c;
    do {
        if (!in.get(c)) return WordStatus::INPUT_ENDED;
    } while (is_white_space(static_cast<unsigned char>(c)));

    int length = 0;
    bool too_long = false;
    for (;;) {
        if (length < WORD_CAPACITY - 1) {
            word[length++] = c;
        } else {
            too_long = true;  // keep consuming: the word is rejected as a whole
        }
        const int next = in.peek();
        if (next == std::istream::traits_type::eof() || is_white_space(next)) break;
        in.get(c);
    }
    if (too_long) {
        word[0] = '\0';
        return WordStatus::TOO_LONG;
    }
    word[length] = '\0';
    return WordStatus::READ;
}

WordStatus read_line(std::istream& in, char (&line)[LINE_CAPACITY]) {
    line[0] = '\0';
    char c;
    do {
        if (!in.get(c)) return WordStatus::INPUT_ENDED;
    } while (is_white_space(static_cast<unsigned char>(c)));

    int length = 0;  // characters stored, from the first that is not white space
    int kept = 0;    // of them, up to the last that is not white space
    bool too_long = false;
    for (;;) {
        const bool blank = is_white_space(static_cast<unsigned char>(c));
        if (length < LINE_CAPACITY - 1) {
            line[length++] = c;
            if (!blank) kept = length;
        } else if (!blank) {
            too_long = true;  // keep consuming: the line is rejected as a whole
        }
        if (!in.get(c) || c == '\n') break;
    }
    if (too_long) {
        line[0] = '\0';
        return WordStatus::TOO_LONG;
    }
    line[kept] = '\0';
    return WordStatus::READ;
}

WordStatus read_answer_line(std::istream& in, char (&word)[WORD_CAPACITY]) {
    static_assert(LINE_CAPACITY <= WORD_CAPACITY, "a line without its blanks fits a word");
    char line[LINE_CAPACITY];
    const WordStatus status = read_line(in, line);
    word[0] = '\0';
    if (status != WordStatus::READ) return status;

    // The line has no white space at its ends, so a blank always follows a
    // kept character.
    int length = 0;
    bool after_blank = false;
    bool run_together = false;
    for (const char* c = line; *c != '\0'; ++c) {
        if (is_white_space(static_cast<unsigned char>(*c))) {
            after_blank = true;
            continue;
        }
        if (after_blank && word[length - 1] != ',' && *c != ',') run_together = true;
        after_blank = false;
        word[length++] = *c;
    }
    word[length] = '\0';
    return run_together ? WordStatus::RUN_TOGETHER : WordStatus::READ;
}

WordStatus read_reply(std::istream& in, bool lines, char (&reply)[WORD_CAPACITY]) {
    if (!lines) return read_word(in, reply);
    reply[0] = '\0';
    int length = 0;  // characters stored, from the first that is not white space
    int kept = 0;    // of them, up to the last that is not white space
    bool too_long = false;
    char c;
    if (!in.get(c)) return WordStatus::INPUT_ENDED;
    for (; c != '\n';) {
        const bool blank = is_white_space(static_cast<unsigned char>(c));
        if (!blank || length > 0) {
            if (length < WORD_CAPACITY - 1) {
                reply[length++] = c;
                if (!blank) kept = length;
            } else if (!blank) {
                too_long = true;  // keep consuming: the reply is refused as a whole
            }
        }
        if (!in.get(c)) break;
    }
    if (too_long) {
        reply[0] = '\0';
        return WordStatus::TOO_LONG;
    }
    reply[kept] = '\0';
    return WordStatus::READ;
}

bool input_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

namespace {

constexpr unsigned char ESCAPE = 0x1b;

// The number of continuation bytes that follow `lead` in a UTF-8 character:
// 1, 2 or 3 after a lead byte, 0 after a plain ASCII byte or one that cannot
// begin a character.
int utf8_continuation_count(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    return 0;
}

bool is_utf8_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Parameter and intermediate bytes of an escape sequence; any byte outside
// this range, normally its final byte 0x40..0x7E, ends the sequence.
bool is_sequence_parameter(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x3F;
}

}  // namespace

bool key_wants_more_bytes(const unsigned char* key, int length) {
    if (length >= KEY_CAPACITY) return false;
    if (key[0] != ESCAPE) {
        for (int i = 1; i < length; ++i) {
            if (!is_utf8_continuation(key[i])) return false;
        }
        return length < 1 + utf8_continuation_count(key[0]);
    }
    if (length == 1) return true;  // Escape alone, or the start of a sequence
    if (key[1] == '[' || key[1] == 'O') {
        if (length == 2) return true;
        if (key[1] == '[' && key[2] == '[') return length < 4;  // Linux console F1..F5
        return is_sequence_parameter(key[length - 1]);
    }
    return key_wants_more_bytes(key + 1, length - 1);  // Alt and a key
}

#ifdef _WIN32

void wait_for_key_press() {
    if (!_isatty(_fileno(stdin))) return;
    const int key = _getch();
    if (key == 0 || key == 0xE0) (void)_getch();  // a function or arrow key sends two codes
}

// The Windows console has no Ctrl-Z that stops a program: nothing to wait for.
void wait_for_typed_line() {}

bool program_was_continued() {
    return false;
}

#else

namespace {

// The terminal settings in force before the key wait, and whether the wait
// has changed them; read by the signal handler below.
termios saved_settings;
volatile sig_atomic_t settings_changed = 0;

constexpr int GUARDED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int GUARDED_SIGNAL_COUNT = sizeof GUARDED_SIGNALS / sizeof GUARDED_SIGNALS[0];

// Puts the terminal back as it was and lets the signal end the program as it
// would have without us. Uses async-signal-safe calls only.
void restore_terminal_and_reraise(int signal_number) {
    if (settings_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    settings_changed = 0;
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);
}

// The key wait's own settings, taken back when a stopped program continues,
// and the handler that looks after Ctrl-Z (SIGTSTP) during the wait.
termios waiting_settings;
struct sigaction suspend_guard;

// Ctrl-Z at the key wait: the terminal gets the player's settings back while
// the program is stopped, and the wait takes its own again when the program
// continues (the wait then ends, see note_continued, unless its key has
// begun). Uses async-signal-safe calls only.
void suspend_with_terminal_restored(int) {
    const int saved_errno = errno;
    if (settings_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(SIGTSTP, &default_action, nullptr);
    sigset_t stop_signal;
    sigemptyset(&stop_signal);
    sigaddset(&stop_signal, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);
    raise(SIGTSTP);  // the program stops here until it is continued
    sigaction(SIGTSTP, &suspend_guard, nullptr);
    if (settings_changed) tcsetattr(STDIN_FILENO, TCSANOW, &waiting_settings);
    errno = saved_errno;
}

// Set when the program is continued (SIGCONT) during a key or line wait,
// which then ends so that the game can draw its screen again.
volatile sig_atomic_t continued = 0;

void note_continued(int) {
    continued = 1;
}

// Installs note_continued for SIGCONT, keeping the previous action in
// `previous`; false when it cannot be installed.
bool watch_for_continue(struct sigaction& previous) {
    struct sigaction watch {};
    watch.sa_handler = note_continued;
    sigemptyset(&watch.sa_mask);
    return sigaction(SIGCONT, &watch, &previous) == 0;
}

enum class InputWait { READY, TIMED_OUT, CONTINUED };

// Waits at most `timeout_ms` (forever when negative) until standard input
// has something to read, or until the program is continued after a stop.
// The stop and continue signals are held back except inside the wait
// itself, so that none slips in between the look at `continued` and the wait.
InputWait wait_for_input(int timeout_ms) {
    sigset_t held, previous_mask;
    sigemptyset(&held);
    sigaddset(&held, SIGCONT);
    sigaddset(&held, SIGTSTP);
    sigprocmask(SIG_BLOCK, &held, &previous_mask);
    InputWait result = InputWait::READY;
    for (;;) {
        if (continued) {
            result = InputWait::CONTINUED;
            break;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(STDIN_FILENO, &readable);
        timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1'000'000L};
        const int ready = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr,
                                  timeout_ms < 0 ? nullptr : &timeout, &previous_mask);
        if (ready == 0) result = InputWait::TIMED_OUT;
        if (ready >= 0 || errno != EINTR) break;  // a failure is left for the read to report
    }
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    return result;
}

// How long the later bytes of one key may lag behind its first: a terminal
// sends them together, but a slow or remote line may part them a little.
constexpr int KEY_BYTE_TIMEOUT_MS = 100;

// Reads the next byte of the key being pressed into `byte`, waiting at most
// KEY_BYTE_TIMEOUT_MS for it; false when none comes, the program is stopped
// and continued meanwhile, or the input fails.
bool read_next_key_byte(unsigned char& byte) {
    if (wait_for_input(KEY_BYTE_TIMEOUT_MS) != InputWait::READY) return false;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1;
}

// Reads one key press: its first byte, however long that takes, then the
// bytes that belong to the same key, and nothing after them. Returns false,
// having read nothing, when the program is continued after a stop first.
bool read_one_key() {
    if (wait_for_input(-1) == InputWait::CONTINUED) return false;
    unsigned char key[KEY_CAPACITY];
    ssize_t got;
    do {
        got = read(STDIN_FILENO, key, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1) return true;  // the input failed: no key will come
    int length = 1;
    while (key_wants_more_bytes(key, length) && read_next_key_byte(key[length]))
        ++length;
    return true;
}

}  // namespace

void wait_for_key_press() {
    continued = 0;
    if (!isatty(STDIN_FILENO)) return;
    termios settings;
    if (tcgetattr(STDIN_FILENO, &settings) != 0) return;
    saved_settings = settings;

    // Install the guard for every signal that would otherwise end the program
    // with the terminal left without echo; an ignored signal stays ignored.
    struct sigaction guard {};
    guard.sa_handler = restore_terminal_and_reraise;
    sigemptyset(&guard.sa_mask);
    struct sigaction previous[GUARDED_SIGNAL_COUNT];
    bool guarded[GUARDED_SIGNAL_COUNT] = {};
    for (int i = 0; i < GUARDED_SIGNAL_COUNT; ++i) {
        if (sigaction(GUARDED_SIGNALS[i], nullptr, &previous[i]) != 0) continue;
        if (previous[i].sa_handler == SIG_IGN) continue;
        guarded[i] = sigaction(GUARDED_SIGNALS[i], &guard, nullptr) == 0;
    }

    suspend_guard = guard;
    suspend_guard.sa_handler = suspend_with_terminal_restored;
    struct sigaction previous_suspend;
    bool suspend_guarded = false;
    if (sigaction(SIGTSTP, nullptr, &previous_suspend) == 0 &&
        previous_suspend.sa_handler != SIG_IGN) {
        suspend_guarded = sigaction(SIGTSTP, &suspend_guard, nullptr) == 0;
    }
    struct sigaction previous_continue;
    const bool continue_watched = watch_for_continue(previous_continue);

    // One byte at a time, without echo; Ctrl-C still raises SIGINT.
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    waiting_settings = settings;
    settings_changed = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) == 0 && read_one_key()) {
        continued = 0;  // the key came: a stop after it asks for no new picture
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    settings_changed = 0;

    for (int i = 0; i < GUARDED_SIGNAL_COUNT; ++i) {
        if (guarded[i]) sigaction(GUARDED_SIGNALS[i], &previous[i], nullptr);
    }
    if (suspend_guarded) sigaction(SIGTSTP, &previous_suspend, nullptr);
    if (continue_watched) sigaction(SIGCONT, &previous_continue, nullptr);
}

void wait_for_typed_line() {
    continued = 0;
    if (!isatty(STDIN_FILENO)) return;
    // Without line editing a read may leave part of what was typed in the
    // stream's buffer, where waiting on the terminal would not see it.
    termios settings;
    if (tcgetattr(STDIN_FILENO, &settings) != 0 || (settings.c_lflag & ICANON) == 0) return;
    struct sigaction previous_continue;
    if (!watch_for_continue(previous_continue)) return;
    // Ctrl-Z stops the program as usual: the terminal keeps the player's settings.
    (void)wait_for_input(-1);
    sigaction(SIGCONT, &previous_continue, nullptr);
}

bool program_was_continued() {
    const bool was = continued != 0;
    continued = 0;
    return was;
}

#endif
