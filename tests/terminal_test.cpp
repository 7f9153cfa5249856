#include "console/terminal.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "tests/named_cases.hpp"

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

TEST(ReadLine, ReadsOneLineWithItsInnerBlanksAndNothingAfterIt) {
    // Given blank lines, a line with blanks at its ends and inside, and a last line without its end
    std::istringstream in(" \t\n\n  8/5 6/5 \t\r\nbar/22  13/11\nlast");
    char line[LINE_CAPACITY];

    // When lines are read, Then each comes without its ends, its inner blanks kept
    ASSERT_EQ(read_line(in, line), WordStatus::READ);
    EXPECT_STREQ(line, "8/5 6/5");
    EXPECT_EQ(in.peek(), 'b') << "the line end is consumed, the next line left whole";
    ASSERT_EQ(read_line(in, line), WordStatus::READ);
    EXPECT_STREQ(line, "bar/22  13/11");
    ASSERT_EQ(read_line(in, line), WordStatus::READ);
    EXPECT_STREQ(line, "last");
    // Then the end of the input is reported, not the stale line
    EXPECT_EQ(read_line(in, line), WordStatus::INPUT_ENDED);
    EXPECT_STREQ(line, "");

    std::istringstream blank(" \n\t \n");
    EXPECT_EQ(read_line(blank, line), WordStatus::INPUT_ENDED);
}

TEST(ReadLine, TakesNinetyNineCharactersButRejectsALongerLineWhole) {
    // Given a line of 99 characters between blanks, lines of 100 and 5,000, and a short one
    const std::string longest = "1," + std::string(96, ' ') + "2";
    std::istringstream in("   " + longest + std::string(300, ' ') + "\n" + std::string(100, '8') +
                          "\n" + std::string(2500, '9') + "  " + std::string(2500, '9') + "\nc");
    char line[LINE_CAPACITY];

    // When they are read
    // Then the 99 characters fit, whatever blanks surround them
    ASSERT_EQ(read_line(in, line), WordStatus::READ);
    EXPECT_EQ(std::string(line), longest);
    // Then a longer line is consumed as a whole, never cut, and nothing of it is left over
    EXPECT_EQ(read_line(in, line), WordStatus::TOO_LONG);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(read_line(in, line), WordStatus::TOO_LONG);
    ASSERT_EQ(read_line(in, line), WordStatus::READ);
    EXPECT_STREQ(line, "c");
}

struct AnswerLineCase {
    const char* name;
    const char* typed;  // one line, without its end
    WordStatus status;
    const char* word;
};

class ReadAnswerLine : public testing::TestWithParam<AnswerLineCase> {};

TEST_P(ReadAnswerLine, DropsTheBlanksOfTheLineUnlessTheyPartTwoPieces) {
    // Given a typed line, then one more
    const AnswerLineCase& c = GetParam();
    std::istringstream in(std::string(c.typed) + "\nnext\n");
    char word[WORD_CAPACITY];

    // When the answer is read
    // Then it is the whole line without blanks, or refused as run together
    EXPECT_EQ(read_answer_line(in, word), c.status);
    EXPECT_STREQ(word, c.word);
    // Then nothing of the line answers the next request
    ASSERT_EQ(read_answer_line(in, word), WordStatus::READ);
    EXPECT_STREQ(word, "next");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAnswerLine,
    testing::Values(
        AnswerLineCase{"OneWord", "13,17", WordStatus::READ, "13,17"},
        AnswerLineCase{"BlankAfterTheComma", "12, 17", WordStatus::READ, "12,17"},
        AnswerLineCase{"BlanksAroundTheComma", "13 , 12", WordStatus::READ, "13,12"},
        AnswerLineCase{"TabsAndBlanksAtTheEnds", "\t 0 ,\t12  ", WordStatus::READ, "0,12"},
        AnswerLineCase{"EmptyPieces", "12, ,  ,17", WordStatus::READ, "12,,,17"},
        AnswerLineCase{"TheCoachWord", "  ?  ", WordStatus::READ, "?"},
        AnswerLineCase{"AFromToPair", "1/7", WordStatus::READ, "1/7"},
        AnswerLineCase{"TwoNumbersWithoutAComma", "1 2", WordStatus::RUN_TOGETHER, "12"},
        AnswerLineCase{"TheCoachWordAndAMove", "? 13,17", WordStatus::RUN_TOGETHER, "?13,17"},
        AnswerLineCase{"FromToPairs", "8/5 6/5", WordStatus::RUN_TOGETHER, "8/56/5"},
        AnswerLineCase{"MoreThanNinetyNineCharacters",
                       "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
                       "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1",
                       WordStatus::TOO_LONG, ""}),
    case_name);

TEST(ReadAnswerLine, ReportsTheEndOfTheInput) {
    std::istringstream in("  \n\n");
    char word[WORD_CAPACITY] = "stale";
    EXPECT_EQ(read_answer_line(in, word), WordStatus::INPUT_ENDED);
    EXPECT_STREQ(word, "");
}

