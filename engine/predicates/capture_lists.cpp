#include "engine/predicates/capture_lists.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"

namespace {

template <bool White>
int ListCapturesOntoSquare(const TChessboard& p, int square, TMove* moves)
{
    const uint8_t victim = p.m_Squares[square];
    if (!(White ? IsBlackPiece(victim) : IsWhitePiece(victim)) || PieceKind(victim) == KIND_KING)
        return 0;
    const int checker = White ? p.m_nWhiteKingChecker : p.m_nBlackKingChecker;
    if (checker >= 0 && checker != square)
        return 0;
    const int file = SquareFile(square), rank = SquareRank(square);
    uint8_t attackers[MAX_ATTACKERS];
    const int n = White ? ListDirectUnpinnedWhiteAttackers(p, file, rank, attackers)
                        : ListDirectUnpinnedBlackAttackers(p, file, rank, attackers);
    const int lastRank = White ? 7 : 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int from = attackers[i] & ATTACKER_SQUARE_MASK;
        const bool promotes = PieceKind(p.m_Squares[from]) == KIND_PAWN && rank == lastRank;
        moves[count++] = MakeMove(from, square, promotes ? KIND_QUEEN : 0);
    }
    return count;
}

// The first piece from the square along each of the directions (diagonals
// first, then ranks and files, as `lines` picks) is the black piece and may
// move onto the square.
bool CanBlackLinePieceCaptureOn(const TChessboard& p, int file, int rank, uint8_t code, bool diagonals, bool straight)
{
    static constexpr int Steps[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const int target = MakeSquare(file, rank);
    for (int d = diagonals ? 0 : 4; d < (straight ? 8 : 4); ++d) {
        int f = file + Steps[d][0], r = rank + Steps[d][1];
        while (IsOnBoard(f, r) && !p.m_Squares[MakeSquare(f, r)]) {
            f += Steps[d][0];
            r += Steps[d][1];
        }
        if (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == code &&
            IsBlackMoveSafeFromPin(p, MakeSquare(f, r), target))
            return true;
    }
    return false;
}

}  // namespace

int ListWhiteCapturesOntoSquare(const TChessboard& p, int square, TMove* moves)
{
    return ListCapturesOntoSquare<true>(p, square, moves);
}

int ListBlackCapturesOntoSquare(const TChessboard& p, int square, TMove* moves)
{
    return ListCapturesOntoSquare<false>(p, square, moves);
}

bool WouldWhitePawnBePassedWithoutBlackPawn(TChessboard& p, int whitePawn, int blackPawn)
{
    const uint8_t lifted = p.m_Squares[blackPawn];
    p.m_Squares[blackPawn] = 0;
    const int file = SquareFile(whitePawn);
    bool passed = true;
    for (int r = SquareRank(whitePawn) + 1; r < 8 && passed; ++r) {
        if (PieceKind(p.m_Squares[MakeSquare(file, r)]) == KIND_PAWN)
            passed = false;
        // Beside the way, up to the seventh rank.
        for (int df = -1; df <= 1 && passed && r <= 6; df += 2)
            if (IsOnBoard(file + df, r) && (p.m_Squares[MakeSquare(file + df, r)] & 0xDF) == BP)
                passed = false;
    }
    p.m_Squares[blackPawn] = lifted;
    return passed;
}

bool CanBlackPawnCaptureOn(const TChessboard& p, int file, int rank)
{
    if (rank > 5)
        return false;
    const int s = MakeSquare(file, rank);
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (f >= 0 && f <= 7 && (p.m_Squares[MakeSquare(f, rank + 1)] & 0xDF) == BP &&
            IsBlackMoveSafeFromPin(p, MakeSquare(f, rank + 1), s))
            return true;
    }
    return false;
}

bool CanBlackKnightCaptureOn(const TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    const TKnightJumps& jumps = KnightJumpTable[s];
    for (int i = 0; i < jumps.m_nCount; ++i) {
        const int from = s + jumps.m_Offsets[i];
        if (p.m_Squares[from] == BN && IsBlackMoveSafeFromPin(p, from, s))
            return true;
    }
    return false;
}

bool CanBlackBishopCaptureOn(const TChessboard& p, int file, int rank)
{
    return CanBlackLinePieceCaptureOn(p, file, rank, BB, true, false);
}

bool CanBlackRookCaptureOn(const TChessboard& p, int file, int rank)
{
    return CanBlackLinePieceCaptureOn(p, file, rank, BR, false, true);
}

bool CanBlackQueenCaptureOn(const TChessboard& p, int file, int rank)
{
    return CanBlackLinePieceCaptureOn(p, file, rank, BQ, true, true);
}
