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
#include <termios.h>
#include <unistd.h>
#endif

void clear_screen(std::ostream& out) {
    if (&out != &std::cout) return;
#ifdef _WIN32
    if (!_isatty(1)) return;
    out.flush();
    std::system("cls");  // the result is ignored: the picture follows anyway
#else
    if (!isatty(STDOUT_FILENO)) return;
    out << "\x1b[2J\x1b[H" << std::flush;  // erase display, cursor home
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

#ifdef _WIN32

void wait_for_key_press() {
    std::cout.flush();
    if (!_isatty(_fileno(stdin))) return;
    const int key = _getch();
    if (key == 0 || key == 0xE0) (void)_getch();  // a function or arrow key sends two codes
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
// continues. Uses async-signal-safe calls only.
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

// Reads what is already waiting of a key that sends several bytes (an
// escape sequence), so that its tail is not taken for typed text.
void drain_pending_bytes() {
    termios settings = saved_settings;
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0) return;
    unsigned char rest[16];
    while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
}

}  // namespace

void wait_for_key_press() {
    std::cout.flush();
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

    // One byte at a time, without echo; Ctrl-C still raises SIGINT.
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    waiting_settings = settings;
    settings_changed = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) == 0) {
        unsigned char key = 0;
        ssize_t got;
        do {
            got = read(STDIN_FILENO, &key, 1);
        } while (got < 0 && errno == EINTR);
        if (got == 1 && key == 0x1b) drain_pending_bytes();
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    settings_changed = 0;

    for (int i = 0; i < GUARDED_SIGNAL_COUNT; ++i) {
        if (guarded[i]) sigaction(GUARDED_SIGNALS[i], &previous[i], nullptr);
    }
    if (suspend_guarded) sigaction(SIGTSTP, &previous_suspend, nullptr);
}

#endif
