#include "engine/predicates/square_cover_tests.h"

#include <initializer_list>

#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/pawn_tests.h"
#include "engine/predicates/position_services.h"

uint8_t FindUnlistedWhitePawnAttacker(const TChessboard& p, int file, int rank, const TSmallByteSet& skip)
{
    if (rank == 0)
        return NoSquare;
    for (int df : {-1, 1}) {
        if (!IsOnBoard(file + df, rank - 1))
            continue;
        const int s = MakeSquare(file + df, rank - 1);
        if ((p.m_Squares[s] & 0xDF) == WP && !skip.Contains(static_cast<uint8_t>(s)))
            return static_cast<uint8_t>(s);
    }
    return NoSquare;
}

bool CanWhitePawnTakeOnSquare(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r < 2)
        return false;
    if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != square)
        return false;
    for (int df : {-1, 1}) {
        if (!IsOnBoard(f + df, r - 1))
            continue;
        const int s = MakeSquare(f + df, r - 1);
        if ((p.m_Squares[s] & 0xDF) == WP && IsWhiteMoveSafeFromPin(p, s, square))
            return true;
    }
    const TMove& last = p.m_LastMove;
    if (r == 4 && (p.m_Squares[square] & 0xDF) == BP && p.m_pParent && last.m_nTo == square &&
        last.m_nFrom == square + 16)
        for (int df : {-1, 1}) {
            if (!IsOnBoard(f + df, r))
                continue;
            const int s = MakeSquare(f + df, r);
            if ((p.m_Squares[s] & 0xDF) == WP && IsWhiteMoveSafeFromPin(p, s, square + 8))
                return true;
        }
    return false;
}

uint8_t FindUnpinnedWhiteKnightAttacker(const TChessboard& p, int file, int rank)
{
    const int target = MakeSquare(file, rank);
    for (int i = 0; i < KnightJumpTable[target].m_nCount; ++i) {
        const int s = target + KnightJumpTable[target].m_Offsets[i];
        if ((p.m_Squares[s] & 0xDF) == WN && !IsPinnedAgainstWhiteKing(p, SquareFile(s), SquareRank(s)))
            return static_cast<uint8_t>(s);
    }
    return NoSquare;
}

bool IsSquareCoveredByBlackPawnOrBishop(const TChessboard& p, int file, int rank)
{
    const int target = MakeSquare(file, rank);
    bool covered = false;
    if (p.m_nBlackPawns > 0 && rank < 6)
        for (int df : {-1, 1}) {
            if (covered || !IsOnBoard(file + df, rank + 1))
                continue;
            const int s = MakeSquare(file + df, rank + 1);
            covered = (p.m_Squares[s] & 0xDF) == BP && IsBlackMoveSafeFromPin(p, s, target);
        }
    if (!covered)
        for (int df : {-1, 1}) {
            if (covered || !IsOnBoard(file + df, rank - 1))
                continue;
            covered = (p.m_Squares[MakeSquare(file + df, rank - 1)] & 0xDF) == BB;
        }
    return covered && !CanWhitePawnCaptureOn(p, file, rank) && !CanWhiteBishopCaptureOn(p, file, rank) &&
           FindUnpinnedWhiteKnightAttacker(p, file, rank) == NoSquare;
}

bool HasBlackFigureFirstStep(const TChessboard& p, int square)
{
    const uint8_t code = p.m_Squares[square];
    auto open = [&](int f, int r) {
        return IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]);
    };
    const int f = SquareFile(square), r = SquareRank(square);
    if (PieceKind(code) == KIND_KNIGHT) {
        for (int i = 0; i < KnightJumpTable[square].m_nCount; ++i) {
            const int t = square + KnightJumpTable[square].m_Offsets[i];
            if (!IsBlackPiece(p.m_Squares[t]))
                return true;
        }
        return false;
    }
    if (code & KIND_BISHOP)
        for (int df : {-1, 1})
            for (int dr : {-1, 1})
                if (open(f + df, r + dr))
                    return true;
    if (code & KIND_ROOK)
        if (open(f - 1, r) || open(f + 1, r) || open(f, r - 1) || open(f, r + 1))
            return true;
    return false;
}
