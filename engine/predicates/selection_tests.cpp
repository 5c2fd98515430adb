#include "engine/predicates/selection_tests.h"

#include "engine/predicates/mate_tests.h"
#include "engine/predicates/position_services.h"
#include "engine/search/probe_services.h"

namespace {

bool IsWhiteFigure(uint8_t code)
{
    return code == WQ || code == WR || code == WB || code == WN;
}

bool PawnTakesOn(const TChessboard& p, int f, int r)
{
    return CanWhitePawnCaptureOn(p, f, r);
}

bool Region(const TChessboard& p, int square, TSquareSet& seen)
{
    seen.Add(static_cast<uint8_t>(square));
    const int af = SquareFile(square), ar = SquareRank(square);
    for (int df : {-1, 1}) {
        for (int dr : {-1, 1}) {
            const int nf = af + df, nr = ar + dr;
            if (!IsOnBoard(nf, nr))
                continue;
            const int n = MakeSquare(nf, nr);
            if (IsBlackPiece(p.m_Squares[n]) || seen.Contains(static_cast<uint8_t>(n)))
                continue;
            seen.Add(static_cast<uint8_t>(n));
            const uint8_t code = p.m_Squares[n];
            if (IsWhiteFigure(code))
                return false;
            const bool taken = PawnTakesOn(p, nf, nr);
            if ((code == WK || (code & 0xDF) == WP) && taken)
                continue;
            // The ray beyond N in the same direction.
            for (int f = nf + df, r = nr + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int s = MakeSquare(f, r);
                const uint8_t c = p.m_Squares[s];
                if (IsBlackPiece(c))
                    break;
                seen.Add(static_cast<uint8_t>(s));
                if (IsWhiteFigure(c))
                    return false;
                if (c == WK || (c & 0xDF) == WP) {
                    if (!PawnTakesOn(p, f, r))
                        return false;
                    break;
                }
                if (!PawnTakesOn(p, f, r))
                    return false;
            }
            if (taken)
                continue;
            for (int yf : {-1, 1}) {
                for (int yr : {-1, 1}) {
                    const int f = nf + yf, r = nr + yr;
                    if (!IsOnBoard(f, r))
                        continue;
                    const int y = MakeSquare(f, r);
                    if (IsBlackPiece(p.m_Squares[y]) || seen.Contains(static_cast<uint8_t>(y)))
                        continue;
                    if (!Region(p, y, seen))
                        return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

bool HasWhiteMateInTwoAtSelection(TChessboard& P)
{
    // Every reply the makers accept must be mated, a checking one too.
    return HasWhiteMoveAnsweringEveryReply(P, false, nullptr,
                                           [](TChessboard& after) { return HasWhiteMateInOne(after); });
}

bool IsDiagonalRegionHeldByWhitePawns(const TChessboard& position, int square, TSquareSet* visited)
{
    TSquareSet own{};
    return Region(position, square, visited ? *visited : own);
}
