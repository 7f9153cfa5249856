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
};

// Reads one whitespace-delimited word from `in` into `word`: leading white
// space is skipped, the word ends before the next white-space character, and
// the rest of the line is left for the next reading. Never writes past the
// buffer; a longer word is consumed as a whole and reported, never cut.
WordStatus read_word(std::istream& in, char (&word)[WORD_CAPACITY]);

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
// is ignored. One key is one key, whatever bytes it sends: the key wait
// takes the whole of a multi-byte character or escape sequence (its later
// bytes may come a moment after the first), and nothing that is typed after
// it. When standard input is not a terminal (a pipe or a file) it
// returns at once and consumes nothing, so that a game can be played from a
// script. On a POSIX terminal the terminal settings are restored after the
// key, and also when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the program
// during the wait.
void wait_for_key_press();
