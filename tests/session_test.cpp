#include "console/session.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ai/choose.hpp"
#include "ai/cube.hpp"
#include "ai/outcome_network.hpp"
#include "console/record_reader.hpp"
#include "tests/game_script.hpp"
#include "tests/named_cases.hpp"

namespace {

using game_script::legal_word;

// What a key press leaves in a captured transcript.
constexpr const char* KEY = "[key]";

const std::string ABANDONED = "backgammon: the input ended, so the game was abandoned\n";
const std::string DOUBLE_REMINDER = "type r (or Enter alone) to roll, d to double\n";
const std::string TAKE_REMINDER = "type take or pass (t or p): passing loses the game\n";
const std::string ANOTHER_REMINDER =
    "type n (or Enter alone) for another game, q to end the session\n";

// One reply the player gave, and to which question.
struct GivenReply {
    Reply asked;
    std::string reply;
};

// The player of a scripted session: moves with the first legal word, and
// answers the cube's and the session's questions by its policy, giving first
// the refused replies of `refused` (one at each question until they are used up).
struct SessionPlayer {
    std::stringstream in;
    std::ostringstream out;
    std::ostringstream err;
    int double_every = 0;  // doubles at every n-th chance to (0: never)
    float double_at = 2.0f;
    bool strong = false;  // moves as the reference evaluator would, not with the first legal word
                          // // doubles, too, whenever its chance of winning is at least this
    std::vector<std::string> take_answers{"t"};   // answers to the computer's doubles, cycled
    int money_games = 1;                          // money: games to play before "q"
    std::vector<std::string> refused;             // replies the game must refuse, given first
    std::vector<std::string> refused_after_game;  // the same, at the question after a game
    bool lines = false;                           // whether the console reads lines (a terminal)

    int answers_left = -1;  // answers the player gives before its input ends (-1: all)
    bool standard = false;  // moves typed in standard notation

