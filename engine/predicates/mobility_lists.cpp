#include "engine/predicates/square_pair_services.h"
#include "engine/predicates/mobility_lists.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/square_pair.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"

namespace {

enum class TBlackTest { SafeCapturingPawns, Safe, LegalCapturingPawns };

// The black piece that gave check to the white king just before White
// passed; -1 when the last move was no pass in check.
int BlackCheckerBeforeWhitePass(const TChessboard& p)
{
    if (!p.m_LastMove.IsPass() || !p.m_pParent || p.m_pParent->m_nWhiteKingChecker < 0)
        return -1;
    return p.m_pParent->m_nWhiteKingChecker;
}

bool IsCaptureOrEnPassant(const TChessboard& p, const TMove& m)
{
    return p.m_Squares[m.m_nTo] || SquareFile(m.m_nFrom) != SquareFile(m.m_nTo);
}

// The piece's moves (a pawn's captures only when asked) hold a legal one.
bool HasLegalMove(TChessboard& p, int square, bool pawnCapturesOnly)
{
    TMove moves[MAX_MOVES];
    int n = GetBlackPieceMoves(p, square, moves, MAX_MOVES);
    if (pawnCapturesOnly && PieceKind(p.m_Squares[square]) == KIND_PAWN)
        n = static_cast<int>(std::remove_if(moves, moves + n, [&](const TMove& m) { return !IsCaptureOrEnPassant(p, m); }) -
                             moves);
    return FilterLegalBlackMoves(p, moves, n) > 0;
}

int ListBlackPieces(TChessboard& p, TSmallByteSet* set, TBlackTest test)
{
    // 1. With White to move, White passes first.
    if (p.IsWhiteToMove())
        return ListBlackPieces(PassOnNextPly(p), set, test);
    // 2. Each black piece in square order.
    const int checker = BlackCheckerBeforeWhitePass(p);
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code))
            continue;
        const bool pawn = PieceKind(code) == KIND_PAWN;
        bool mobile;
        if (s == checker)
            mobile = true;
        else if (test == TBlackTest::LegalCapturingPawns)
            mobile = HasLegalMove(p, s, true);
        else if (checker >= 0)
            mobile = test == TBlackTest::Safe ? HasLegalMove(p, s, false) : HasLegalMove(p, s, true);
        else
            mobile = HasBlackPieceQuietMove(p, s, test == TBlackTest::SafeCapturingPawns && pawn);
        if (mobile) {
            ++count;
            if (set)
                set->Add(static_cast<uint8_t>(s));
        }
    }
    return count;
}

// Black passes on a copy in the next ply slot.
TChessboard& PassBlackOnNextCopy(TChessboard& p)
{
    TChessboard* next = CopyToNextPly(p);
    const int king = p.BlackKingSquare();
    next->m_LastMove = MakeMove(king, king);
    --next->m_nMoves;
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        SearchDataOf(p)->m_PlyResult[next->m_nMoves] = 0;
    next->m_nWhiteKingChecker = p.m_nWhiteKingChecker;
    return *next;
}

// The white piece that gave check to the black king just before Black
// passed; -1 otherwise.
int WhiteCheckerBeforeBlackPass(const TChessboard& p)
{
    if (!p.m_LastMove.IsPass() || !p.m_pParent || p.m_pParent->m_nBlackKingChecker < 0)
        return -1;
    return p.m_pParent->m_nBlackKingChecker;
}

