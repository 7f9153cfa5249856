// The platform services of the console: everything that differs between a
// POSIX terminal and the Windows console lives behind these few calls.
#pragma once

#include <istream>
#include <ostream>

// Empties the console and puts the cursor at its top left, when standard
// output is a terminal (std::cout is flushed first). Writes nothing otherwise,
// so that redirected output holds exactly the program's texts.
void clear_screen();

// Room for one typed word: 99 characters and the terminating zero.
constexpr int WORD_CAPACITY = 100;

enum class WordStatus {
    READ,         // a word of 1..99 characters is in the buffer
    TOO_LONG,     // the word had 100 characters or more; it was consumed whole, the buffer is empty
    INPUT_ENDED,  // the input ended or failed before a word began; the buffer is empty
    // (read_answer_line only) a blank stood between two pieces of the answer
    // that no comma parts ("1 2", "? 13"), so that dropping it would make one
    // piece of two; the line was consumed, the buffer holds it without blanks
    RUN_TOGETHER,
};

// Reads one whitespace-delimited word from `in` into `word`: leading white
// space is skipped, the word ends before the next white-space character, and
// the rest of the line is left for the next reading. Never writes past the
// buffer; a longer word is consumed as a whole and reported, never cut.
WordStatus read_word(std::istream& in, char (&word)[WORD_CAPACITY]);

// Room for one typed line: 99 characters and the terminating zero.
constexpr int LINE_CAPACITY = 100;

// Reads one line from `in` into `line`: lines of white space only are
// skipped, the white space at both ends of the line is dropped, the blanks
// inside it are kept, and its line end is consumed (nothing after it). Never
// writes past the buffer; a longer line is consumed as a whole and reported
// as TOO_LONG, never cut and never left over for the next reading.
WordStatus read_line(std::istream& in, char (&line)[LINE_CAPACITY]);

// Reads the player's answer as one line typed on a terminal: read_line, its
// blanks then dropped, so that "12, 17" and "13 , 12" read as "12,17" and
// "13,12". A blank that is needed to tell two pieces apart ("1 2" is not
// "12") makes the line RUN_TOGETHER, refused rather than guessed.
WordStatus read_answer_line(std::istream& in, char (&word)[WORD_CAPACITY]);

// Reads the player's reply to a question that is not a move (whether to
// double, to take, to play another game): on a terminal (`lines`) one line,
// without the white space at its ends, where Enter alone is a reply of its
// own and leaves `reply` empty; from a script one word, as read_word does.
// A longer reply is consumed whole and reported as TOO_LONG.
WordStatus read_reply(std::istream& in, bool lines, char (&reply)[WORD_CAPACITY]);

// Whether standard input is a terminal (a person types) rather than a pipe
// or a file (a script).
bool input_is_terminal();

// The longest key press that the key wait takes as one key, in bytes: far
// more than any character (4 bytes) or function key (a few bytes) needs.
constexpr int KEY_CAPACITY = 32;

// Whether the bytes `key[0]` .. `key[length - 1]` (length >= 1) that a terminal
// has sent so far for one key press want another byte to be whole: the rest of
// a UTF-8 character (its first byte says how many follow), the rest of an
// escape sequence (ESC [ or ESC O, then parameters up to a final byte; ESC [ [
// and one byte on the Linux console), or the key that follows ESC when Alt is
// held. A byte that cannot go on a character or sequence ends the key.
bool key_wants_more_bytes(const unsigned char* key, int length);

// Waits for one key press at the console without echoing it; the key itself
// is ignored. When the program is stopped (Ctrl-Z) and continued (fg) before
// a key comes, it returns without one: program_was_continued() then says so. One key is one key,
// whatever bytes it sends: the key wait takes the whole of a multi-byte character or escape
// sequence (its later bytes may come a moment after the first), and nothing that is typed after it.
// When standard input is not a terminal (a pipe or a file) it returns at once and consumes nothing,
// so that a game can be played from a script. On a POSIX terminal the terminal settings are
// restored after the key, and also when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the program during
// the wait.
void wait_for_key_press();

// Waits until the player has typed a whole line on the terminal, so that
// reading it will not block, or until the program has been stopped and
// continued (then program_was_continued() says so). Returns at once when
// standard input is not a terminal or the terminal does not collect lines.
void wait_for_typed_line();

// Whether the last key wait or line wait ended because the program had been
// stopped and continued, having read nothing: the screen wants drawing again.
bool program_was_continued();
