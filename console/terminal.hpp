// The platform services of the console: everything that differs between a
// POSIX terminal and the Windows console lives behind these few calls.
#pragma once

#include <ostream>

// Empties the console and puts the cursor at its top left, when `out` is the
// program's standard output and that is a terminal. Writes nothing otherwise,
// so that redirected or captured output holds exactly the program's texts.
void clear_screen(std::ostream& out);