bool IsBlackPawn(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

// The black pawn on `blocker` (in front of a white pawn) stays: a black pawn
// behind it guards it and may take there, a black bishop stands beside it,
// or White does not attack it.
bool IsBlockingPawnSecure(TChessboard& after, int blocker)
{
    if (blocker < 48 && after.m_nBlackPawns) {
        for (int df : {-1, 1}) {
            const int f = SquareFile(blocker) + df;
            if (f < 0 || f > 7)
                continue;
            const int guard = blocker + 8 + df;
            if (IsBlackPawn(after.m_Squares[guard]) && IsBlackMoveSafeFromPin(after, guard, blocker))
                return true;
        }
    }
    return IsBlackBishopDiagonallyNextTo(after, SquareFile(blocker), SquareRank(blocker)) ||
           !IsSquareAttackedByWhiteEx(after, SquareFile(blocker), SquareRank(blocker));
}

// A white pawn's step up to a secure black pawn with nothing to take
// beside its new square.
bool IsPawnStepIntoChain(TChessboard& after, int to)
{
    if (after.m_Squares[to] != WP || to >= 56 || !IsBlackPawn(after.m_Squares[to + 8]))
        return false;
    if (!IsBlockingPawnSecure(after, to + 8))
        return false;
    const int f = SquareFile(to);
    const bool prey = (f > 0 && IsBlackPiece(after.m_Squares[to + 7])) || (f < 7 && IsBlackPiece(after.m_Squares[to + 9]));
    return !prey;
}

// The only move of a piece frees a blocked black figure that cannot move
// now and that Black guards.
bool UnblocksFigure(TChessboard& p, const TMove& move)
{
    if (!(p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    const int to = move.m_nTo;
    bool blocked = false;
    for (const uint8_t s : p.m_BlockedSquares)
        blocked = blocked || s == to;
    return blocked && !HasBlackPieceLegalMove(p, SquareFile(to), SquareRank(to)) &&
           IsSquareAttackedByBlackIgnoringKing(p, SquareFile(to), SquareRank(to));
}

// The move keeps the black king without a new flight square and the moved
// piece safe.
bool IsSafeWhiteMove(TChessboard& after, bool hadFlight)
{
    return (hadFlight || !HasBlackKingFlightSquare(after)) && !IsLastMovedWhitePieceEnPrise(after);
}

void AddSquare(TSquareSet* set, int square)
{
    if (set)
        set->Add(static_cast<uint8_t>(square));
}

// The White lists with Black to move: after a Black pass; none while the
// black king is in check, since no pass can be played there.
template <class F>
int AfterBlackPass(TChessboard& p, F&& list)
{
    if (p.m_nBlackKingChecker >= 0)
        return 0;
    return list(PassBlackOnNextCopy(p));
}

// White pieces other than pawns with a safe move (White to move).
int CountOfficersWithSafeMove(TChessboard& p, TSquareSet* set)
{
    const bool hadFlight = HasBlackKingFlightSquare(p);
    const int checker = WhiteCheckerBeforeBlackPass(p);
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || code == WP)
            continue;
        bool safe = s == checker;
        TMove moves[MAX_MOVES];
        const int n = safe ? 0 : GetWhitePieceMoves(p, s, moves, MAX_MOVES);
        for (int i = 0; i < n && !safe; ++i) {
            TChessboard* next = CopyToNextPly(p);
            TMove move = moves[i];
            safe = MakeWhiteMove(*next, &move) && IsSafeWhiteMove(*next, hadFlight);
        }
        if (safe) {
            ++count;
            AddSquare(set, s);
        }
    }
    return count;
}

}  // namespace


bool IsBlackBishopDiagonallyNextTo(const TChessboard& p, int file, int rank)
{
    for (int df : {-1, 1})
        for (int dr : {-1, 1})
            if (IsOnBoard(file + df, rank + dr) && p.m_Squares[MakeSquare(file + df, rank + dr)] == BB)
                return true;
    return false;
}

int ListWhitePiecesWithUsefulMove(TChessboard& p, TSquareSet* set)
{
    // 1. Black to move: White's answer after a Black pass.
    if (!p.IsWhiteToMove())
        return AfterBlackPass(p, [set](TChessboard& next) { return ListWhitePiecesWithUsefulMove(next, set); });
    // 2. Each white piece in square order.
    const bool hadFlight = HasBlackKingFlightSquare(p);
    const int checker = WhiteCheckerBeforeBlackPass(p);
    const bool blockedFigures = p.m_pSearchData && p.m_pSearchData->m_bSearchData && SearchDataOf(p)->m_nBlockedFigures;
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code))
            continue;
        if (s < 48 && IsBlackPawn(p.m_Squares[s + 8]) && blockedFigures && IsSquareTouchedByBlockedFigure(p, s + 8))
            continue;
        bool useful = s == checker;
        TMove moves[MAX_MOVES];
        const int n = useful ? 0 : GetWhitePieceMoves(p, s, moves, MAX_MOVES);
        if (n == 1 && UnblocksFigure(p, moves[0]))
            continue;
        for (int i = 0; i < n && !useful; ++i) {
            TChessboard* next = CopyToNextPly(p);
            TMove move = moves[i];
            if (!MakeWhiteMove(*next, &move) || IsPawnStepIntoChain(*next, moves[i].m_nTo))
                continue;
            useful = IsSafeWhiteMove(*next, hadFlight) && !(code == WP && CanBlackCaptureLastMovedWhitePiece(*next));
        }
        if (useful) {
            ++count;
            AddSquare(set, s);
        }
    }
    return count;
}

