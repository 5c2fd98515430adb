#include "engine/black/pieces_won_and_lost.h"

#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/checking_moves.h"
#include "board/escapes.h"
#include "board/material_predicates.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/black/white_capture_tests.h"
#include "engine/black/white_piece_safety.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_attack_moves.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/safe_checks.h"
#include "engine/predicates/capture_gains.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_move_makers.h"

namespace {

int ValueOf(const TChessboard& p, int square) { return PieceValueTable[PieceKind(p.m_Squares[square])]; }

// Index of the entry of highest (or, with cheapest, lowest) value among
// the entries not flagged with mask; -1 for none. The first of equal value.
int PickByValue(const TChessboard& p, const uint8_t* list, int count, uint8_t mask, bool cheapest)
{
    int best = -1;
    for (int i = 0; i < count; ++i) {
        if (list[i] & mask)
            continue;
        const int v = ValueOf(p, list[i] & ATTACKER_SQUARE_MASK);
        if (best < 0 || (cheapest ? v < ValueOf(p, list[best] & ATTACKER_SQUARE_MASK)
                                  : v > ValueOf(p, list[best] & ATTACKER_SQUARE_MASK)))
            best = i;
    }
    return best;
}

// After Black's answer to White's check: the answer saves the piece on
// target, given what the check took (c) and the answer took (b).
bool DoesAnswerSavePiece(TChessboard& after, int target, int c, int b, int v)
{
    const int balance = c - b;
    if (balance < 0 && -balance >= v / 2)
        return true;
    const int f = SquareFile(target), r = SquareRank(target);
    if (balance < -1)
        return !CanWhiteWinPieceOn(after, f, r);
    uint8_t attackers[MAX_ATTACKERS];
    uint8_t count = ListWhiteAttackersOfSquare(after, f, r, attackers);
    if (after.m_nHeuristics & SH_SWEEPINGWHITEROOK)
        KeepWhiteRookEntries(after, attackers, &count);
    const uint8_t cheapest = LeastValuablePiece(after, count, attackers);
    if (cheapest >= 64)
        return true;
    if (ValueOf(after, cheapest) < ValueOf(after, target))
        return false;
    uint8_t defender;
    bool defended;
    if (count == 1) {
        const uint8_t piece = after.m_Squares[cheapest];
        after.m_Squares[cheapest] = 0;
        defended = FindUnpinnedBlackAttackerExceptKing(after, f, r, &defender);
        after.m_Squares[cheapest] = piece;
    } else {
        defended = FindUnpinnedBlackAttackerExceptKing(after, f, r, &defender);
    }
    return defended || (count == 1 && KingDistance(after.BlackKingSquare(), target) <= 1);
}

// A checking move of White elsewhere than on square: every answer of Black
// leaves the piece on square to White.
bool DoesCheckWinPiece(TChessboard& p, TChessboard& next, int square, int c, int v)
{
    // The king cannot simply walk away while White could not take anyway.
    const int king = p.BlackKingSquare();
    if (!CanWhiteTakeOnSquareWithPieceRemoved(next, SquareFile(square), SquareRank(square), king) &&
        HasBlackKingFlightSquare(next))
        return false;
    TMove answers[MAX_MOVES];
    const int m = GenerateBlackEvasions(next, answers, MAX_MOVES);
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(next);
        TMove answer = answers[j];
        const int b = ValueOf(next, answer.m_nTo);
        const uint8_t result = MakeBlackMove(*after, &answer, 0);
        if (result == MOVE_REFUSED)
            continue;
        if (result & 0x80)
            return false;
        const int target = answer.m_nFrom == square ? answer.m_nTo : square;
        if (DoesAnswerSavePiece(*after, target, c, b, v))
            return false;
    }
    return true;
}

// A Black move from e to d: with the mover lifted no White piece but the
// king takes on d, and the king cannot either.
bool IsBlackMoveSafe(TChessboard& p, int e, int d)
{
    const int f = SquareFile(d), r = SquareRank(d);
    TScopedLift lift(p, e);
    uint8_t attacker;
    if (FindUnpinnedWhiteAttackerExceptKing(p, f, r, &attacker))
        return false;
    return KingDistance(p.WhiteKingSquare(), d) != 1 || IsSquareAttackedByBlack(p, f, r);
}

}  // namespace

