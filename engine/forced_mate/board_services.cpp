#include "engine/forced_mate/board_services.h"

#include "board/attacks.h"
#include "engine/runtime/search_data.h"

namespace {

inline bool Blocked(const TChessboard& p, int f, int r)
{
    return !IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]);
}

// A black pawn diagonally above the square can take on it.
bool CanBlackPawnTakeOn(const TChessboard& p, int file, int rank)
{
    if (rank > 5)
        return false;
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (f >= 0 && f <= 7 && (p.m_Squares[MakeSquare(f, rank + 1)] & 0xDF) == BP)
            return true;
    }
    return false;
}

// A white pawn that can neither advance nor capture.
bool IsBlockedWhitePawn(const TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    if (p.m_Squares[s] != WP || rank >= 7 || p.m_Squares[s + 8] == 0)
        return false;
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (f >= 0 && f <= 7 && IsBlackPiece(p.m_Squares[MakeSquare(f, rank + 1)]))
            return false;
    }
    return true;
}

}  // namespace

bool CanBlackQueenMove(const TChessboard& p, int file, int rank)
{
    static constexpr int Steps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : Steps) {
        const int f = file + d[0], r = rank + d[1];
        if (IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
            return true;
    }
    return false;
}

bool IsBlackPieceBoxedIn(const TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[s];
    switch (PieceKind(code)) {
    case KIND_KING: return true;
    case KIND_KNIGHT: {
        const TKnightJumps& jumps = KnightJumpTable[s];
        for (int i = 0; i < jumps.m_nCount; ++i)
            if (!IsBlackPiece(p.m_Squares[s + jumps.m_Offsets[i]]))
                return false;
        return true;
    }
    case KIND_PAWN:
        if (rank == 0)
            return true;
        if (p.m_Squares[s - 8] == 0)
            return false;
        return !((file > 0 && IsWhitePiece(p.m_Squares[s - 9])) || (file < 7 && IsWhitePiece(p.m_Squares[s - 7])));
    default: break;
    }
    if (code & KIND_ROOK)
        if (!Blocked(p, file - 1, rank) || !Blocked(p, file + 1, rank) || !Blocked(p, file, rank - 1) ||
            !Blocked(p, file, rank + 1))
            return false;
    if (code & KIND_BISHOP)
        if (!Blocked(p, file - 1, rank - 1) || !Blocked(p, file - 1, rank + 1) || !Blocked(p, file + 1, rank - 1) ||
            !Blocked(p, file + 1, rank + 1))
            return false;
    return true;
}

uint8_t FindTrackedPieceSquare(const TChessboard& /*position*/, const TSeaSnakeRecord& /*record*/)
{
    // The sea-snake record is not filled by anything yet: nothing is followed.
    return NoSquare;
}

bool CanBlackPawnCaptureWhitePiece(const TChessboard& p)
{
    const int s = p.m_LastMove.m_nTo;
    if ((p.m_Squares[s] & 0xDF) != BP || SquareRank(s) == 0)
        return false;
    for (int df = -1; df <= 1; df += 2) {
        const int f = SquareFile(s) + df;
        if (f < 0 || f > 7)
            continue;
        const uint8_t code = p.m_Squares[MakeSquare(f, SquareRank(s) - 1)];
        if (IsWhitePiece(code) && PieceKind(code) >= KIND_BISHOP)
            return true;
    }
    return false;
}

bool IsSquareBarredForWhitePiece(const TChessboard& p, int file, int rank)
{
    const uint8_t code = p.m_Squares[MakeSquare(file, rank)];
    if (IsBlockedWhitePawn(p, file, rank))
        return true;
    if (IsBlackPiece(code) && PieceKind(code) >= KIND_BISHOP)
        return false;
    return CanBlackPawnTakeOn(p, file, rank);
}

bool TestSingleQueenMatePattern(const TChessboard& /*position*/, int /*variant*/)
{
    // Until the pattern is built the heuristic is never switched on, which
    // leaves the search exhaustive.
    return false;
}