    std::vector<GivenReply> replies;  // every reply given, in order
    int double_chances = 0;
    int doubles_answered = 0;
    int games_ended = 0;
};

void note_key(void* context) {
    static_cast<SessionPlayer*>(context)->out << KEY;
}

// Whether the player's input has ended: it gave all the answers it had.
bool input_ends(SessionPlayer& player) {
    if (player.answers_left == 0) return true;
    if (player.answers_left > 0) --player.answers_left;
    return false;
}

void answer_move(void* context, const Board& board, int die1, int die2, int obliged) {
    SessionPlayer& player = *static_cast<SessionPlayer*>(context);
    if (input_ends(player)) return;
    unsigned pick = 0;
    if (player.strong) {
        // The reference evaluator's choice, which draws no random number.
        std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
        const int count = generate_moves(board, die1, die2, SIDE_O, list);
        const MoveValue* chosen = choose_move(board, count, list, nullptr, 0);
        pick = static_cast<unsigned>((chosen - list.data()) / move_list_stride(list));
    }
    player.in << (player.standard
                      ? game_script::legal_standard_line(board, die1, die2, obliged, pick)
                      : legal_word(board, die1, die2, obliged, pick))
              << '\n';
}

void answer_reply(void* context, const Board& board, Reply asked) {
    SessionPlayer& player = *static_cast<SessionPlayer*>(context);
    if (input_ends(player)) return;
    std::string reply;
    std::vector<std::string>& refused =
        asked == Reply::ANOTHER_GAME ? player.refused_after_game : player.refused;
    if (!refused.empty()) {
        reply = refused.front();
        refused.erase(refused.begin());
    } else if (asked == Reply::ROLL_OR_DOUBLE) {
        ++player.double_chances;
        const bool doubles =
            (player.double_every > 0 && player.double_chances % player.double_every == 0) ||
            roller_outcomes(built_in_outcome_weights(), board, SIDE_O, 0).p[OUTCOME_WIN] >=
                player.double_at;
        reply = doubles ? "d" : (player.lines ? "" : "r");
    } else if (asked == Reply::TAKE_OR_PASS) {
        reply = player.take_answers[player.doubles_answered++ % player.take_answers.size()];
    } else {
        ++player.games_ended;
        reply = player.games_ended < player.money_games ? "n" : "q";
    }
    player.replies.push_back({asked, reply});
    player.in << reply << '\n';
}

GameConsole console_for(SessionPlayer& player) {
    GameConsole console{player.in, player.out, player.err, note_key, nullptr, answer_move, &player};
    console.before_reply = answer_reply;
    console.lines = player.lines;
    return console;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The computer's doubles that the player passed.
std::size_t count_of_passes(const SessionPlayer& player) {
    std::size_t count = 0;
    for (const GivenReply& given : player.replies) {
        if (given.asked == Reply::TAKE_OR_PASS && (given.reply == "p" || given.reply == "pass"))
            ++count;
    }
    return count;
}

// ---- Reading a session's transcript back ----

// What a session's transcript showed, counted.
struct SessionCoverage {
    int games = 0;
    int player_doubles_taken = 0;
    int player_doubles_passed = 0;
    int computer_doubles_taken = 0;
    int computer_doubles_passed = 0;
    int crawford_games = 0;
    int post_crawford_prompts = 0;
    int refusals = 0;
    int matches_won = 0;
};

// The events of a transcript that the cube and the score show, in order.
const std::regex EVENT(
    "plays first\n"
    "|cube (\\d+) (in the middle|owned by [OX]); (money|match to (\\d+)), O (\\d+) X (\\d+)"
    "(, Crawford game|, post-Crawford)?\n"
    "|O to roll, cube (\\d+) (in the middle|is yours): Enter or r rolls, d doubles: "
    "|O doubles to (\\d+)\n"
    "|X (takes|passes)\n"
    "|X doubles to (\\d+)\n"
    "|X doubles to \\d+: take or pass \\(t or p\\): "
    "|type r \\(or Enter alone\\) to roll, d to double\n"
    "|type take or pass \\(t or p\\): passing loses the game\n"
    "|([OX]) wins (a gammon: |a backgammon: )?(\\d+) points?\n"
    "|score: O (\\d+) X (\\d+) in a match to (\\d+); O needs \\d+ points?, X needs \\d+ points?\n"
    "|score: O (\\d+) X (\\d+) \\(money\\)\n"
    "|the next game is the Crawford game: nobody may double in it\n"
    "|([OX]) wins the match to (\\d+), (\\d+) to (\\d+)\n");

// Follows the cube and the score through `text`, the transcript of a session
// of `player` (a match to `match_length`, or money with 0), and checks that
// every line about them is what the rules make of the actions before it:
// who may double and when, each double's value, the cube after a take, the
// points of each game, the score, the Crawford game and the match's end.
void check_session(const std::string& text, int match_length, const SessionPlayer& player,
                   SessionCoverage& seen) {
    int value = 1;
    char owner = 'M';       // 'M' the middle, 'O' or 'X'
    int score[2] = {0, 0};  // O, X
    // In a match to 1 point the first game is the Crawford game.
    bool crawford = match_length == 1;
    bool crawford_played = crawford;
    bool doubled_by_o = false;  // a double of the player waits for its answer
    int pending_take = 0;       // the value of the computer's double, until answered
    bool game_over = false;
    int games = 0;
    std::size_t reply = 0;
    const auto next_reply = [&](Reply asked) -> std::string {
        while (reply < player.replies.size() && player.replies[reply].asked != asked)
            ++reply;
        EXPECT_LT(reply, player.replies.size());
        return reply < player.replies.size() ? player.replies[reply++].reply : "";
    };
    const auto needs_one = [&] {
        return match_length > 0 && (match_length - score[0] == 1 || match_length - score[1] == 1);
    };
    for (std::sregex_iterator it(text.begin(), text.end(), EVENT), end; it != end; ++it) {
        const std::smatch& m = *it;
        const std::string event = m.str();
        SCOPED_TRACE("event '" + event + "' at offset " + std::to_string(m.position()));
        if (event == "plays first\n") {
            ASSERT_TRUE(game_over || games == 0) << "a game began before the last one ended";
            ++games;
            ++seen.games;
            seen.crawford_games += crawford ? 1 : 0;
            game_over = false;
        } else if (event.starts_with("cube ")) {
            EXPECT_EQ(std::stoi(m[1]), value);
            EXPECT_EQ(m.str(2), owner == 'M' ? "in the middle" : std::string("owned by ") + owner);
            EXPECT_EQ(m[4].matched ? std::stoi(m[4]) : 0, match_length);
            EXPECT_EQ(std::stoi(m[5]), score[0]);
            EXPECT_EQ(std::stoi(m[6]), score[1]);
            const std::string mark = m.str(7);
            {
                EXPECT_EQ(mark == ", Crawford game", crawford);
                EXPECT_EQ(mark == ", post-Crawford", !crawford && needs_one());
            }
        } else if (event.starts_with("O to roll")) {
            ASSERT_FALSE(crawford) << "a cube prompt in the Crawford game";
            ASSERT_NE(owner, 'X') << "the player was offered a cube it does not own";
            EXPECT_EQ(std::stoi(m[8]), value);
            EXPECT_EQ(m.str(9), owner == 'M' ? "in the middle" : "is yours");
            if (needs_one()) ++seen.post_crawford_prompts;
            const std::string given = next_reply(Reply::ROLL_OR_DOUBLE);
            doubled_by_o = given == "d";
        } else if (event.starts_with("O doubles to ")) {
            ASSERT_TRUE(doubled_by_o);
            EXPECT_EQ(std::stoi(m[10]), 2 * value);
        } else if (event == "X takes\n" || event == "X passes\n") {
            ASSERT_TRUE(doubled_by_o);
            doubled_by_o = false;
            if (event == "X takes\n") {
                value *= 2;
                owner = 'X';
                ++seen.player_doubles_taken;
            } else {
                ++seen.player_doubles_passed;
            }
        } else if (event.starts_with("X doubles to ") && event.ends_with("\n")) {
            ASSERT_FALSE(crawford) << "a double in the Crawford game";
            ASSERT_NE(owner, 'O') << "the computer doubled a cube it does not own";
            EXPECT_EQ(std::stoi(m[12]), 2 * value);
            pending_take = 2 * value;
        } else if (event.starts_with("X doubles to ")) {
            ASSERT_NE(pending_take, 0);
            const std::string given = next_reply(Reply::TAKE_OR_PASS);
            if (given == "t" || given == "take") {
                value = pending_take;
                owner = 'O';
                pending_take = 0;
                ++seen.computer_doubles_taken;
            } else if (given == "p" || given == "pass") {
                pending_take = 0;
                ++seen.computer_doubles_passed;
            }
        } else if (event.starts_with("type ")) {
            ++seen.refusals;
            if (event.starts_with("type take")) {
                ASSERT_NE(pending_take, 0) << "a refusal after the double was answered";
            }
        } else if (m[13].matched) {
            const int winner = m.str(13) == "O" ? 0 : 1;
            const std::string kind = m.str(14);
            const int times = kind.empty() ? 1 : kind == "a gammon: " ? 2 : 3;
            EXPECT_EQ(std::stoi(m[15]), value * times);
            score[winner] += std::stoi(m[15]);
            game_over = true;
            // The next game's opening position shows the cube in the middle.
            value = 1;
            owner = 'M';
            crawford = match_length > 0 && !crawford_played && needs_one();
            crawford_played = crawford_played || crawford;
        } else if (m[16].matched) {
            EXPECT_EQ(std::stoi(m[16]), score[0]);
            EXPECT_EQ(std::stoi(m[17]), score[1]);
            EXPECT_EQ(std::stoi(m[18]), match_length);
            // The Crawford line follows exactly when the next game is the Crawford game.
            const std::string rest = text.substr(m.position() + m.length(), 20);
            EXPECT_EQ(rest.starts_with("the next game"), crawford);
        } else if (m[19].matched) {
            EXPECT_EQ(std::stoi(m[19]), score[0]);
            EXPECT_EQ(std::stoi(m[20]), score[1]);
        } else if (m[21].matched) {
            const int winner = m.str(21) == "O" ? 0 : 1;
            EXPECT_GE(score[winner], match_length);
            EXPECT_LT(score[1 - winner], match_length);
            EXPECT_EQ(std::stoi(m[23]), score[winner]);
            EXPECT_EQ(std::stoi(m[24]), score[1 - winner]);
            ++seen.matches_won;
        }
    }
    EXPECT_TRUE(game_over) << "the transcript ends inside a game";
}

// ---- Matches ----

TEST(PlaySession, PlaysScriptedMatchesWithEveryCubeActionAndTheCrawfordGame) {
    // Given matches from several seeds, a player who doubles at every fourth
    // chance and whenever well ahead, and takes or passes the computer's doubles in turn
    SessionCoverage seen;
    for (const std::int64_t seed : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        for (const int length : {3, 5}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", match to " + std::to_string(length));
            SessionPlayer player;
            // One kind of match the player doubles early and often, the other only when far ahead.
            player.double_every = length == 3 ? 3 : 0;
            player.double_at = length == 3 ? 2.0f : 0.85f;
            player.strong = true;
            player.take_answers = {"t", "p", "take", "pass"};

            // When the match is played, with its record
            std::ostringstream record;
            const int status =
                play_session(console_for(player),
                             GameOptions{.seed = seed, .record = &record, .match_length = length});

            // Then it ends with the match won, every cube line and score line as the actions make
            // them
            ASSERT_EQ(status, EXIT_GAME_OVER) << player.err.str();
            EXPECT_EQ(player.err.str(), "");
            const std::string text = player.out.str();
            ASSERT_NO_FATAL_FAILURE(check_session(text, length, player, seen));
            EXPECT_TRUE(text.ends_with(std::string(KEY))) << "the end awaits a key";
            // And the record holds the match, its games and every cube action
            const std::string written = record.str();
            const std::size_t games = count_of(text, "plays first\n");
            const std::size_t x_doubles =
                count_of(text, "X doubles to ") - count_of(text, ": take or pass (t or p): ");
            const std::size_t o_passes = count_of_passes(player);
            EXPECT_TRUE(written.starts_with(" " + std::to_string(length) + " point match\n\n"));
            EXPECT_EQ(count_of(written, " Game "), games);
            EXPECT_EQ(count_of(written, " Wins "), games);
            EXPECT_EQ(count_of(written, " Doubles => "),
                      count_of(text, "O doubles to ") + x_doubles);
            EXPECT_EQ(count_of(written, " Takes"),
                      count_of(text, "X takes\n") + x_doubles - o_passes);
            EXPECT_EQ(count_of(written, " Drops"), count_of(text, "X passes\n") + o_passes);
        }
    }
    // Then the matches went through every cube action and the Crawford game
    EXPECT_EQ(seen.matches_won, 20);
    EXPECT_GT(seen.player_doubles_taken, 0);
    EXPECT_GT(seen.player_doubles_passed, 0);
    EXPECT_GT(seen.computer_doubles_taken, 0);
    EXPECT_GT(seen.computer_doubles_passed, 0);
    EXPECT_GT(seen.crawford_games, 0);
    EXPECT_GT(seen.post_crawford_prompts, 0);
}

TEST(PlaySession, MatchToOnePointIsOneGameWithoutTheCube) {
    // Given a match to 1 point: its one game is the Crawford game
    SessionPlayer player;
    player.double_every = 1;

    // When it is played
    ASSERT_EQ(play_session(console_for(player), GameOptions{.seed = 3, .match_length = 1}),
              EXIT_GAME_OVER);

    // Then nobody was asked about the cube, and one game won the match
    SessionCoverage seen;
    ASSERT_NO_FATAL_FAILURE(check_session(player.out.str(), 1, player, seen));
    EXPECT_EQ(seen.games, 1);
    EXPECT_EQ(seen.crawford_games, 1);
    EXPECT_TRUE(player.replies.empty());
    EXPECT_EQ(seen.matches_won, 1);
}

TEST(PlaySession, CoachJudgesEveryCubeActionOfThePlayer) {
    // Given a coached match whose player doubles at every second chance and
    // takes every double
    SessionPlayer player;
    player.double_every = 2;

    // When it is played
    ASSERT_EQ(
        play_session(console_for(player), GameOptions{.seed = 6, .coach = true, .match_length = 3}),
        EXIT_GAME_OVER);

    // Then each answer about the cube got one line of the coach, in the same order
    const std::string text = player.out.str();
    std::vector<std::string> judged;
    const std::regex judgment(
        "coach: (doubling|rolling without doubling|taking|passing) was "
        "(right|wrong and gave away \\d\\.\\d{3} of the cube) \\(your "
        "equities: no double [-+]\\d\\.\\d{3}, double/take "
        "[-+]\\d\\.\\d{3}, double/pass [-+]\\d\\.\\d{3}\\)\n");
    for (std::sregex_iterator it(text.begin(), text.end(), judgment), end; it != end; ++it)
        judged.push_back((*it)[1]);
    std::vector<std::string> expected;
    for (const GivenReply& given : player.replies) {
        if (given.asked == Reply::ROLL_OR_DOUBLE)
            expected.push_back(given.reply == "d" ? "doubling" : "rolling without doubling");
        if (given.asked == Reply::TAKE_OR_PASS) expected.push_back("taking");
    }
    EXPECT_EQ(judged, expected);
    EXPECT_GT(expected.size(), 2u);
    // And each game's summary counts them
    EXPECT_NE(text.find("coach: your cube actions: "), std::string::npos);
}

TEST(PlaySession, InStandardNotationTheCubeLineFollowsEachPicture) {
    // Given a match in standard notation
    SessionPlayer player;
    player.standard = true;
    player.double_every = 3;

    // When it is played
    ASSERT_EQ(
        play_session(console_for(player),
                     GameOptions{.seed = 9, .notation = MoveNotation::STANDARD, .match_length = 3}),
        EXIT_GAME_OVER)
        << player.err.str();

    // Then every picture of the board is followed by the cube's line, and the cube and the score
    // go as the actions make them
    const std::string text = player.out.str();
    const std::regex picture_end(
        "\\+12-11-10--9--8--7-\\+---\\+-6--5--4--3--2--1-\\+[^\\n]*\\n\\n");
    int pictures = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), picture_end), end; it != end; ++it) {
        ++pictures;
        EXPECT_EQ(text.compare(it->position() + it->length(), 5, "cube "), 0)
            << text.substr(it->position(), 200);
    }
    EXPECT_GT(pictures, 10);
    SessionCoverage seen;
    ASSERT_NO_FATAL_FAILURE(check_session(text, 3, player, seen));
}

