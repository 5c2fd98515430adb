#include "engine/predicates/heuristic_probes.h"

#include <cstring>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/forced_mate/attacking_black_moves.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/square_pair.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "engine/threads/heuristics_code.h"
#include "problem/chess_problem.h"

namespace {

bool HasSearchData(const TChessboard& p) { return p.m_pSearchData && p.m_pSearchData->m_bSearchData; }

// Some blocked black figure (as the blocked-figure heuristic lists them)
// can move.
bool CanBlockedFigureMove(TChessboard& p)
{
    const int listed = HasSearchData(p) ? SearchDataOf(p)->m_nBlockedFigures : 0;
    for (int i = 0; i < listed && i < 8; ++i) {
        const uint8_t s = p.m_BlockedSquares[i];
        if (s < 64 && HasBlackPieceLegalMove(p, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

// The white king walks to the black king over squares it may use: free of
// other white men, off the excluded list, and not held by Black's men
// other than the king (a promotion square only Black guards excepted).
bool HasWhiteKingWalk(TChessboard& p)
{
    return FindWhiteKingWalkStep(p, false) != NoSquare;
}

// Black's checking moves, asked with one ply fewer left.
bool HasBlackCheckOnePlyLower(TChessboard& p)
{
    --p.m_nMoves;
    const bool check = HasBlackCheckingMove(p);
    ++p.m_nMoves;
    return check;
}

// A black pawn next to the black king has a safe move.
bool HasSafePawnNextToBlackKing(TChessboard& p)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && (p.m_Squares[MakeSquare(f, r)] & 0xDF) == BP &&
                HasBlackPieceSafeMove(p, MakeSquare(f, r)))
                return true;
        }
    return false;
}

// The heuristics words off for a test and put back at scope end.
class THeuristicsOff {
public:
    explicit THeuristicsOff(TChessboard& p) : m_Position(p), m_nWord(p.m_nHeuristics), m_nParams(p.m_nHeurParams)
    {
        p.m_nHeuristics = 0;
        p.m_nHeurParams = 0;
    }
    ~THeuristicsOff()
    {
        m_Position.m_nHeuristics = m_nWord;
        m_Position.m_nHeurParams = m_nParams;
    }
    THeuristicsOff(const THeuristicsOff&) = delete;  // restores exactly once
    THeuristicsOff& operator=(const THeuristicsOff&) = delete;

private:
    TChessboard& m_Position;
    uint32_t m_nWord;
    uint32_t m_nParams;
};

// The move into the position was neither a pawn move nor a capture (a
// position without parent cannot tell and counts as not quiet).
bool IsQuietMoveInto(const TChessboard& child)
{
    const TChessboard* parent = child.m_pParent;
    if (!parent)
        return false;
    const TMove& m = child.m_LastMove;
    if (m.m_nFrom == m.m_nTo)
        return true;
    return PieceKind(parent->m_Squares[m.m_nFrom]) != KIND_PAWN && parent->m_Squares[m.m_nTo] == 0;
}

// The move into the position moved Black's king from e8 or a rook from a
// corner of its home rank: the castling state may differ across it.
bool TouchesBlackCastling(const TChessboard& child)
{
    const TChessboard* parent = child.m_pParent;
    const int from = child.m_LastMove.m_nFrom;
    return parent && ((from == 60 && parent->m_Squares[from] == BK) ||
                      ((from == 56 || from == 63) && parent->m_Squares[from] == BR));
}

}  // namespace

// After a Black reply: the position repeats one at least four plies
// earlier, with only quiet moves between, that lies within the problem's
// working plies.
bool RepeatsEarlierProbePosition(const TChessboard& after)
{
    const int working = after.m_pProblem ? after.m_pProblem->m_nPlies : after.m_nRootMoves;
    const TChessboard* earlier = &after;
    bool castlingTouched = false;
    for (int step = 0;; ++step) {
        // Two plies back, both moves quiet (four for the first comparison).
        for (int i = 0; i < (step == 0 ? 4 : 2); ++i) {
            if (!IsQuietMoveInto(*earlier))
                return false;
            castlingTouched = castlingTouched || TouchesBlackCastling(*earlier);
            earlier = earlier->m_pParent;
        }
        if (!castlingTouched && std::memcmp(earlier->m_Squares, after.m_Squares, 64) == 0)
            return earlier->m_nMoves > 0 && earlier->m_nMoves <= working;
    }
}

bool IsRoyalBatteryWalkPattern(TChessboard& p, bool strict)
{
    const bool keepBlocked = (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    // 1. to 5. Black has a heavy piece (and, strictly, the blocked-figure
    // heuristic is on); the kings stand apart, the black king can step
    // aside, and the white king can discover a check only the black king
    // can answer.
    if (p.m_nBlackRooks + p.m_nBlackQueens == 0 || (strict && !keepBlocked))
        return false;
    if (KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 3 || !HasBlackKingFlightSquare(p) ||
        !FindWhiteKingMoveDiscoveringCheck(p, NoSquare, 0))
        return false;
    // 6. Under the heuristic some blocked figure can move.
    if (keepBlocked && !CanBlockedFigureMove(p))
        return false;
    // 7. White has at most two pieces it can use.
    int trapped = CountTrappedWhitePieces(p);
    if (trapped == 0)
        trapped = IsProtectedBlackPawnBlockaded(p) ? 1 : 0;
    if (p.WhitePieceCount() - trapped > 2)
        return false;
    // 8. Black has next to no play.
    if (CountBlackPiecesWithSafeMoves(p) >= 2)
        return false;
    // 9. to 11. The walk exists, Black has no check, no pawn by the king
    // gets free.
    return HasWhiteKingWalk(p) && !HasBlackCheckOnePlyLower(p) && !HasSafePawnNextToBlackKing(p);
}

bool ProbeForcingLineToRoyalBattery(TChessboard& p, int depth)
{
    if (p.m_nMoves <= 3)
        return false;
    TMove moves[MAX_MOVES];
    const int n = depth > 1 ? ListWhiteCandidatesForMateProbe(p, moves) : GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*next, &move))
            continue;
        TMove reply{};
        const bool single = depth <= 1 ? HasSingleBlackEscapeFromMateInOne(*next, &reply)
                                       : HasSingleBlackEscape(*next, &reply);
        if (!single)
            continue;
        TChessboard* after = CopyToNextPly(*next);
        if (MakeBlackMove(*after, &reply, 0) != 1)
            continue;
        if (IsRoyalBatteryWalkPattern(*after, true) || (depth != 0 && ProbeForcingLineToRoyalBattery(*after, depth - 1)))
            return true;
    }
    return false;
}

