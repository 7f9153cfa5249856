// The tools' option table: each row sets its variable from the command line,
// numbers only in their range, and anything it does not know refuses the line.
#include "tools/tool_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The variables of a small tool and the table that sets them.
struct ToolFixture {
    long games = 1000;
    int plies = 2;
    float rate = 0.5f;
    bool duplicate = false;
    std::string out = ".";
    std::vector<std::string> operands;

    bool read(std::vector<const char*> words) {
        const ToolOption rows[] = {
            {"--games", &games, 0},
            {"--plies", &plies, 0, 2},
            {"--rate", &rate, ABOVE_ZERO, 1},
            {"--duplicate", &duplicate},
            {"--out", &out},
        };
        words.insert(words.begin(), "tool");
        return read_tool_options(static_cast<int>(words.size()), words.data(), rows, operands);
    }
};

TEST(ToolOptions, SetEveryKindOfVariableAndKeepTheOperandsInOrder) {
    // Given a tool with a whole number, a small int, a real, a flag and a text
    ToolFixture tool;
    // When its command line names all of them between two operands
    ASSERT_TRUE(tool.read({"builtin", "--games", "20", "--plies", "0", "--rate", "0.25",
                           "--duplicate", "--out", "run", "reference"}));
    // Then every variable holds its value and the operands are kept in order
    EXPECT_EQ(tool.games, 20);
    EXPECT_EQ(tool.plies, 0);
    EXPECT_EQ(tool.rate, 0.25f);
    EXPECT_TRUE(tool.duplicate);
    EXPECT_EQ(tool.out, "run");
    EXPECT_EQ(tool.operands, (std::vector<std::string>{"builtin", "reference"}));
}

TEST(ToolOptions, LeaveTheDefaultsWhenNothingIsGivenAndLetALaterOptionWin) {
    ToolFixture plain;
    ASSERT_TRUE(plain.read({}));
    EXPECT_EQ(plain.games, 1000);
    EXPECT_FALSE(plain.duplicate);

    ToolFixture twice;
    ASSERT_TRUE(twice.read({"--games", "5", "--games", "+7"}));
    EXPECT_EQ(twice.games, 7);
}

TEST(ToolOptions, RefuseUnknownOptionsMissingValuesAndNumbersOutOfKindOrRange) {
    const std::vector<std::vector<const char*>> refused = {
        {"--help"},
        {"--game", "5"},
        {"--games"},
        {"--games", "-1"},
        {"--games", "5x"},
        {"--games", ""},
        {"--games", "2.5"},
        {"--games", "+-5"},
        {"--plies", "3"},
        {"--plies", "-1"},
        {"--rate", "0"},
        {"--rate", "1.5"},
        {"--rate", "nan"},
        {"--rate", "0.5s"},
        {"--out"},
        {"--duplicate=1"},
        {"--games", "99999999999999999999"},
    };
    for (const auto& words : refused) {
        ToolFixture tool;
        EXPECT_FALSE(tool.read(words)) << words[0] << ' ' << (words.size() > 1 ? words[1] : "");
    }
}

TEST(ToolOptions, ReadWholeNumbersWithASignAndNothingElse) {
    long value = 0;
    EXPECT_TRUE(read_whole_number("-42", value));
    EXPECT_EQ(value, -42);
    EXPECT_TRUE(read_whole_number("+42", value));
    EXPECT_EQ(value, 42);
    for (const char* text : {"", "+", "-", " 4", "4 ", "0x10", "1e3", "++1"})
        EXPECT_FALSE(read_whole_number(text, value)) << '"' << text << '"';
}

}  // namespace