// ---- Refused replies ----

struct RefusalCase {
    const char* name;
    bool lines;                        // a terminal, where Enter alone is a reply
    std::vector<std::string> refused;  // replies given first, each refused
    int double_every;
    std::string reminder;  // what answers each of them
};

class RefusedReply : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedReply, GetsTheReminderAndTheSameQuestionAgain) {
    // Given a player whose first replies are not answers
    const RefusalCase& c = GetParam();
    SessionPlayer player;
    player.lines = c.lines;
    player.refused = c.refused;
    player.double_every = c.double_every;

    // When a match is played
    ASSERT_EQ(play_session(console_for(player), GameOptions{.seed = 2, .match_length = 3}),
              EXIT_GAME_OVER)
        << player.err.str();

    // Then each refused reply got the reminder and the question again, and the
    // match went on as the later answers say
    const std::string text = player.out.str();
    std::size_t reminders = 0;
    for (std::size_t at = text.find(c.reminder); at != std::string::npos;
         at = text.find(c.reminder, at + 1))
        ++reminders;
    EXPECT_EQ(reminders, c.refused.size());
    SessionCoverage seen;
    ASSERT_NO_FATAL_FAILURE(check_session(text, 3, player, seen));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedReply,
                         testing::Values(RefusalCase{"WordsThatAreNeitherRollNorDouble",
                                                     false,
                                                     {"x", "take", "dd", std::string(150, 'r')},
                                                     0,
                                                     DOUBLE_REMINDER},
                                         RefusalCase{"OnATerminalBlanksAndOtherWords",
                                                     true,
                                                     {"  x  ", "rr", "p"},
                                                     0,
                                                     DOUBLE_REMINDER}),
                         case_name);

