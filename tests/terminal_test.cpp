#include "console/terminal.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

namespace {

TEST(ReadWord, ReadsWordsOneAtATimeAndLeavesTheRestOfTheLine) {
    // Given a line with two words after white space, and one more line
    std::istringstream in(" \t\n13,17  rest of\nlast");
    char word[WORD_CAPACITY];

    // When words are read, Then each comes whole, without its white space
    ASSERT_EQ(read_word(in, word), WordStatus::READ);
    EXPECT_STREQ(word, "13,17");
    EXPECT_EQ(in.peek(), ' ') << "the rest of the line stays for the next reading";
    ASSERT_EQ(read_word(in, word), WordStatus::READ);
    EXPECT_STREQ(word, "rest");
    ASSERT_EQ(read_word(in, word), WordStatus::READ);
    EXPECT_STREQ(word, "of");
    ASSERT_EQ(read_word(in, word), WordStatus::READ);
    EXPECT_STREQ(word, "last");
    // Then the end of the input is reported, not the stale word
    EXPECT_EQ(read_word(in, word), WordStatus::INPUT_ENDED);
    EXPECT_STREQ(word, "");
    EXPECT_EQ(read_word(in, word), WordStatus::INPUT_ENDED);
}

TEST(ReadWord, ReportsTheEndWhenOnlyWhiteSpaceIsLeft) {
    std::istringstream blank(" \n\t \n");
    char word[WORD_CAPACITY] = "stale";
    EXPECT_EQ(read_word(blank, word), WordStatus::INPUT_ENDED);
    EXPECT_STREQ(word, "");

    std::istringstream failed("13");
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(read_word(failed, word), WordStatus::INPUT_ENDED);
}

TEST(ReadWord, TakesNinetyNineCharactersButRejectsALongerWordWhole) {
    // Given words of 99, 100 and 1,000 characters, each followed by a short word
    const std::string longest(99, '7');
    std::istringstream in(longest + " a " + std::string(100, '8') + " b\n" +
                          std::string(1000, '9') + "\nc");
    char word[WORD_CAPACITY];

    // When they are read
    // Then the 99 characters fit
    ASSERT_EQ(read_word(in, word), WordStatus::READ);
    EXPECT_EQ(std::string(word), longest);
    ASSERT_EQ(read_word(in, word), WordStatus::READ);
    EXPECT_STREQ(word, "a");
    // Then a longer word is consumed as a whole, never cut into another word
    EXPECT_EQ(read_word(in, word), WordStatus::TOO_LONG);
    EXPECT_STREQ(word, "");
    ASSERT_EQ(read_word(in, word), WordStatus::READ);
    EXPECT_STREQ(word, "b");
    EXPECT_EQ(read_word(in, word), WordStatus::TOO_LONG);
    ASSERT_EQ(read_word(in, word), WordStatus::READ);
    EXPECT_STREQ(word, "c");
}

TEST(WaitForKeyPress, ReturnsAtOnceAndConsumesNothingWhenInputIsAPipe) {
    // Given standard input replaced by a pipe that holds a word
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "13", 2), 2);
    close(pipe_ends[1]);
    const int saved_stdin = dup(STDIN_FILENO);
    ASSERT_GE(saved_stdin, 0);
    ASSERT_EQ(dup2(pipe_ends[0], STDIN_FILENO), STDIN_FILENO);

    // When a key press is awaited
    wait_for_key_press();

    // Then the word is still there for the next reading
    char buffer[4] = {};
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    close(pipe_ends[0]);
    EXPECT_EQ(got, 2);
    EXPECT_STREQ(buffer, "13");
}

}  // namespace
