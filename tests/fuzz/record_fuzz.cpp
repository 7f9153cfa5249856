// Fuzz target: the record reader on a file of any bytes. Properties: it
// never crashes nor hangs; a refusal is one line "record.txt:LINE: why" with
// the number of a line of the file (or the one after its last line); an
// accepted record written again by write_match_record reads back to the same
// MatchRecord, and writing that gives the same text again.
//
// Input: the bytes of the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/record_reader.hpp"

namespace {

[[noreturn]] void fail(const char* what, const std::string& input, const std::string& detail) {
    std::fprintf(stderr, "property broken: %s\n%s\ninput:\n%s\n", what, detail.c_str(),
                 input.c_str());
    std::abort();
}

std::string written(const MatchRecord& record) {
    std::ostringstream out;
    GameRecord writer;
    if (!write_match_record(writer, out, record)) std::abort();
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    MatchRecord record;
    std::string error;
    if (!read_match_record(in, "record.txt", record, error)) {
        const std::string prefix = "record.txt:";
        if (error.compare(0, prefix.size(), prefix) != 0 || error.find('\n') != std::string::npos)
            fail("a refusal that is not one line naming the file", input, error);
        const long line = std::strtol(error.c_str() + prefix.size(), nullptr, 10);
        long lines = 1;
        for (const char c : input)
            lines += c == '\n' ? 1 : 0;
        if (line < 1 || line > lines + 1) fail("a refusal at a line the file lacks", input, error);
        if (!record.games.empty()) fail("a refused record that keeps its games", input, error);
        return 0;
    }
    const std::string text = written(record);
    std::istringstream again(text);
    MatchRecord reread;
    if (!read_match_record(again, "again.txt", reread, error))
        fail("the record written again is refused", input, error + "\nwritten:\n" + text);
    if (!(reread == record)) fail("the record written again reads differently", input, text);
    if (written(reread) != text) fail("the record written twice differs", input, text);
    return 0;
}