TEST(PlaySession, TakeOrPassNeedsAnExplicitAnswerEvenOnATerminal) {
    // Given a player on a terminal who doubles at once and answers the
    // computer's doubles first with Enter alone, a key and other words
    for (const std::int64_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SessionPlayer player;
        player.lines = true;
        player.take_answers = {"", "y", "ok", "t"};

        // When a match is played
        ASSERT_EQ(play_session(console_for(player), GameOptions{.seed = seed, .match_length = 5}),
                  EXIT_GAME_OVER);

        // Then every answer but take re-asked, and each double was taken in the end
        SessionCoverage seen;
        ASSERT_NO_FATAL_FAILURE(check_session(player.out.str(), 5, player, seen));
        EXPECT_EQ(seen.computer_doubles_passed, 0);
        EXPECT_EQ(seen.refusals, 3 * seen.computer_doubles_taken);
    }
}

// ---- Money ----

TEST(PlaySession, MoneySessionPlaysUntilThePlayerEndsIt) {
    for (const bool jacoby : {false, true}) {
        SCOPED_TRACE(jacoby ? "Jacoby" : "no Jacoby");
        // Given a money session where the player asks for three games, its
        // first reply to the question refused
        SessionPlayer player;
        player.money_games = 3;
        player.double_every = 3;

        // When it is played
        const int status = play_session(console_for(player),
                                        GameOptions{.seed = 11, .money = true, .jacoby = jacoby});

        // Then three games were played, each followed by the score and the
        // question, and the last line sums up the session
        ASSERT_EQ(status, EXIT_GAME_OVER) << player.err.str();
        SessionCoverage seen;
        const std::string text = player.out.str();
        ASSERT_NO_FATAL_FAILURE(check_session(text, 0, player, seen));
        EXPECT_EQ(seen.games, 3);
        const std::size_t last_score = text.rfind("score: O ");
        ASSERT_NE(last_score, std::string::npos);
        const std::string score =
            text.substr(last_score + 7, text.find(" (money)", last_score) - last_score - 7);
        EXPECT_TRUE(text.ends_with("q ends the session: session over: " + score + "\n")) << score;
    }
}