int ListWhiteOfficersWithSafeMove(TChessboard& p, TSquareSet* set)
{
    // 1. Black to move: White's answer after a Black pass.
    if (!p.IsWhiteToMove())
        return AfterBlackPass(p, [set](TChessboard& next) { return ListWhiteOfficersWithSafeMove(next, set); });
    // 2. In check: the first legal king move decides.
    if (p.m_nWhiteKingChecker >= 0) {
        const int king = p.WhiteKingSquare();
        TMove moves[MAX_MOVES];
        const int n = FilterLegalWhiteMoves(p, moves, GetWhitePieceMoves(p, king, moves, MAX_MOVES));
        if (!n)
            return 0;
        for (int i = 0; i < n; ++i) {
            TChessboard* next = CopyToNextPly(p);
            TMove move = moves[i];
            if (!MakeWhiteMove(*next, &move))
                continue;
            const int count = ProbeWhiteMovesAgainstKingFlight(*next, false, set);
            if (set && set->Contains(moves[i].m_nTo)) {
                uint8_t* end = set->m_Members + set->m_nCount;
                std::remove(set->m_Members, end, moves[i].m_nTo);
                --set->m_nCount;
                set->Add(static_cast<uint8_t>(king));
            }
            return count;
        }
    }
    // 3. Every officer.
    return CountOfficersWithSafeMove(p, set);
}

int ProbeWhiteMovesAgainstKingFlight(TChessboard& p, bool, TSquareSet* set)
{
    if (!p.IsWhiteToMove())
        return AfterBlackPass(p, [set](TChessboard& next) { return CountOfficersWithSafeMove(next, set); });
    return CountOfficersWithSafeMove(p, set);
}

bool HasBlackPieceQuietMove(TChessboard& p, int square, bool capturesOnly)
{
    TMove moves[MAX_MOVES];
    const int n = GetBlackPieceMoves(p, square, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (capturesOnly && !IsCaptureOrEnPassant(p, moves[i]))
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made == MOVE_NO_MATE_LEFT || !HasWhiteMateInOne(*next))
            return true;
    }
    return false;
}

int ListBlackPiecesWithSafeMoveCapturingPawns(TChessboard& p, TSmallByteSet* set)
{
    return ListBlackPieces(p, set, TBlackTest::SafeCapturingPawns);
}

int ListBlackPiecesWithSafeMove(TChessboard& p, TSmallByteSet* set)
{
    return ListBlackPieces(p, set, TBlackTest::Safe);
}

int ListBlackPiecesWithLegalMoveCapturingPawns(TChessboard& p, TSmallByteSet* set)
{
    return ListBlackPieces(p, set, TBlackTest::LegalCapturingPawns);
}

int CountBlackPiecesWithLegalMoveCapturingPawns(TChessboard& p)
{
    return ListBlackPieces(p, nullptr, TBlackTest::LegalCapturingPawns);
}

int LeastBlackMobilityAfterQuietWhiteMove(TChessboard& p)
{
    int least = p.BlackPieceCount() + 1;
    TMove moves[MAX_MOVES];
    const int n = ListWhiteMovesOrEvasions(p, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*next, &move) || next->m_nBlackKingChecker >= 0)
            continue;
        const int mobile = CountBlackPiecesWithLegalMoveCapturingPawns(*next);
        if (mobile) {
            least = std::min(least, mobile);
            continue;
        }
        // No piece counts: only a move that leaves Black some legal move
        // (pass included where allowed) brings the count to 0.
        TMove replies[MAX_MOVES];
        const int m = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
        if (FilterLegalBlackMoves(*next, replies, m) > 0)
            least = 0;
    }
    return least;
}
