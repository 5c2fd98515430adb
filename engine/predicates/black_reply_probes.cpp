#include "engine/predicates/black_reply_probes.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/small_sets.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/black_checking_moves.h"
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

int ProbeBlackMovesForLoss(TChessboard& position)
{
    TChessboard* p = &position;
    if (position.IsWhiteToMove()) {
        if (position.m_nWhiteKingChecker >= 0)
            return 1;
        p = MakeWhitePassCopy(position);
        if (!p)
            return 0;
    }
    TMove checks[BLACK_CHECKING_MOVES_CAPACITY];
    const int n = GenerateBlackCheckingMoves(*p, checks);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(*p);
        TMove move = checks[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made & 0x80) {
            ++count;
            continue;
        }
        const int checker = next->m_nWhiteKingChecker;
        if (checker < 0)
            continue;  // a discovery candidate that gave no check
        const bool doubleCheck = checker >= 64;
        const int square = doubleCheck ? checks[i].m_nTo : checker;
        const int f = SquareFile(square), r = SquareRank(square);
        uint8_t attacker;
        if (!doubleCheck && FindUnpinnedWhiteAttackerExceptKing(*next, f, r, &attacker))
            continue;
        const int distance = KingDistance(next->WhiteKingSquare(), square);
        if (distance > 1 || FindBlackAttacker(*next, f, r, &attacker))
            ++count;
    }
    return count;
}