TEST(PlaySession, AnotherGameNeedsNOrEnterOrQ) {
    // Given a money session where the player first answers the question after
    // the game with words that are neither
    SessionPlayer player;
    player.money_games = 2;
    player.lines = true;
    player.refused_after_game = {"yes", "quit now"};

    // When it is played
    ASSERT_EQ(play_session(console_for(player), GameOptions{.seed = 4, .money = true}),
              EXIT_GAME_OVER);

    // Then both were refused with the reminder, and two games were played
    const std::string text = player.out.str();
    EXPECT_NE(text.find("q ends the session: " + ANOTHER_REMINDER +
                        "Enter or n plays another game, q ends the session: " + ANOTHER_REMINDER),
              std::string::npos);
    SessionCoverage seen;
    ASSERT_NO_FATAL_FAILURE(check_session(text, 0, player, seen));
    EXPECT_EQ(seen.games, 2);
}

// ---- Going on from a record ----

// A player whose every answer follows from the position alone, so that a
// session resumed from its record goes on as the uninterrupted one did: it
// moves as the reference evaluator would, doubles whenever its chance of
// winning is at least 0.7, and takes or passes by `take_answers` (one answer).
void make_stateless(SessionPlayer& player, const std::string& take_answer) {
    player.strong = true;
    player.double_at = 0.7f;
    player.take_answers = {take_answer};
    player.money_games = 1000;
}

