#include "engine/forced_mate/pass_probes.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/forced_mate/material_gains.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/black_node_patterns.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_move_makers.h"

namespace {

constexpr uint16_t MATE_IN_TWO_PLIES = 3;

bool WhiteMatesInOne(TChessboard& after)
{
    return after.m_nMoves >= 1 && HasWhiteMateInOne(after);
}

// After a Black move: the piece that moved is lost at once.
bool LosesPieceAtOnce(TChessboard& after)
{
    return IsLastMovedPieceHanging(after) || CheckLoneBlackQueenOnLastMoveDiagonal(after);
}

// After a Black move that loses material: White has a legal reply that
// puts nothing of its own at risk and leaves the black king no free square
// or the moved piece (taken, or still standing) no safe move.
bool WhiteCanPressLoss(TChessboard& after)
{
    if (after.m_nMoves < 1)
        return false;
    const int moved = after.m_LastMove.m_nTo;
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(after, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(after);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) != MOVE_MADE)
            continue;
        if (EstimateWhiteMaterialAtRisk(*next, false) != 0)
            continue;
        if (CountBlackKingFreeSquares(*next) == 0 || !IsBlackPiece(next->m_Squares[moved]) ||
            !HasBlackPieceSafeMove(*next, moved))
            return true;
    }
    return false;
}

// The position Black moves in: a White pass first when White is to move.
TChessboard& BlackToMoveAfterPass(TChessboard& position)
{
    return position.IsWhiteToMove() ? PassOnNextPly(position) : position;
}

// Black to move after White passed while in check.
bool PassedOutOfCheck(const TChessboard& p)
{
    return p.m_LastMove.m_nFrom == p.m_LastMove.m_nTo && p.m_pParent && p.m_pParent->m_nWhiteKingChecker >= 0;
}

// After a pass out of check: the checker counts at once (it may take the
// king); another piece counts with a legal move (a pawn: a legal capture).
bool CountsAfterCheckPass(TChessboard& p, int square, bool pawnCapturesOnly)
{
    if (square == p.m_pParent->m_nWhiteKingChecker)
        return true;
    TMove moves[MAX_MOVES];
    int n = GetBlackPieceMoves(p, square, moves, MAX_MOVES);
    if (pawnCapturesOnly && PieceKind(p.m_Squares[square]) == KIND_PAWN) {
        int kept = 0;
        for (int i = 0; i < n; ++i)
            if (SquareFile(moves[i].m_nFrom) != SquareFile(moves[i].m_nTo))
                moves[kept++] = moves[i];
        n = kept;
    }
    return FilterLegalBlackMoves(p, moves, n) > 0;
}

}  // namespace

TChessboard& MakeBlackPass(TChessboard& p)
{
    TChessboard* passed = CopyToNextPly(p);
    const int king = p.BlackKingSquare();
    TMove pass = MakeMove(king, king);
    MakeBlackMove(*passed, &pass, 0);
    return *passed;
}

bool ProbeMateInOneFromCopy(TChessboard& p)
{
    if (p.m_nBlackKingChecker >= 0 || p.m_nMoves < 2)
        return false;
    TChessboard& passed = MakeBlackPass(p);
    return HasWhiteMateInOne(passed);
}

bool ProbeMateFromCopy(TChessboard& p)
{
    if (p.m_nBlackKingChecker >= 0 || p.m_nMoves < 2)
        return false;
    TChessboard& passed = MakeBlackPass(p);
    if (HasWhiteMateInOne(passed))
        return true;
    if (passed.m_nMoves <= 1)
        return false;
    if (passed.m_nMoves <= MATE_IN_TWO_PLIES)
        return HasWhiteMateInTwoWithRegister(passed);
    // Two White moves only, however many plies remain; the copy's parent is
    // the position before the pass, so the line's history stays right.
    TChessboard* limited = CopyToNextPly(passed);
    limited->m_pParent = &p;
    limited->m_nMoves = MATE_IN_TWO_PLIES;
    return HasWhiteMateInTwoWithRegister(*limited);
}

bool CanBlackMoveAfterWhitePass(TChessboard& position)
{
    TChessboard& p = BlackToMoveAfterPass(position);
    const bool outOfCheck = PassedOutOfCheck(p);
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]))
            continue;
        const bool counts = outOfCheck ? CountsAfterCheckPass(p, s, false)
                                       : AnyBlackPieceMoveCounts(p, s, false, [](const TMove&, TChessboard& after) {
                                             return !LosesPieceAtOnce(after) && !WhiteMatesInOne(after);
                                         });
        if (counts)
            return true;
    }
    return false;
}

int CountMobileBlackPiecesAfterWhitePass(TChessboard& position)
{
    TChessboard& p = BlackToMoveAfterPass(position);
    const bool outOfCheck = PassedOutOfCheck(p);
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]))
            continue;
        const bool pawn = PieceKind(p.m_Squares[s]) == KIND_PAWN;
        if (outOfCheck) {
            count += CountsAfterCheckPass(p, s, true);
            continue;
        }
        count += AnyBlackPieceMoveCounts(p, s, pawn, [&p](const TMove& move, TChessboard& after) {
            if (WhiteMatesInOne(after))
                return false;
            if ((LosesPieceAtOnce(after) || IsLastMovedBlackPieceEnPrise(after)) && WhiteCanPressLoss(after))
                return false;
            return PawnRuleLetsCount(p, move, after);
        });
    }
    return count;
}
