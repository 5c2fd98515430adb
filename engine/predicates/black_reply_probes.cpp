#include "engine/predicates/black_reply_probes.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/small_sets.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/move_lists.h"
#include "engine/predicates/promotion_race.h"

namespace {

bool IsHeavy(uint8_t code) { return IsBlackRookOrQueen(code); }

}  // namespace

bool AreAllBlackMovesLooseHeavyPieceMoves(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalBlackMoves(p, moves);
    for (int i = 0; i < n; ++i) {
        const int from = moves[i].m_nFrom, to = moves[i].m_nTo;
        const uint8_t piece = p.m_Squares[from];
        if (moves[i].IsPass() || !IsHeavy(piece))
            return false;
        p.m_Squares[from] = 0;
        const bool defended = IsSquareAttackedByBlackIgnoringKing(p, SquareFile(to), SquareRank(to));
        p.m_Squares[from] = piece;
        if (defended)
            return false;
        if (KingDistance(to, p.BlackKingSquare()) == 1) {
            uint8_t attackers[MAX_ATTACKERS];
            if (ListWhiteAttackersOfSquare(p, SquareFile(to), SquareRank(to), attackers) < 2)
                return false;
        }
    }
    return true;
}

bool AreAllBlackMovesLosing(TChessboard& p)
{
    int made;
    return AcceptEveryLegalBlackReply(p, made, [](const TMove& move, uint8_t piece, TChessboard& next) {
        if (move.IsPass() || piece == BK)
            return HasWhiteMateInOne(next);
        return IsHeavy(piece) && CanWhiteWinPieceOn(next, SquareFile(move.m_nTo), SquareRank(move.m_nTo));
    });
}
