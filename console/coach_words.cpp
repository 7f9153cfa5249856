#include "console/coach_words.hpp"

namespace {

// "no checker", "1 checker", "2 checkers": a count of things in words.
void write_count(std::ostream& out, int count, const char* one, const char* many) {
    if (count == 0) {
        out << "no " << one;
    } else {
        out << count << ' ' << (count == 1 ? one : many);
    }
}

// " (the best hits 1)", " (the best hits none)": the best move's measure.
void write_best(std::ostream& out, const char* verb, int best) {
    out << " (the best " << verb << ' ';
    if (best == 0) {
        out << "none";
    } else {
        out << best;
    }
    out << ')';
}

// The point of a PointMade or PointBroken fact as the object of its verb:
// "your 5 point", "your bar point", "an anchor on 20" (a made anchor) or
// "your anchor on 20" (a broken one).
void write_point(std::ostream& out, const MoveFact& fact, PointNamer name) {
    switch (fact.point_kind) {
        case PointKind::BarPoint:
            out << "your bar point";
            return;
        case PointKind::Anchor:
            out << (fact.kind == FactKind::PointMade ? "an anchor on " : "your anchor on ")
                << name(fact.point, fact.side);
            return;
        case PointKind::Home:
        case PointKind::Other:
            out << "your " << name(fact.point, fact.side) << " point";
            return;
    }
}

}  // namespace

int game_point_number(int point, Side) {
    return point;
}

int standard_point_number(int point, Side side) {
    return own_point_number(point, side);
}

void write_move_fact(std::ostream& out, const MoveFact& fact, PointNamer name) {
    switch (fact.kind) {
        case FactKind::Shots:
            out << "yours leaves ";
            write_count(out, fact.played, "shot", "shots");
            write_best(out, "leaves", fact.best);
            return;
        case FactKind::PointMade:
        case FactKind::PointBroken:
            // Told of the move that makes or breaks the point; the other does not.
            out << (fact.played != 0 ? "yours " : "the best ")
                << (fact.kind == FactKind::PointMade ? "makes " : "breaks ");
            write_point(out, fact, name);
            return;
        case FactKind::Hits:
            out << "yours hits ";
            write_count(out, fact.played, "checker", "checkers");
            write_best(out, "hits", fact.best);
            return;
        case FactKind::BorneOff:
            out << "yours bears off ";
            write_count(out, fact.played, "checker", "checkers");
            write_best(out, "bears off", fact.best);
            return;
        case FactKind::Pips:
            out << "yours leaves you " << fact.played << " pips to " << fact.played_opponent
                << " (the best leaves " << fact.best << " to " << fact.best_opponent << ')';
            return;
    }
}

void write_move_facts(std::ostream& out, const MoveFact* facts, int count, PointNamer name) {
    for (int k = 0; k < count; ++k) {
        if (k > 0) out << "; ";
        write_move_fact(out, facts[k], name);
    }
}