struct ResumeCase {
    const char* name;
    int match_length;  // 0: money
    std::int64_t seed;
    const char* take_answer;
};

class ResumedSession : public testing::TestWithParam<ResumeCase> {};

TEST_P(ResumedSession, GoesOnAsIfItHadNeverStopped) {
    const ResumeCase& c = GetParam();
    const GameOptions options{
        .seed = c.seed, .match_length = c.match_length, .money = c.match_length == 0};
    // Given a whole session with its record, played by a player whose answers
    // follow from the position
    SessionPlayer whole;
    make_stateless(whole, c.take_answer);
    whole.money_games = 3;
    std::ostringstream whole_record;
    GameOptions recorded = options;
    recorded.record = &whole_record;
    ASSERT_EQ(play_session(console_for(whole), recorded), EXIT_GAME_OVER) << whole.err.str();
    const int answers = static_cast<int>(whole.replies.size()) +
                        static_cast<int>(count_of(whole.out.str(), " moves: "));
    ASSERT_GT(answers, 20);
    EXPECT_EQ(whole.err.str(), "");

    // Cut at every answer in turn: moves, rolls or doubles, takes or passes.
    int cuts = 0, pending_doubles = 0;
    for (int cut = 1; cut < answers; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " answers");
        // When the same session stops after `cut` answers, its input ended...
        SessionPlayer first;
        make_stateless(first, c.take_answer);
        first.money_games = 3;
        first.answers_left = cut;
        std::ostringstream cut_record;
        GameOptions first_options = options;
        first_options.record = &cut_record;
        const int status = play_session(console_for(first), first_options);
        // (An input that ends where a money session asks for another game ends the session.)
        if (status == EXIT_GAME_OVER && c.match_length == 0) continue;
        ASSERT_EQ(status, EXIT_INPUT_ENDED);
        ++cuts;

        // ...and goes on from its record with the same seed
        std::istringstream in(cut_record.str());
        MatchRecord read;
        std::string problem;
        ASSERT_TRUE(read_match_record(in, "cut.txt", read, problem)) << problem;
        ASSERT_TRUE(check_resumable(read, options, "cut.txt", problem)) << problem;
        if (!read.games.empty() && !read.games.back().actions.empty() &&
            read.games.back().actions.back().kind == RecordActionKind::DOUBLE)
            ++pending_doubles;
        SessionPlayer second;
        make_stateless(second, c.take_answer);
        second.money_games = 3 - static_cast<int>(read.games.size()) +
                             (read.games.empty() || !read.games.back().finished ? 1 : 0);
        std::ostringstream resumed_record;
        GameOptions second_options = options;
        second_options.record = &resumed_record;
        second_options.match_length = 0;
        second_options.money = false;
        ASSERT_EQ(play_session(console_for(second), second_options, &read), EXIT_GAME_OVER)
            << second.err.str();

        // Then the record is the uninterrupted session's, and so is all it showed after the resume
        EXPECT_EQ(second.err.str(), "");
        EXPECT_EQ(resumed_record.str(), whole_record.str());
        const std::string text = second.out.str();
        const std::size_t goes_on = text.find(" goes on, ");
        const std::size_t rest = goes_on == std::string::npos
                                     ? text.find(std::string(KEY)) + std::string(KEY).size()
                                     : text.find('\n', goes_on) + 1;
        EXPECT_TRUE(whole.out.str().ends_with(text.substr(rest))) << "after the resume:\n"
                                                                  << text.substr(rest, 400);
    }
    EXPECT_GT(cuts, 2);
    // And some cuts came where the computer's double awaited the player's answer
    EXPECT_GT(pending_doubles, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumedSession,
                         testing::Values(ResumeCase{"MatchToFive", 5, 21, "t"},
                                         ResumeCase{"MatchToThreePassing", 3, 8, "p"},
                                         ResumeCase{"Money", 0, 13, "t"}),
                         case_name);

