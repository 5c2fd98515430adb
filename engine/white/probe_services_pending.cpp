#include "engine/white/probe_services_pending.h"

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
