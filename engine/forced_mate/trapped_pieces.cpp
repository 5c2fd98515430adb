#include "engine/forced_mate/trapped_pieces.h"

#include "engine/forced_mate/board_services.h"
#include "engine/predicates/position_services.h"

namespace {

constexpr int KnightSteps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};

bool IsEdgeLine(int x) { return x == 0 || x == 7; }

}  // namespace

bool IsBarredWalkFree(TChessboard& p, int file, int rank, int df, int dr)
{
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (IsSquareBarredForWhitePiece(p, f, r)) {
            if (code)
                return false;
            continue;
        }
        return !IsWhitePiece(code) || CanWhitePieceGetFree(p, f, r);
    }
    return false;
}

bool IsWhiteKnightTrapped(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (const auto& step : KnightSteps) {
        const int x = f + step[0], y = r + step[1];
        if (IsOnBoard(x, y) && !IsSquareBarredForWhitePiece(p, x, y))
            return false;
    }
    return true;
}

bool IsWhiteQueenTrapped(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int nf = f + df, nr = r + dr;
            if ((!df && !dr) || !IsOnBoard(nf, nr))
                continue;
            // 1-2. A barred neighbour: occupied closes, empty leads on.
            if (IsSquareBarredForWhitePiece(p, nf, nr)) {
                if (!p.m_Squares[MakeSquare(nf, nr)] && IsBarredWalkFree(p, nf, nr, df, dr))
                    return false;
                continue;
            }
            // 3. An unbarred neighbour: free inside, closed in a corner, and
            // on one edge line free when the path bouncing off it is.
            const bool edgeFile = IsEdgeLine(nf), edgeRank = IsEdgeLine(nr);
            if (!edgeFile && !edgeRank)
                return false;
            if (edgeFile && edgeRank)
                continue;
            const int rf = edgeFile ? f : f + 2 * df, rr = edgeRank ? r : r + 2 * dr;
            if (IsOnBoard(rf, rr) && !IsSquareBarredForWhitePiece(p, rf, rr))
                return false;
        }
    return true;
}