bool IsLastMovedPieceEnPrise(TChessboard& p)
{
    const int a = p.m_LastMove.m_nTo;
    const uint8_t moved = p.m_Squares[a];
    if (moved == BK || !IsBlackPiece(moved))
        return false;
    const int value = PieceValueTable[PieceKind(moved)];
    if (p.m_pParent && p.m_pParent->m_Squares[a] && PieceValueTable[PieceKind(p.m_pParent->m_Squares[a])] >= value)
        return false;
    const int f = SquareFile(a), r = SquareRank(a);
    uint8_t attackers[MAX_ATTACKERS];
    const int w = ListDirectUnpinnedWhiteAttackers(p, f, r, attackers);
    if (w == 0)
        return false;
    for (int i = 0; i < w; ++i)
        if (ValueOf(p, attackers[i] & ATTACKER_SQUARE_MASK) < value)
            return true;
    if (w == 1 && KingDistance(p.BlackKingSquare(), a) == 1)
        return false;
    uint8_t defenders[MAX_ATTACKERS];
    const bool kingAlone = w == 1 && attackers[0] == p.WhiteKingSquare();
    const int d = kingAlone ? ListBlackAttackersExceptKing(p, f, r, defenders)
                            : ListUnpinnedBlackAttackersExceptKing(p, f, r, defenders);
    if (d == 0)
        return true;
    if (d < w) {
        const int attacker = PickByValue(p, attackers, w, 0, false);
        const int defender = PickByValue(p, defenders, d, ATTACKER_PINNED, true);
        if (defender < 0)
            return true;
        return ValueOf(p, defenders[defender] & ATTACKER_SQUARE_MASK) >= ValueOf(p, attackers[attacker] & ATTACKER_SQUARE_MASK);
    }
    return false;
}

bool CanWhiteWinPieceOnSquare(TChessboard& p, int square)
{
    const int v = ValueOf(p, square);
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        const int c = ValueOf(p, move.m_nTo);
        if (MakeWhiteMove(*next, &move) == MOVE_REFUSED || next->m_nBlackKingChecker < 0)
            continue;
        if (move.m_nTo == square) {
            // Taken with check: kept unless Black takes back.
            if (IsMovedWhitePieceSafe(*next, square))
                return true;
            continue;
        }
        if (DoesCheckWinPiece(p, *next, square, c, v))
            return true;
    }
    return false;
}

bool HasWhitePieceSafeCheckingMove(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhitePieceCheckingMoves(p, square, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) == MOVE_REFUSED || next->m_nBlackKingChecker < 0)
            continue;
        if (IsMovedWhitePieceSafe(*next, move.m_nTo))
            return true;
    }
    return false;
}

bool IsWhitePieceHangingWithoutCounterplay(TChessboard& p, int square)
{
    if (square >= 64)
        return false;
    return CanBlackTakeWhitePieceOn(p, square) && !HasWhitePieceSafeCheckingMove(p, square) &&
           !CanWhitePieceCaptureBlackFigure(p, square);
}

bool TestBlackCounterplayAfterPieceMove(TChessboard& p, int square, int from, int to)
{
    // Every field comes back as it was, whatever the lifts touched.
    TChessboard saved;
    std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
    const uint8_t moving = p.m_Squares[from];
    if (p.m_Squares[to] != 0) {
        LowerPieceCount(p, p.m_Squares[to], to);
        p.m_Squares[to] = 0;
    }
    if (PieceKind(moving) != KIND_KING)
        LowerPieceCount(p, moving, from);
    p.m_Squares[from] = 0;
    PutPiece(p, to, moving);
    const bool result = CanBlackSafelyAttackOrRescueSquare(p, SquareFile(square), SquareRank(square));
    std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
    return result;
}

bool CanBlackSafelyAttackOrRescueSquare(TChessboard& p, int file, int rank)
{
    const int target = MakeSquare(file, rank);
    TMove moves[MAX_MOVES];
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code))
            continue;
        int n;
        if (s == target) {
            if (PieceKind(code) == KIND_PAWN)
                continue;
            n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
            n = FilterLegalBlackMoves(p, moves, n);
        } else {
            const bool pawnFree = PieceKind(code) == KIND_PAWN && IsBlackPawnFreeOfPinTest(p, s);
            if (!pawnFree && IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)))
                continue;
            n = GenerateBlackPieceMovesAttackingSquare(p, s, target, moves);
        }
        for (int i = 0; i < n; ++i)
            if (IsBlackMoveSafe(p, moves[i].m_nFrom, moves[i].m_nTo))
                return true;
    }
    return false;
}