TEST(ResumedSession, IsRefusedWhenTheSeedDealsOtherDice) {
    // Given the record of a match cut short
    SessionPlayer first;
    make_stateless(first, "t");
    first.answers_left = 12;
    std::ostringstream record;
    ASSERT_EQ(play_session(console_for(first),
                           GameOptions{.seed = 5, .record = &record, .match_length = 3}),
              EXIT_INPUT_ENDED);
    std::istringstream in(record.str());
    MatchRecord read;
    std::string problem;
    ASSERT_TRUE(read_match_record(in, "m.txt", read, problem)) << problem;

    // When it is to go on with another seed, with --jacoby, or once the match is over
    const bool other_seed = check_resumable(read, GameOptions{.seed = 6}, "m.txt", problem);

    // Then it is refused, in one line that says why
    EXPECT_FALSE(other_seed);
    EXPECT_TRUE(problem.starts_with("the dice in m.txt are not those of seed 6: game 1"))
        << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    EXPECT_TRUE(check_resumable(read, GameOptions{.seed = 5}, "m.txt", problem)) << problem;
    EXPECT_TRUE(check_resumable(read, GameOptions{}, "m.txt", problem)) << problem;
    GameOptions jacoby;
    jacoby.jacoby = true;
    EXPECT_FALSE(check_resumable(read, jacoby, "m.txt", problem));
    EXPECT_EQ(problem, "option '--jacoby' is for money sessions, and m.txt holds a match to 3");
    read.games.back().finished = true;
    read.games.back().winner = SIDE_X;
    read.games.back().points = 3;
    EXPECT_FALSE(check_resumable(read, GameOptions{}, "m.txt", problem));
    EXPECT_EQ(problem, "the match in m.txt is over");
}

