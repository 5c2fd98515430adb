#include "engine/predicates/capture_lists.h"

#include "board/attack_lists.h"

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
