#include "engine/predicates/target_board_counts.h"

#include <cstdlib>

namespace {

int Shortfall(int target, int position) { return target > position ? target - position : 0; }

}  // namespace

bool CanBlackPawnReachCaptureSquare(const TChessboard& board, int file, int rank, int square)
{
    if (square >= 64)
        return false;
    const int pf = SquareFile(square), pr = SquareRank(square);
    if (std::abs(pf - file) != 1 || pr < rank + 1)
        return false;
    for (int r = pr - 1; r >= rank + 1; --r)
        if (board.m_Squares[MakeSquare(pf, r)])
            return false;
    return true;
}

int CountWhiteMaterialShortOfTarget(const TChessboard& p, const TChessboard& t, const TSmallByteSet& allowed,
                                    TSmallByteSet& out)
{
    const int missing = Shortfall(t.m_nWhiteKnights, p.m_nWhiteKnights) + Shortfall(t.m_nWhiteBishops, p.m_nWhiteBishops) +
                        Shortfall(t.m_nWhiteRooks, p.m_nWhiteRooks) + Shortfall(t.m_nWhiteQueens, p.m_nWhiteQueens);
    if (missing > 0)
        return missing;
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r) {
            const int s = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[s];
            if (!IsWhitePiece(code) || t.m_Squares[s] == code)
                continue;
            bool excused = false;
            if (code == WP) {
                if (allowed.m_nCount) {
                    for (int i = 0; i < allowed.m_nCount && !excused; ++i)
                        excused = CanBlackPawnReachCaptureSquare(t, f, r, allowed.m_Members[i]);
                } else {
                    for (int b = 0; b < 64 && !excused; ++b)
                        excused = p.m_Squares[b] == BP && CanBlackPawnReachCaptureSquare(t, f, r, b);
                }
            }
            if (!excused)
                out.Add(static_cast<uint8_t>(s));
        }
    return 0;
}

int CountBlackMaterialShortOfTarget(const TChessboard& p, const TChessboard& t, const TSmallByteSet& allowed,
                                    TSmallByteSet& out)
{
    const int missing = Shortfall(t.m_nBlackKnights, p.m_nBlackKnights) + Shortfall(t.m_nBlackBishops, p.m_nBlackBishops) +
                        Shortfall(t.m_nBlackRooks, p.m_nBlackRooks) + Shortfall(t.m_nBlackQueens, p.m_nBlackQueens);
    if (missing > 0)
        return missing;
    TSmallByteSet unused = allowed;
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r) {
            const int s = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[s];
            if (!IsBlackPiece(code) || t.m_Squares[s] == code)
                continue;
            bool excused = false;
            if (code == BP) {
                for (int i = 0; i < unused.m_nCount && !excused; ++i) {
                    const uint8_t a = unused.m_Members[i];
                    if (a < 64 && p.m_Squares[a] == BP)
                        continue;
                    if (CanBlackPawnReachCaptureSquare(t, f, r, a)) {
                        excused = true;
                        for (int j = i + 1; j < unused.m_nCount; ++j)
                            unused.m_Members[j - 1] = unused.m_Members[j];
                        --unused.m_nCount;
                    }
                }
            }
            if (!excused)
                out.Add(static_cast<uint8_t>(s));
        }
    return 0;
}