TEST(ReadReply, OnATerminalEnterAloneIsAReplyAndEachLineIsOne) {
    // Given lines typed on a terminal: Enter alone, a word among blanks, two
    // words, a line too long, and a last line without its line end
    std::istringstream in("\n  d \t\ntake it\n" + std::string(120, 't') + "\np");
    char reply[WORD_CAPACITY];

    // When replies are read, Then each line is one reply, its blanks at the ends dropped
    ASSERT_EQ(read_reply(in, true, reply), WordStatus::READ);
    EXPECT_STREQ(reply, "");
    ASSERT_EQ(read_reply(in, true, reply), WordStatus::READ);
    EXPECT_STREQ(reply, "d");
    ASSERT_EQ(read_reply(in, true, reply), WordStatus::READ);
    EXPECT_STREQ(reply, "take it");
    // And a line too long is refused whole, never read as a shorter reply
    ASSERT_EQ(read_reply(in, true, reply), WordStatus::TOO_LONG);
    EXPECT_STREQ(reply, "");
    ASSERT_EQ(read_reply(in, true, reply), WordStatus::READ);
    EXPECT_STREQ(reply, "p");
    EXPECT_EQ(read_reply(in, true, reply), WordStatus::INPUT_ENDED);
}

TEST(ReadReply, FromAScriptIsOneWordAndEmptyLinesAreNoReply) {
    // Given a script's lines: empty ones, then two words on one line
    std::istringstream in("\n\n r  t\n");
    char reply[WORD_CAPACITY];

    // When replies are read, Then they are its words, one at a time
    ASSERT_EQ(read_reply(in, false, reply), WordStatus::READ);
    EXPECT_STREQ(reply, "r");
    ASSERT_EQ(read_reply(in, false, reply), WordStatus::READ);
    EXPECT_STREQ(reply, "t");
    EXPECT_EQ(read_reply(in, false, reply), WordStatus::INPUT_ENDED);
}

TEST(ConsoleWaits, ReturnAtOnceAndConsumeNothingWhenInputIsAPipe) {
    // Given standard input replaced by a pipe that holds a word
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "13", 2), 2);
    close(pipe_ends[1]);
    const int saved_stdin = dup(STDIN_FILENO);
    ASSERT_GE(saved_stdin, 0);
    ASSERT_EQ(dup2(pipe_ends[0], STDIN_FILENO), STDIN_FILENO);

    // When a key press and a typed line are awaited
    wait_for_key_press();
    wait_for_typed_line();

    // Then the word is still there for the next reading
    char buffer[4] = {};
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    close(pipe_ends[0]);
    EXPECT_EQ(got, 2);
    EXPECT_STREQ(buffer, "13");
    EXPECT_FALSE(program_was_continued());
}

// Whether key_wants_more_bytes takes exactly `bytes` as one key: it asks for
// another byte after every shorter start and for none after the whole.
testing::AssertionResult is_one_key(const std::string& bytes) {
    const auto* key = reinterpret_cast<const unsigned char*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    for (int got = 1; got <= length; ++got) {
        if (key_wants_more_bytes(key, got) != (got < length)) {
            return testing::AssertionFailure()
                   << "after " << got << " of " << length << " bytes it "
                   << (got < length ? "stops" : "wants more");
        }
    }
    return testing::AssertionSuccess();
}

TEST(KeyWantsMoreBytes, TakesEachKeyWholeAndNothingAfterIt) {
    const struct {
        const char* name;
        std::string bytes;
    } keys[] = {
        {"a letter", "k"},
        {"a control key", "\x04"},
        {"a two-byte character", "\xc3\xa9"},
        {"a three-byte character", "\xe2\x82\xac"},
        {"a four-byte character", "\xf0\x9f\x8e\xb2"},
        {"an arrow key", "\x1b[A"},
        {"an arrow key in application mode", "\x1bOA"},
        {"a function key with parameters", "\x1b[15;5~"},
        {"Ctrl with an arrow key", "\x1b[1;5C"},
        {"a Linux console function key", "\x1b[[A"},
        {"Alt with a letter", "\x1bx"},
        {"Alt with a character", "\x1b\xc3\xbc"},
        {"Alt with an arrow key", "\x1b\x1b[A"},
        // Bytes that no well-formed key sends end the key where they stand.
        {"a continuation byte alone", "\xa9"},
        {"a byte that begins nothing", "\xff"},
        {"a character cut short by a letter",
         "\xe2\x82"
         "a"},
        {"a sequence cut short by a control byte", "\x1b[1\x04"},
    };
    for (const auto& key : keys) {
        EXPECT_TRUE(is_one_key(key.bytes)) << key.name;
    }
}

TEST(KeyWantsMoreBytes, LeavesTheEndOfEscapeAloneAndOfACutCharacterToTime) {
    // Escape alone sends what an escape sequence begins with, and a character
    // cut short by the terminal leaves nothing to stop at: the key wait stops
    // waiting for their rest after a short time instead.
    const unsigned char escape[] = {0x1b};
    const unsigned char cut_character[] = {0xe2, 0x82};
    EXPECT_TRUE(key_wants_more_bytes(escape, 1));
    EXPECT_TRUE(key_wants_more_bytes(cut_character, 2));
}

TEST(KeyWantsMoreBytes, EndsAnEndlessSequenceAtTheCapacity) {
    // Given an escape sequence that never sends its final byte
    std::string endless = "\x1b[";
    endless.resize(KEY_CAPACITY + 8, '1');
    const auto* key = reinterpret_cast<const unsigned char*>(endless.data());

    // Then the key wait reads no more than its capacity of it
    EXPECT_TRUE(key_wants_more_bytes(key, KEY_CAPACITY - 1));
    EXPECT_FALSE(key_wants_more_bytes(key, KEY_CAPACITY));
}

}  // namespace
