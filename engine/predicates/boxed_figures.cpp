#include "engine/predicates/boxed_figures.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/pins.h"
#include "engine/predicates/board_edits.h"

namespace {

// The step from (f, r) toward (tf, tr) leaves a pin line of the king on
// (kf, kr) while a pin holds the man (the lookup only where a pin can be).
bool PinForbids(const TChessboard& p, bool white, int f, int r, int tf, int tr)
{
    const int kf = white ? p.m_nWhiteKingFile : p.m_nBlackKingFile, kr = white ? p.m_nWhiteKingRank : p.m_nBlackKingRank;
    const int df = f - kf, dr = r - kr;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) || (df == 0 && dr == 0))
        return false;
    const bool edge = f == 0 || f == 7 || r == 0 || r == 7;
    if (edge && !((df == 0 && (f == 0 || f == 7)) || (dr == 0 && (r == 0 || r == 7))))
        return false;
    if ((tf - f) * dr == (tr - r) * df)
        return false;
    return white ? IsPinnedAgainstWhiteKing(p, f, r) : IsPinnedAgainstBlackKing(p, f, r);
}

}  // namespace

bool CanBlackManStepAside(TChessboard& p, int /*figureSquare*/, int s)
{
    const uint8_t code = p.m_Squares[s];
    const int f = SquareFile(s), r = SquareRank(s);
    if (code == BK)
        return HasBlackKingFlightSquare(p, f, r);
    if ((code & 0xDF) == BP) {
        if (r > 0 && !p.m_Squares[s - 8] && !PinForbids(p, false, f, r, f, r - 1))
            return true;
        for (int df : {-1, 1})
            if (IsOnBoard(f + df, r - 1) && IsWhitePiece(p.m_Squares[MakeSquare(f + df, r - 1)]) &&
                !PinForbids(p, false, f, r, f + df, r - 1))
                return true;
        return false;
    }
    if (code == BN) {
        if (PinForbids(p, false, f, r, f + 1, r + 2))
            return false;   // a knight step never keeps a line: any pin holds it
        for (int i = 0; i < KnightJumpTable[s].m_nCount; ++i)
            if (!IsBlackPiece(p.m_Squares[s + KnightJumpTable[s].m_Offsets[i]]))
                return true;
        return false;
    }
    if (!IsBlackPiece(code) || PieceKind(code) < KIND_BISHOP)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const bool straight = !df || !dr;
            if ((!df && !dr) || !(code & (straight ? KIND_ROOK : KIND_BISHOP)) || !IsOnBoard(f + df, r + dr))
                continue;
            if (!IsBlackPiece(p.m_Squares[MakeSquare(f + df, r + dr)]) && !PinForbids(p, false, f, r, f + df, r + dr))
                return true;
        }
    return false;
}

bool CanBlackFigureBeUnboxed(TChessboard& p, int s)
{
    const uint8_t code = p.m_Squares[s];
    const int f = SquareFile(s), r = SquareRank(s);
    if (code == BN) {
        for (int i = 0; i < KnightJumpTable[s].m_nCount; ++i) {
            const int t = s + KnightJumpTable[s].m_Offsets[i];
            if (IsBlackPiece(p.m_Squares[t]) && CanBlackManStepAside(p, s, t))
                return true;
        }
        return false;
    }
    if (code != BB && code != BR && code != BQ)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const bool straight = !df || !dr;
            if ((!df && !dr) || !(code & (straight ? KIND_ROOK : KIND_BISHOP)))
                continue;
            if (!IsOnBoard(f + 2 * df, r + 2 * dr))
                continue;
            const int t = MakeSquare(f + df, r + dr);
            if (IsBlackPiece(p.m_Squares[t]) && CanBlackManStepAside(p, s, t))
                return true;
        }
    return false;
}

bool IsPinnedAgainstWhiteKingWithSquareVacated(TChessboard& p, int file, int rank, int toFile, int toRank, int vacated)
{
    TScopedLift lift(p, vacated);
    return PinForbids(p, true, file, rank, toFile, toRank);
}

bool IsPinnedAgainstBlackKingWithSquareVacated(TChessboard& p, int file, int rank, int toFile, int toRank, int vacated)
{
    TScopedLift lift(p, vacated);
    return PinForbids(p, false, file, rank, toFile, toRank);
}
