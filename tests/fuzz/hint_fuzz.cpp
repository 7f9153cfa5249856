// Fuzz target: the hint tool's answer to one line of input, whatever its
// bytes. Properties: a blank line gets no answer and any other line exactly
// one line that reads back as a JSON object holding either the answer (a
// "choice") or an "error"; an answered line's "choice" is null exactly when
// "best" is empty.
//
// Input: the bytes of the line, up to the first line end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/hint.hpp"
#include "tools/json_lines.hpp"

namespace {

[[noreturn]] void fail(const char* what, const std::string& line, const std::string& answer) {
    std::fprintf(stderr, "property broken: %s\nline: %s\nanswer: %s\n", what, line.c_str(),
                 answer.c_str());
    std::abort();
}

// The hint's context with the game's network, made once for the whole run.
HintContext& context() {
    static HintContext made = [] {
        HintContext hints = make_hint_context(HINT_LISTED);
        if (hints.network == nullptr) std::abort();
        return hints;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    const std::string answer = hint_line(line, context(), 1);
    if (answer.empty()) {
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            fail("no answer to a line that is not blank", line, answer);
        return 0;
    }
    if (answer.find('\n') != std::string::npos) fail("an answer of several lines", line, answer);
    JsonValue read;
    std::string error;
    if (!parse_json(answer, read, error, JsonNumbers::REAL_TOO) || read.kind != JsonKind::OBJECT)
        fail("an answer that is not a JSON object", line, answer);
    const JsonValue* choice = read.find("choice");
    const JsonValue* best = read.find("best");
    if (choice == nullptr) {
        if (read.find("error") == nullptr || read.keys.size() != 1)
            fail("neither an answer nor one error", line, answer);
        return 0;
    }
    if (best == nullptr || best->kind != JsonKind::ARRAY)
        fail("an answer without its best Moves", line, answer);
    if ((choice->kind == JsonKind::NUL) != best->items.empty())
        fail("a choice without best Moves, or best Moves without a choice", line, answer);
    return 0;
}
