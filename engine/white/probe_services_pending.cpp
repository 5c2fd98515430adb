#include "engine/white/probe_services_pending.h"

#include "board/attacks.h"
#include "engine/white/pawn_endings.h"

bool HasKnightMoveTowardsSquare(TChessboard&, int, int, int, int, int) { return true; }

bool AreBlackFiguresBlocked(TChessboard&, TSmallByteSet&) { return false; }

bool AreKnightSquaresBlockedByBlack(const TChessboard& p, int square)
{
    static const int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : Jumps) {
        const int f = SquareFile(square) + j[0], r = SquareRank(square) + j[1];
        if (!IsOnBoard(f, r))
            continue;
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING)
            return false;
    }
    return true;
}

int CountActiveWhiteRooksNearBlackKing(const TChessboard&) { return 0; }

bool IsBlackPawnConeFreeOfWhiteGuards(const TChessboard&, int, int) { return false; }

void ScanBlackPawnsWithWhiteAnswers(TChessboard&, TSmallByteSet& marked, TSmallByteSet& marks, TSmallByteSet& flagged)
{
    marked.Clear();
    marks.Clear();
    flagged.Clear();
}

bool IsSquareInConeAhead(int a, int b)
{
    const int ra = SquareRank(a), rb = SquareRank(b);
    const int d = SquareFile(a) > SquareFile(b) ? SquareFile(a) - SquareFile(b) : SquareFile(b) - SquareFile(a);
    switch (d) {
    case 0:
        return rb > ra || (rb == ra - 1 && rb >= 2) || (rb == ra - 2 && rb >= 1);
    case 1:
        return rb > ra + 2 || (ra >= 2 && rb >= ra - 1);
    case 2:
        return rb > ra + 1 || (ra >= 1 && rb >= ra) || (rb == ra - 1 && rb >= 2) || (rb == ra - 2 && rb >= 1);
    default:
        return false;
    }
}

bool CanLineBeCleared(const TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    const int df = (toFile > fromFile) - (toFile < fromFile), dr = (toRank > fromRank) - (toRank < fromRank);
    for (int f = fromFile + df, r = fromRank + dr; f != toFile || r != toRank; f += df, r += dr)
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    return true;
}

bool HasMovableBlackPiece(TChessboard&) { return true; }

namespace {

bool KnightAttacks(int from, int to)
{
    const int df = SquareFile(from) - SquareFile(to), dr = SquareRank(from) - SquareRank(to);
    return df * df + dr * dr == 5;
}

// The piece on `from` stops the pawn at its path square `j` ranks ahead.
bool StopsAt(const TChessboard& p, int from, int e, int n, int j)
{
    const int target = MakeSquare(e, n - j);
    const int tf = e, tr = n - j;
    switch (PieceKind(p.m_Squares[from])) {
    case KIND_BISHOP:
        return CanBishopReachSquareInMoves(p, from, tf, tr, j + 1);
    case KIND_ROOK:
        return CanRookReachSquareInMoves(p, from, tf, tr, j + 1);
    case KIND_QUEEN: {
        if (IsSquareAttackedByBlack(p, tf, tr))
            return false;
        if (from == target || j >= 1)
            return true;
        const int df = SquareFile(from) - tf, dr = SquareRank(from) - tr;
        const bool line = df == 0 || dr == 0 || df == dr || df == -dr;
        return line && CanLineBeCleared(p, SquareFile(from), SquareRank(from), tf, tr);
    }
    case KIND_KNIGHT: {
        if (from == target || KnightAttacks(from, target))
            return true;
        if (j < 1)
            return false;
        for (int s = 0; s < 64; ++s)
            if (KnightAttacks(from, s) && !IsWhitePiece(p.m_Squares[s]) &&
                !IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s)) && KnightAttacks(s, target))
                return true;
        return false;
    }
    default:
        return false;
    }
}

}  // namespace

bool CanWhitePieceStopBlackPawn(const TChessboard& p, int pawn)
{
    if (!p.WhitePieceCount())
        return false;
    const int e = SquareFile(pawn), n = SquareRank(pawn);
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || PieceKind(code) < KIND_BISHOP)
            continue;
        for (int j = 0; j <= n; ++j)
            if (StopsAt(p, s, e, n, j))
                return true;
    }
    return false;
}
