#include "engine/predicates/black_node_mobility.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"
#include "engine/search/mate_probes.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// On the board, no black man on it, and White does not attack it.
bool IsFreeForBlackKing(const TChessboard& p, int f, int r)
{
    return IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhiteEx(p, f, r);
}

}  // namespace

uint8_t CountFreeSquaresAtDistanceTwoFromBlackKing(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    p.m_Squares[king] = 0;
    int n = 0;
    for (int df = -2; df <= 2; ++df)
        n += IsFreeForBlackKing(p, kf + df, kr + 2) + IsFreeForBlackKing(p, kf + df, kr - 2);
    for (int dr = -1; dr <= 1; ++dr)
        n += IsFreeForBlackKing(p, kf + 2, kr + dr) + IsFreeForBlackKing(p, kf - 2, kr + dr);
    p.m_Squares[king] = BK;
    return static_cast<uint8_t>(n);
}

uint8_t CountBlackKingFreeSquaresUpToTwo(const TChessboard& p)
{
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && IsFreeForBlackKing(p, p.m_nBlackKingFile + df, p.m_nBlackKingRank + dr) && ++n == 2)
                return 2;
    return static_cast<uint8_t>(n);
}

uint8_t HasMovableBlackPiece(TChessboard& position)
{
    TChessboard& p = position.IsWhiteToMove() ? MakeWhitePass(position) : position;
    const TChessboard* parent = p.m_pParent;
    // After a pass, a piece that was checking the white king could take it.
    const int exempt =
        p.m_LastMove.IsPass() && parent && parent->m_nWhiteKingChecker >= 0 ? parent->m_nWhiteKingChecker : -1;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_PAWN)
            continue;
        if (s == exempt)
            return 1;
        TMove moves[MAX_MOVES];
        const int n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
        if (n > 0 && FilterLegalBlackMoves(p, moves, n) > 0)
            return 1;
    }
    return 0;
}

uint8_t ListWhiteKingDiagonalDiscoveryMoves(TChessboard& p, uint8_t* out)
{
    const int wf = p.m_nWhiteKingFile, wr = p.m_nWhiteKingRank;
    const int fileGap = p.m_nBlackKingFile - wf, rankGap = p.m_nBlackKingRank - wr;
    if (std::abs(fileGap) != std::abs(rankGap))
        return 0;
    const int sf = Sign(fileGap), sr = Sign(rankGap);
    for (int f = wf + sf, r = wr + sr; f != p.m_nBlackKingFile; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return 0;
    int f = wf - sf, r = wr - sr;
    while (IsOnBoard(f, r) && !p.m_Squares[MakeSquare(f, r)])
        f -= sf, r -= sr;
    if (!IsOnBoard(f, r))
        return 0;
    const uint8_t behind = p.m_Squares[MakeSquare(f, r)];
    if (!IsWhitePiece(behind) || !(behind & KIND_BISHOP))
        return 0;
    const int king = p.WhiteKingSquare();
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((!df && !dr) || (df == sf && dr == sr) || (df == -sf && dr == -sr))
                continue;
            const int tf = wf + df, tr = wr + dr;
            if (!IsOnBoard(tf, tr) || IsWhitePiece(p.m_Squares[MakeSquare(tf, tr)]))
                continue;
            p.m_Squares[king] = 0;
            const bool attacked = IsSquareAttackedByBlack(p, tf, tr);
            p.m_Squares[king] = WK;
            if (!attacked)
                out[n++] = static_cast<uint8_t>(MakeSquare(tf, tr));
        }
    return static_cast<uint8_t>(n);
}
