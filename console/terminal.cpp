#include "console/terminal.hpp"

#include <iostream>

#ifdef _WIN32
#include <io.h>

#include <cstdlib>
#else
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
