#include "board/pins.h"

#include <cstdlib>

#include "board/attacks.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// Walks from (file, rank) towards the king at (kf, kr); true when every
// square strictly between is empty.
bool PathToKingClear(const TChessboard& p, int file, int rank, int kf, int kr)
{
    const int sf = Sign(kf - file), sr = Sign(kr - rank);
    int f = file + sf, r = rank + sr;
    while (f != kf || r != kr) {
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
        f += sf;
        r += sr;
    }
    return true;
}

// True when the squares strictly between and the first piece beyond `from`
// (away from the king) make a line to the king from a piece of `mask`.
bool LineFromBeyond(const TChessboard& p, int file, int rank, int kf, int kr, uint8_t mask, uint8_t colour)
{
    if (!PathToKingClear(p, file, rank, kf, kr))
        return false;
    const int sf = Sign(file - kf), sr = Sign(rank - kr);
    int f = file + sf, r = rank + sr;
    while (IsOnBoard(f, r)) {
        uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (code)
            return (code & mask) == mask && (code & 0xC0) == colour;
        f += sf;
        r += sr;
    }
    return false;
}

bool IsPinnedAgainstKing(const TChessboard& p, int file, int rank, int kf, int kr, int straightCount,
                         int diagonalCount, uint8_t straightMask, uint8_t diagonalMask, uint8_t colour)
{
    // Only a piece on a line of its king can be pinned; the walk towards the
    // king below needs that line.
    const int df = file - kf, dr = rank - kr;
    if ((df == 0 && dr == 0) || !(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    const bool straight = file == kf || rank == kr;
    if ((straight ? straightCount : diagonalCount) == 0)
        return false;
    return LineFromBeyond(p, file, rank, kf, kr, straight ? straightMask : diagonalMask, colour);
}

// The pin test of a move for a piece of the side whose king is at (kf, kr).
template <bool Black>
bool MoveSafeFromPin(const TChessboard& p, int from, int to)
{
    const int kf = Black ? p.m_nBlackKingFile : p.m_nWhiteKingFile;
    const int kr = Black ? p.m_nBlackKingRank : p.m_nWhiteKingRank;
    const int ff = SquareFile(from), fr = SquareRank(from);
    const int df = ff - kf, dr = fr - kr;
    // 1. Not aligned with the king.
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return true;
    // 2. On the edge, with the line from the king ending there.
    const bool fromOnEdgeFile = ff == 0 || ff == 7, fromOnEdgeRank = fr == 0 || fr == 7;
    if (fromOnEdgeFile || fromOnEdgeRank) {
        bool kingOnEdge;
        if constexpr (Black)
            kingOnEdge = (p.m_wStateFlags & STATE_EDGE_DISTANCE_MASK) == 0;
        else
            kingOnEdge = kf == 0 || kf == 7 || kr == 0 || kr == 7;
        const bool sharesEdge = kingOnEdge && ((fromOnEdgeFile && kf == ff) || (fromOnEdgeRank && kr == fr));
        if (!sharesEdge)
            return true;
    }
    // 3. The move stays on the line through king and from.
    const int tf = SquareFile(to), tr = SquareRank(to);
    if ((fr - tr) * (ff - kf) == (ff - tf) * (fr - kr))
        return true;
    // 4. No pin.
    return Black ? !IsPinnedAgainstBlackKing(p, ff, fr) : !IsPinnedAgainstWhiteKing(p, ff, fr);
}


inline bool OnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

}  // namespace

bool IsPinnedAgainstBlackKing(const TChessboard& p, int file, int rank)
{
    return IsPinnedAgainstKing(p, file, rank, p.m_nBlackKingFile, p.m_nBlackKingRank, p.m_nWhiteRooks + p.m_nWhiteQueens,
                               p.m_nWhiteBishops + p.m_nWhiteQueens, 0x48, 0x44, WHITE);
}

bool IsPinnedAgainstWhiteKing(const TChessboard& p, int file, int rank)
{
    return IsPinnedAgainstKing(p, file, rank, p.m_nWhiteKingFile, p.m_nWhiteKingRank, p.m_nBlackRooks + p.m_nBlackQueens,
                               p.m_nBlackBishops + p.m_nBlackQueens, 0x88, 0x84, BLACK);
}

bool IsWhitePiecePinned(const TChessboard& p, int file, int rank)
{
    const int kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    const uint8_t code = p.m_Squares[MakeSquare(file, rank)];
    if (file == kf || rank == kr) {
        if (file == kf && rank == kr)
            return false;
        if (IsWhiteRookOrQueen(code))
            return false;
        return LineFromBeyond(p, file, rank, kf, kr, 0x88, BLACK);
    }
    if (std::abs(file - kf) == std::abs(rank - kr)) {
        if (IsWhiteBishopOrQueen(code))
            return false;
        return LineFromBeyond(p, file, rank, kf, kr, 0x84, BLACK);
    }
    return false;
}

bool IsBlackMoveSafeFromPin(const TChessboard& p, int from, int to)
{
    return MoveSafeFromPin<true>(p, from, to);
}

bool IsWhiteMoveSafeFromPin(const TChessboard& p, int from, int to)
{
    return MoveSafeFromPin<false>(p, from, to);
}

namespace {

// An en-passant capture by the side whose king is tested: the mover's own pin,
// the diagonal through the captured pawn, and the rank both pawns leave.
template <bool Black>
bool EnPassantExposesKing(TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const int captured = MakeSquare(SquareFile(to), SquareRank(from));
    const int kf = Black ? p.m_nBlackKingFile : p.m_nWhiteKingFile;
    const int kr = Black ? p.m_nBlackKingRank : p.m_nWhiteKingRank;
    if (!(Black ? IsBlackMoveSafeFromPin(p, from, to) : IsWhiteMoveSafeFromPin(p, from, to)))
        return true;
    const int cf = SquareFile(captured), cr = SquareRank(captured);
    if (OnDiagonal(captured, MakeSquare(kf, kr))) {
        if (!PathToKingClear(p, cf, cr, kf, kr))
            return false;
        return Black ? IsRayEndWhiteBishopOrQueen(p, cf, cr, Sign(cf - kf), Sign(cr - kr))
                     : IsRayEndBlackBishopOrQueen(p, cf, cr, Sign(cf - kf), Sign(cr - kr));
    }
    if (kr != SquareRank(from))
        return false;
    const uint8_t pawn = p.m_Squares[from];
    p.m_Squares[from] = 0;
    const bool result = PathToKingClear(p, cf, cr, kf, kr) &&
                        (Black ? IsRayEndWhiteRookOrQueen(p, cf, cr, Sign(cf - kf), 0)
                               : IsRayEndBlackRookOrQueen(p, cf, cr, Sign(cf - kf), 0));
    p.m_Squares[from] = pawn;
    return result;
}

}  // namespace

bool IsWhiteMoveExposingKing(TChessboard& p, const TMove& move)
{
    return EnPassantExposesKing<false>(p, move);
}

bool IsBlackMoveExposingKing(TChessboard& p, const TMove& move)
{
    return EnPassantExposesKing<true>(p, move);
}

bool DoesMoveDiscoverCheck(TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const int captured = MakeSquare(SquareFile(to), SquareRank(from));
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int king = MakeSquare(kf, kr);
    const int cf = SquareFile(captured), cr = SquareRank(captured);
    const int ff = SquareFile(from), fr = SquareRank(from);
    if (OnDiagonal(captured, king) && LineFromBeyond(p, cf, cr, kf, kr, 0x44, WHITE))
        return true;
    if (kr == 4) {
        p.m_Squares[from] = 0;
        bool hit = LineFromBeyond(p, cf, cr, kf, kr, 0x48, WHITE);
        p.m_Squares[from] = WP;
        if (hit)
            return true;
    }
    if ((kr == fr || kf == ff) && king != from) {
        p.m_Squares[captured] = 0;
        bool hit = LineFromBeyond(p, ff, fr, kf, kr, 0x48, WHITE);
        p.m_Squares[captured] = BP;
        if (hit)
            return true;
    }
    if (OnDiagonal(from, king) && !(OnDiagonal(to, king) && Sign(SquareFile(to) - kf) == Sign(ff - kf) &&
                                     Sign(SquareRank(to) - kr) == Sign(fr - kr) &&
                                     std::abs(SquareFile(to) - kf) == std::abs(SquareRank(to) - kr)))
        return LineFromBeyond(p, ff, fr, kf, kr, 0x44, WHITE);
    return false;
}

bool DoesEnPassantExposeBlackKing(TChessboard& p, const TMove& move)
{
    // Both pawns leave: the captured one on (to file, from rank), ours on from.
    const int from = move.m_nFrom, to = move.m_nTo;
    const int captured = MakeSquare(SquareFile(to), SquareRank(from));
    const uint8_t savedFrom = p.m_Squares[from], savedCaptured = p.m_Squares[captured], savedTo = p.m_Squares[to];
    p.m_Squares[from] = 0;
    p.m_Squares[captured] = 0;
    p.m_Squares[to] = BP;
    // Test the king on the board as it stands after the capture.
    const bool attacked = IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
    p.m_Squares[from] = savedFrom;
    p.m_Squares[captured] = savedCaptured;
    p.m_Squares[to] = savedTo;
    return attacked;
}