// ---- The real program ----

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Runs the program with `arguments` (a shell's words) and `input` on its
// standard input; returns its exit status, and its standard error in `err`.
// The files are the running test's own, so that tests may run side by side.
int run_program(const std::string& arguments, const std::string& input, std::string& err) {
    const std::string dir =
        testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
    write_file(dir + "session_input.txt", input);
    const std::string command = std::string(BACKGAMMON_EXECUTABLE) + " " + arguments + " < " + dir +
                                "session_input.txt > " + dir + "session_output.txt 2> " + dir +
                                "session_errors.txt";
    const int status = std::system(command.c_str());
    err = file_text(dir + "session_errors.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RealSessionProgram, ResumesAMatchInItsOwnRecordFile) {
    // Given the words of a whole match, played here, and its record
    SessionPlayer whole;
    make_stateless(whole, "t");
    std::ostringstream whole_record;
    ASSERT_EQ(play_session(console_for(whole),
                           GameOptions{.seed = 21, .record = &whole_record, .match_length = 5}),
              EXIT_GAME_OVER);
    const std::string words = whole.in.str();
    const std::size_t half = words.find('\n', words.size() / 2) + 1;
    const std::string file = testing::TempDir() + "ResumesAMatchInItsOwnRecordFile.txt";
    std::string err;

    // When the program plays the first half of them into a record and its input ends...
    EXPECT_EQ(run_program("--match 5 --seed 21 --record " + file, words.substr(0, half), err),
              EXIT_INPUT_ENDED);
    EXPECT_EQ(err, ABANDONED);
    // ...and goes on from that record with the same seed and the rest
    EXPECT_EQ(run_program("--resume " + file + " --seed 21", words.substr(half), err),
              EXIT_GAME_OVER);

    // Then the file holds the record of the whole match
    EXPECT_EQ(err, "");
    EXPECT_EQ(file_text(file), whole_record.str());
}

TEST(RealSessionProgram, RefusesARecordItCannotGoOnWithAndLeavesItAsItWas) {
    // Given the record of a match cut short, and a file that is no record
    SessionPlayer first;
    make_stateless(first, "t");
    first.answers_left = 15;
    std::ostringstream record;
    ASSERT_EQ(play_session(console_for(first),
                           GameOptions{.seed = 5, .record = &record, .match_length = 3}),
              EXIT_INPUT_ENDED);
    const std::string test_name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string dir = testing::TempDir() + test_name + "_";
    write_file(dir + "cut.txt", record.str());
    write_file(dir + "garbage.txt", " 3 point match\n\n Game 1\n nonsense\n");

    for (const std::string& arguments :
         {"--resume " + dir + "cut.txt --seed 6", "--resume " + dir + "garbage.txt",
          "--resume " + dir + "missing.txt", "--resume " + dir + "cut.txt --jacoby"}) {
        SCOPED_TRACE(arguments);
        // When the program is to go on with it
        std::string err;
        const int status = run_program(arguments, "", err);

        // Then it refuses in one line with the command line's status, and the files are as they
        // were
        EXPECT_EQ(status, EXIT_BAD_COMMAND_LINE);
        EXPECT_TRUE(err.starts_with("backgammon: ")) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(file_text(dir + "session_output.txt"), "");
        EXPECT_EQ(file_text(dir + "cut.txt"), record.str());
    }
}

// ---- The input ending ----

TEST(PlaySession, InputEndingAtACubeQuestionAbandonsTheGame) {
    // Given a match whose player's input ends at the first question about the cube
    SessionPlayer player;
    GameConsole console = console_for(player);
    console.before_reply = nullptr;

    // When it is played
    const int status = play_session(console, GameOptions{.seed = 2, .match_length = 3});

    // Then the game is abandoned as when a move is asked for
    EXPECT_EQ(status, EXIT_INPUT_ENDED);
    EXPECT_EQ(player.err.str(), ABANDONED);
    EXPECT_TRUE(player.out.str().ends_with("Enter or r rolls, d doubles: ") ||
                player.out.str().ends_with("take or pass (t or p): "));
}

}  // namespace
