// Repetitions along the line: the same board with the same side to move, a
// tempo lost or won, a long reversible stretch; irreversible moves, castling
// states and the working plies bound them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/white/line_repetition.h"
#include "candidate_probe_bench.h"
#include "probe_test_support.h"

namespace {

using probe_bench::TProbeBench;

// Plays the line of coordinate moves from the FEN; the last position.
TChessboard& PlayLine(TProbeBench& bench, const std::string& fen, const std::string& line, int plies = 11)
{
    TChessboard* p = &bench.Set(fen, plies);
    std::istringstream moves(line);
    std::string move;
    while (moves >> move)
        p = probe_test::PlayLegalText(*p, move);
    return *p;
}

}  // namespace

TEST(LineRepetition, Cases)
{
    struct TCase {
        const char* fen;
        const char* line;
        int plies;
        int sameSide, tempo;
    };
    const TCase cases[] = {
        // The same board four plies later: a repetition of the position
        // with 11 plies left.
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", "h1h2 a8b8 h2h1 b8a8", 11, 11, 0},
        // A triangle of the white king: the board comes back after five
        // plies with the other side to move.
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", "a1b1 a8b8 b1b2 b8a8 b2a1", 11, 0, 11},
        // Ten reversible plies without an equal board: a long stretch.
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", "h1h2 a8b8 h2h3 b8a8 h3h4 a8b8 h4h5 b8a8 h5h6 a8b8", 11, 0, 1},
        // A knight's shuffle keeps Black's castling right: a repetition; the
        // rook's walk away and back loses it: none.
        {"4k2r/8/8/8/8/8/8/K5n1 w - - 0 1", "a1b1 g1f3 b1a1 f3g1", 11, 11, 0},
        {"4k2r/8/8/8/8/8/8/K7 w - - 0 1", "a1b1 h8h7 b1a1 h7h8", 11, 0, 0},
        // The earlier board has more plies left than the solve works with.
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", "h1h2 a8b8 h2h1 b8a8", 21, 0, 0},
        // A pawn move just made: nothing repeats, however the boards above.
        {"k7/8/8/8/8/8/P7/K6R w - - 0 1", "h1h2 a8b8 h2h1 b8a8 a2a3", 11, 0, 0},
    };
    TProbeBench bench;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.line);
        TChessboard& p = PlayLine(bench, c.fen, c.line, c.plies);
        EXPECT_EQ(FindSameSideRepetition(p), c.sameSide);
        EXPECT_EQ(FindTempoRepetition(p), c.tempo);
    }
}
