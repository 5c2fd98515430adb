#include "engine/black/white_checks_after_defence.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/sea_snake_squares.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/predicates/white_move_safety.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// Appends the move when it checks.
void AddIfChecking(TChessboard& p, int from, int to, int promotion, TMove* out, int& n, bool* checked)
{
    const TMove move = MakeMove(from, to, promotion);
    *checked = DoesWhiteMoveGiveCheck(p, move);
    if (*checked)
        out[n++] = move;
}

// The capturers of target that may give check: with Black guarding target
// the king is left out.
uint8_t ListCapturers(TChessboard& p, int target, uint8_t* attackers)
{
    const int f = SquareFile(target), r = SquareRank(target);
    return IsSquareAttackedByBlack(p, f, r) ? ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, attackers)
                                            : ListDirectUnpinnedWhiteAttackers(p, f, r, attackers);
}

}  // namespace

bool DoesWhiteKingStepUncoverCheck(const TChessboard& p, int target)
{
    return DoesWhiteMoveUncoverCheck(p, p.WhiteKingSquare(), target);
}

bool CanWhiteKingStepUncoverCheck(TChessboard& p, int target)
{
    return IsWhiteKingNextToSafeSquare(p, target) && DoesWhiteKingStepUncoverCheck(p, target);
}

int ListWhiteCheckingMovesOnSquare(TChessboard& p, int target, TMove* out)
{
    const int checker = p.m_nWhiteKingChecker;
    if (checker == 64) {
        if (!CanWhiteKingStepUncoverCheck(p, target))
            return 0;
        out[0] = MakeMove(p.WhiteKingSquare(), target);
        return 1;
    }
    if (checker >= 0 && checker != target)
        return 0;
    uint8_t attackers[MAX_ATTACKERS];
    const int count = ListCapturers(p, target, attackers);
    int n = 0;
    bool checked;
    for (int i = 0; i < count; ++i) {
        const int from = attackers[i] & ATTACKER_SQUARE_MASK;
        if (p.m_Squares[from] == WP && SquareRank(target) == 7) {
            AddIfChecking(p, from, target, KIND_QUEEN, out, n, &checked);
            if (checked) {
                AddIfChecking(p, from, target, KIND_ROOK, out, n, &checked);
                AddIfChecking(p, from, target, KIND_BISHOP, out, n, &checked);
            }
            AddIfChecking(p, from, target, KIND_KNIGHT, out, n, &checked);
        } else {
            AddIfChecking(p, from, target, 0, out, n, &checked);
        }
    }
    return n;
}

bool CanWhiteCheckOnSquare(TChessboard& p, int target)
{
    const int checker = p.m_nWhiteKingChecker;
    if (checker == 64)
        return CanWhiteKingStepUncoverCheck(p, target);
    if (checker >= 0 && checker != target)
        return false;
    uint8_t attackers[MAX_ATTACKERS];
    const int count = ListCapturers(p, target, attackers);
    for (int i = 0; i < count; ++i) {
        const int from = attackers[i] & ATTACKER_SQUARE_MASK;
        if (p.m_Squares[from] == WP && SquareRank(target) == 7) {
            if (DoesWhiteMoveGiveCheck(p, MakeMove(from, target, KIND_QUEEN)) ||
                DoesWhiteMoveGiveCheck(p, MakeMove(from, target, KIND_KNIGHT)))
                return true;
        } else if (DoesWhiteMoveGiveCheck(p, MakeMove(from, target))) {
            return true;
        }
    }
    return false;
}

bool CanWhiteSafelyCheckOnSquare(TChessboard& p, int file, int rank)
{
    const int target = MakeSquare(file, rank);
    // 1. The king's uncovering step: the king itself cannot be taken.
    if (CanWhiteKingStepUncoverCheck(p, target))
        return true;
    const int checker = p.m_nWhiteKingChecker;
    if (checker >= 0 && checker != target)
        return false;
    // 2. The distinct pieces that check on target.
    TMove moves[4 * MAX_ATTACKERS];
    const int n = ListWhiteCheckingMovesOnSquare(p, target, moves);
    TSmallByteSet froms;
    froms.Clear();
    for (int i = 0; i < n; ++i)
        froms.Add(moves[i].m_nFrom);
    // 3. A check is hard to parry when it is a discovered one or when no
    // Black piece but the king can take on target; the king alone cannot
    // take when a second checker or another White guard stands by.
    for (int i = 0; i < froms.m_nCount; ++i) {
        const int from = froms.m_Members[i];
        bool hard = DoesWhiteMoveUncoverCheck(p, from, target);
        if (!hard) {
            const uint8_t piece = p.m_Squares[from];
            p.m_Squares[from] = 0;
            uint8_t defender;
            hard = !FindUnpinnedBlackAttackerExceptKing(p, file, rank, &defender);
            p.m_Squares[from] = piece;
        }
        if (!hard)
            continue;
        uint8_t guards[MAX_ATTACKERS];
        if (froms.m_nCount >= 2 || KingDistance(p.BlackKingSquare(), target) != 1 ||
            ListUnpinnedWhiteAttackers(p, file, rank, guards) > 1)
            return true;
    }
    return false;
}

bool HasWhiteMateInTwoByCheckOrThreat(TChessboard& p)
{
    if (p.m_nMoves == 1)
        return false;
    // 1. The candidates: the evasions in check, else every piece's moves.
    TMove moves[MAX_MOVES];
    int n = 0;
    if (p.m_nWhiteKingChecker >= 0) {
        n = GenerateWhiteEvasions(p, moves, MAX_MOVES);
    } else {
        for (int s = 0; s < 64 && n < MAX_MOVES; ++s)
            if (IsWhitePiece(p.m_Squares[s]))
                n += GetWhitePieceMoves(p, s, moves + n, MAX_MOVES - n);
    }
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) == MOVE_REFUSED)
            continue;
        // 2. A check: every answer must allow a mate in one.
        if (next->m_nBlackKingChecker >= 0) {
            TMove replies[MAX_MOVES];
            const int m = GenerateBlackEvasions(*next, replies, MAX_MOVES);
            bool mates = true;
            for (int j = 0; j < m && mates; ++j) {
                TChessboard* after = CopyToNextPly(*next);
                TMove reply = replies[j];
                const uint8_t result = MakeBlackMove(*after, &reply, 0);
                if (result == MOVE_REFUSED)
                    continue;
                mates = !(result & 0x80) && HasWhiteMateInOne(*after);
            }
            if (mates)
                return true;
            continue;
        }
        // 3. A quiet move: does it threaten mate in one?
        if (HasWhiteMateInOne(PassOnNextPly(*next)))
            return true;
    }
    return false;
}
