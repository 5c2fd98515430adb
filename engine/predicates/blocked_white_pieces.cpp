#include "engine/predicates/blocked_white_pieces.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/blocked_black_figures.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/queen_pockets.h"

namespace {

// A white man on the square shuts it (the king only when kingShuts).
bool IsShutByWhiteMan(const TChessboard& p, int square, bool kingShuts)
{
    const uint8_t code = p.m_Squares[square];
    return IsWhitePiece(code) && (code != WK || kingShuts);
}

// A diagonal step onto the edge next to the black king that no other white
// piece covers would only lose the piece.
bool IsHopelessEdgeStep(const TChessboard& p, int square, int df, int dr)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    const bool towardsEdge = (file == 1 && df < 0) || (file == 6 && df > 0) || (rank == 1 && dr < 0) ||
                             (rank == 6 && dr > 0);
    const int target = MakeSquare(file + df, rank + dr);
    if (!towardsEdge || KingDistance(target, p.BlackKingSquare()) != 1)
        return false;
    TChessboard& board = const_cast<TChessboard&>(p);   // the piece is lifted and put back at once
    const uint8_t code = board.m_Squares[square];
    board.m_Squares[square] = 0;
    const bool covered = IsSquareAttackedByWhite(board, file + df, rank + dr);
    board.m_Squares[square] = code;
    return !covered;
}

bool IsWhitePieceShutIn(const TChessboard& p, int square, bool kingShuts)
{
    const uint8_t code = p.m_Squares[square];
    if (!IsWhitePiece(code))
        return false;
    return AreFirstStepsShut(square, PieceKind(code), [&](int f, int r, int df, int dr) {
        return IsShutByWhiteMan(p, MakeSquare(f, r), kingShuts) ||
               (df && dr && std::abs(df) == 1 && PieceKind(code) != KIND_KNIGHT && IsHopelessEdgeStep(p, square, df, dr));
    });
}

// A white pawn on T is shut for a knight when it cannot move: blocked in
// front and without a capture its pin allows.
bool IsWhitePawnStuck(const TChessboard& p, int t)
{
    const int file = SquareFile(t), rank = SquareRank(t);
    if (rank >= 7 || PieceKind(p.m_Squares[MakeSquare(file, rank + 1)]) != KIND_PAWN)
        return false;
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (!IsOnBoard(f, rank + 1) || !IsBlackPiece(p.m_Squares[MakeSquare(f, rank + 1)]))
            continue;
        if (IsWhiteMoveSafeFromPin(p, t, MakeSquare(f, rank + 1)))
            return false;
    }
    return true;
}

// The knight's jump onto T leads nowhere.
bool IsKnightTargetShut(const TChessboard& p, int t)
{
    const uint8_t code = p.m_Squares[t];
    const int file = SquareFile(t), rank = SquareRank(t);
    if (code == WP)
        return IsWhitePawnStuck(p, t);
    if (code == WK)
        return !HasWhiteKingSafeSquare(p);
    if (IsWhitePiece(code))
        return IsWhitePieceStuck(p, t);
    const uint8_t kind = PieceKind(code);
    if (IsBlackPiece(code) && (kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT))
        return false;
    if (!IsSquareAttackedByBlack(p, file, rank))
        return false;
    if (p.m_nBlackPawns > 0 && rank < 6)
        for (int df = -1; df <= 1; df += 2) {
            const int f = file + df;
            if (IsOnBoard(f, rank + 1) && (p.m_Squares[MakeSquare(f, rank + 1)] & 0xDF) == BP &&
                IsBlackMoveSafeFromPin(p, MakeSquare(f, rank + 1), t))
                return true;
        }
    uint8_t list[MAX_ATTACKERS];
    return ListDirectUnpinnedWhiteAttackers(p, file, rank, list) < 2;
}

}  // namespace

bool IsWhitePieceHemmedIn(const TChessboard& p, int square) { return IsWhitePieceShutIn(p, square, false); }

bool IsWhitePieceStuck(const TChessboard& p, int square) { return IsWhitePieceShutIn(p, square, true); }

bool HasWhiteKingFlightSquare(TChessboard& p)
{
    const int king = p.WhiteKingSquare();
    p.m_Squares[king] = 0;
    bool flight = false;
    for (int df = -1; df <= 1 && !flight; ++df)
        for (int dr = -1; dr <= 1 && !flight; ++dr) {
            const int f = p.m_nWhiteKingFile + df, r = p.m_nWhiteKingRank + dr;
            flight = (df || dr) && IsOnBoard(f, r) && !IsWhitePiece(p.m_Squares[MakeSquare(f, r)]) &&
                     !IsSquareAttackedByBlack(p, f, r);
        }
    p.m_Squares[king] = WK;
    return flight;
}

bool AreWhitePiecesBlockedByProtectedPawns(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || code == WQ || (code == WP && p.m_nWhiteQueens == 0))
            continue;
        // 1. A black pawn right above, below the seventh rank.
        const int file = SquareFile(s), rank = SquareRank(s);
        if (rank >= 6 || (p.m_Squares[s + 8] & 0xDF) != BP)
            return false;
        // 2. Protected by a black piece, or by a pawn that is itself held.
        uint8_t list[MAX_ATTACKERS];
        const int n = ListDirectUnpinnedBlackAttackers(p, file, rank + 1, list);
        bool protectedPawn = false;
        for (int i = 0; i < n && !protectedPawn; ++i) {
            const uint8_t by = p.m_Squares[list[i]];
            if (by == BK)
                continue;
            protectedPawn = PieceKind(by) != KIND_PAWN ||
                            IsProtectedByBlackPieceChain(p, SquareFile(list[i]), SquareRank(list[i]));
        }
        if (!protectedPawn)
            return false;
    }
    return true;
}

bool IsWhitePieceBlocked(const TChessboard& p, int square)
{
    if (IsWhitePieceHemmedIn(p, square))
        return true;
    if (p.m_Squares[square] != WN)
        return false;
    const int file = SquareFile(square), rank = SquareRank(square);
    for (int offset : {-17, -15, -10, -6, 6, 10, 15, 17}) {
        const int t = square + offset;
        if (t < 0 || t >= 64 || std::abs(SquareFile(t) - file) * std::abs(SquareRank(t) - rank) != 2)
            continue;
        if (!IsKnightTargetShut(p, t))
            return false;
    }
    return true;
}

uint8_t CountBlockedWhitePieces(const TChessboard& p)
{
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(p.m_Squares[s]) && PieceKind(p.m_Squares[s]) >= KIND_BISHOP && IsWhitePieceBlocked(p, s))
            ++count;
    return count;
}

bool IsSquareAttackedByHemmedWhitePiece(const TChessboard& p, int file, int rank)
{
    uint8_t list[MAX_ATTACKERS];
    const int n = ListWhiteAttackersOfSquare(p, file, rank, list);
    for (int i = 0; i < n; ++i) {
        if (list[i] & (ATTACKER_PINNED | ATTACKER_BATTERY))
            continue;
        const uint8_t code = p.m_Squares[list[i]];
        if (code != WK && code != WP && IsWhitePieceHemmedIn(p, list[i]))
            return true;
    }
    return false;
}
