// For now the program shows the opening position.
#include "console/display.hpp"
#include "rules/board.hpp"

int main() {
    draw_board(opening_position(), true);
    return 0;
}