bool HasBlackMatingReply(TChessboard& p)
{
    THeuristicsOff off(p);
    // A reply that checks White and leaves no evasion the maker accepts.
    return WalkBlackReplies(p, [](const TMove&, TChessboard& next) {
               if (next.m_nWhiteKingChecker < 0)
                   return false;
               TMove evasions[MAX_MOVES];
               const int m = GenerateWhiteEvasions(next, evasions, MAX_MOVES);
               for (int j = 0; j < m; ++j) {
                   TChessboard* after = CopyToNextPly(next);
                   TMove evasion = evasions[j];
                   if (MakeWhiteMove(*after, &evasion))
                       return false;
               }
               return true;
           }) != TReplyWalk::Done;
}

namespace {

// One candidate of the probe: every Black reply the maker accepts leads to
// a position where the probe succeeds one White move lower.
bool DoesCandidateMate(TChessboard& next, int depth)
{
    bool replied = false;
    const TReplyWalk walk = WalkBlackReplies(next, [&](const TMove&, TChessboard& after) {
        replied = true;
        return RepeatsEarlierProbePosition(after) || !ProbeMateWithCandidateMoves(after, depth - 1, false);
    });
    if (walk != TReplyWalk::Done)
        return false;
    // No reply: mate in check, stalemate otherwise.
    return replied || next.m_nBlackKingChecker >= 0;
}

}  // namespace

uint8_t ProbeMateWithCandidateMoves(TChessboard& p, int depth, bool top)
{
    // 1. A quick mate ends the probe; the top keeps the position to put
    // back and asks for a surrounded black king.
    TChessboard saved;
    if (top) {
        if (p.m_nMoves >= 1 && HasWhiteMateInOne(p))
            return 1;
        std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
        p.m_nHeuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        p.m_nHeurParams = ComputeHeuristicsCode(p);
    } else if (TryQuickerMate(p, depth > 1 ? 2 * depth - 1 : 1)) {
        return 1;
    }
    // 2. The candidates.
    TMove moves[MAX_MOVES];
    int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    bool mateFound = false, retry = false;
    uint8_t generatorFlag = 0;
    n = GenerateWhiteMovesWithHeuristics(p, n, moves, &mateFound, &generatorFlag, false, &retry);
    // 3. and 4. A key square set by the generator, or a candidate all of
    // whose replies are mated in time.
    bool success = (p.m_nHeuristics & SH_KEYSQUARE) != 0;
    for (int i = 0; i < n && !success && depth > 0; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move))
            success = DoesCandidateMate(*next, depth);
    }
    // 5. and 6. The top puts the position back.
    if (top)
        std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
    return success ? 1 : 0;
}
