#include "engine/predicates/counterplay.h"

#include <cstring>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "board/validation.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_probes.h"
#include "engine/threads/heuristics_code.h"

namespace {

// A root position with no men: no castling right can match it.
TChessboard EmptyRoot{};

// White's moves: every piece's moves, or the evasions in check.
int WhiteMoves(TChessboard& p, TMove* moves)
{
    return GenerateWhiteMoves(p, moves, MAX_MOVES);
}

// White, to move, mates within three plies; played out on the ply stack
// without the registers.
bool MatesWithinThreePlies(TChessboard& p)
{
    if (p.m_nMoves >= 1 && HasWhiteMateInOne(p))
        return true;
    if (p.m_nMoves < 3)
        return false;
    TMove moves[MAX_MOVES];
    const int n = FilterLegalWhiteMoves(p, moves, WhiteMoves(p, moves));
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        // Mate next move (a mate given by the move itself included).
        if (IsBlackMatedNextMove(*next))
            return true;
    }
    return false;
}

}  // namespace

TColourSwappedCopy::TColourSwappedCopy(TChessboard& position, int plies)
    : m_pCopy(CopyToNextPly(position)), m_pSavedRoot(position.m_pSearchData->m_pRootBoard), m_bValid(false)
{
    TChessboard& c = *m_pCopy;
    SwapColours(c);
    c.m_pParent = nullptr;
    c.m_LastMove = MakeMove(0, 0);
    c.m_nMoves = c.m_nRootMoves = static_cast<uint16_t>(plies);
    c.m_nVetoMode = 0;
    c.m_bTrackWhitePieces = 0;
    std::memset(c.m_BlockedSquares, NoSquare, sizeof c.m_BlockedSquares);
    m_bValid = ValidatePositionQuiet(c, true);
    c.m_wStateFlags &= static_cast<uint16_t>(~STATE_WRONG_BISHOP);
    c.m_nHeuristics = 0;
    c.m_nHeurParams = ComputeHeuristicsCode(c);
    position.m_pSearchData->m_pRootBoard = &EmptyRoot;
}

TColourSwappedCopy::~TColourSwappedCopy()
{
    m_pCopy->m_pSearchData->m_pRootBoard = m_pSavedRoot;
}

bool CanWhiteParryBlackMateThreat(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = WhiteMoves(p, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        TColourSwappedCopy swapped(*next, 3);
        if (swapped.IsValid() && !MatesWithinThreePlies(swapped.Board()))
            return true;
    }
    return false;
}

bool HasWhiteMoveAvoidingBlackMate(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = WhiteMoves(p, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        TMove replies[MAX_MOVES];
        const int m = GenerateBlackMoves(*next, replies, MAX_MOVES);
        bool safe = true;
        for (int j = 0; j < m && safe; ++j) {
            TChessboard* after = CopyToNextPly(*next);
            const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
            if (made == MOVE_REFUSED)
                continue;
            if (made == MOVE_NO_MATE_LEFT) {
                safe = false;
                break;
            }
            if (after->m_nWhiteKingChecker >= 0) {
                TMove answers[MAX_MOVES];
                safe = FilterLegalWhiteMoves(*after, answers, GenerateWhiteEvasions(*after, answers, MAX_MOVES)) > 0;
            }
        }
        if (safe)
            return true;
    }
    return false;
}

bool CanBlackKingReachOpenArea(TChessboard& p, int steps, int file, int rank)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || IsSquareAttackedByWhiteEx(p, f, r))
                continue;
            if (steps > 1 ? CanBlackKingReachOpenArea(p, steps - 1, f, r) : CountBlackKingFreeSquaresAt(p, f, r) > 3)
                return true;
        }
    return false;
}

bool IsLoneMobileBlackHeavyPieceCase(TChessboard& p)
{
    TSmallByteSet squares;
    squares.Clear();
    if (CountBlackPiecesWithLegalMove(p, &squares) != 1 || squares.m_nCount < 1)
        return false;
    const uint8_t code = p.m_Squares[squares.m_Members[0]];
    return (code & 0x88) == 0x88 && !HasBlackKingFlightSquare(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
}
