#include "engine/predicates/king_drive.h"
#include "engine/predicates/sea_snake_detection.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include <cstring>
#include <vector>

#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/heuristic_probes.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/sea_snake_duties.h"
#include "engine/predicates/sea_snake_setup.h"
#include "engine/predicates/sea_snake_tests.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/threads/heuristics_code.h"
#include "problem/chess_problem.h"
#include "engine/predicates/sea_snake_squares.h"
#include "engine/predicates/sea_snake_walks.h"

bool IsBlackPawnRunUnstoppable(TChessboard& p, int square)
{
    if (!IsSeaSnakeSquare(square) || (p.m_Squares[square] & 0xDF) != BP)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    if (r == 1 && !p.m_Squares[square - 8]) {
        for (int side : {-1, 1}) {
            const int nf = f + side;
            if (nf < 0 || nf > 7 || (p.m_Squares[MakeSquare(nf, 1)] & 0xDF) != BP)
                continue;
            if (!HasLegalWhiteCapturerOfSquare(p, square) && !HasLegalWhiteCapturerOfSquare(p, MakeSquare(nf, 1)))
                return true;
        }
    }
    if (r < 1)
        return false;
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    for (int rank = r - 1; rank >= 0; --rank) {
        const int s = MakeSquare(f, rank);
        if (p.m_Squares[s] && p.m_Squares[s] != WK)
            return false;
        for (int side : {-1, 1})
            if (IsOnBoard(f + side, rank) && p.m_Squares[MakeSquare(f + side, rank)] == WP)
                return false;
        if (!inCheck || p.m_nWhiteKingChecker == s) {
            uint8_t attacker;
            if (IsWhiteKingNextToSafeSquare(p, s) || FindUnpinnedWhiteAttackerExceptKing(p, f, rank, &attacker))
                return false;
        } else if (IsWhiteKingNextToSafeSquare(p, s)) {
            return false;
        }
    }
    return true;
}

bool HasUnstoppableBlackPawnRun(TChessboard& p)
{
    for (int s = 8; s < 64; ++s)
        if ((p.m_Squares[s] & 0xDF) == BP && IsBlackPawnRunUnstoppable(p, s))
            return true;
    return false;
}

namespace {

// The problem asks every thread to stop (state 3 for all): confirmed under
// the interrupt lock.
bool StopForEveryThread(const TChessboard& p)
{
    TChessProblem* problem = p.m_pProblem;
    if (!problem || problem->m_nInterrupt.load(std::memory_order_relaxed) != 3 ||
        problem->m_nInterruptSlot.load(std::memory_order_relaxed) != -1)
        return false;
    platform::TSpinFlagLock lock(problem->m_bInterruptLock);
    return problem->m_nInterrupt.load() > 2 && problem->m_nInterruptSlot.load() == -1;
}

int LegalBlackMoves(TChessboard& p, TMove* moves)
{
    return FilterLegalBlackMoves(p, moves, GenerateBlackMoves(p, moves, MAX_MOVES));
}

// Black's only reply after which White has no mate in one: 1 with it
// written out, 0 with several, 2 with none (the cautious form of the
// defence searches: a reply counts unless it loses at once).
int FindOnlyHoldingBlackReply(TChessboard& p, TMove* only)
{
    TMove moves[MAX_MOVES];
    const int n = LegalBlackMoves(p, moves);
    int holding = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (MakeBlackMove(*next, &moves[i], 0) == MOVE_REFUSED)
            continue;
        if (next->m_nMoves >= 1 && HasWhiteMateInOne(*next))
            continue;
        if (++holding > 1)
            return 0;
        *only = moves[i];
    }
    return holding == 1 ? 1 : 2;
}

// Black pieces with a legal move after which White has no mate in one.
int CountSafelyMobileBlackPieces(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = LegalBlackMoves(p, moves);
    TSmallByteSet pieces;
    pieces.Clear();
    for (int i = 0; i < n; ++i) {
        if (pieces.Contains(moves[i].m_nFrom))
            continue;
        TChessboard* next = CopyToNextPly(p);
        if (MakeBlackMove(*next, &moves[i], 0) != MOVE_REFUSED && !(next->m_nMoves >= 1 && HasWhiteMateInOne(*next)))
            pieces.Add(moves[i].m_nFrom);
    }
    return pieces.m_nCount;
}

int ListWhiteMoves(TChessboard& p, TMove* out)
{
    if (p.m_nWhiteKingChecker >= 0)
        return GenerateWhiteEvasions(p, out, MAX_MOVES);
    return GenerateWhiteMoves(p, out, MAX_MOVES);
}

bool IsCapture(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    return parent && !p.m_LastMove.IsPass() && parent->m_Squares[p.m_LastMove.m_nTo] != 0;
}

// M takes back White's previous move, neither of the last two moves taking.
bool TakesBackWhiteMove(const TChessboard& r, const TMove& m)
{
    const TChessboard* parent = r.m_pParent;
    if (!parent || !parent->m_pParent || IsCapture(r))
        return false;
    const TMove& previous = parent->m_LastMove;
    if (previous.IsPass())
        return false;
    return m.m_nFrom == previous.m_nTo && m.m_nTo == previous.m_nFrom && m.PromotionKind() == 0 && !IsCapture(*parent);
}

// The black king, to move, has a free square from which it would have more
// than one (none at all while in check).
bool BlackKingRunsFree(TChessboard& p)
{
    const int bk = p.BlackKingSquare();
    const int limit = p.m_nBlackKingChecker >= 0 ? 0 : 1;
    p.m_Squares[bk] = 0;
    const int n = ListBlackKingFreeSquares(p);
    p.m_Squares[bk] = BK;
    uint8_t squares[8];
    std::memcpy(squares, SearchDataOf(p)->m_HeuristicBytesA.m_BlackKingFreeSquares, n < 8 ? n : 8);
    for (int i = 0; i < n && i < 8; ++i) {
        const int s = squares[i], f = SquareFile(s), r = SquareRank(s);
        const int free = IsWhitePiece(p.m_Squares[s]) ? CountBlackKingFreeSquaresAtWithoutPiece(p, f, r, s)
                                                      : CountBlackKingFreeSquaresAt(p, f, r);
        if (free > limit)
            return true;
    }
    return false;
}

// The White move and Black's only holding reply to it, played on the next
// two ply slots; null when the move is refused or the reply is not forced.
TChessboard* PlayWithForcedReply(TChessboard& r, const TMove& move)
{
    TChessboard* p = CopyToNextPly(r);
    TMove m = move;
    if (MakeWhiteMove(*p, &m) == MOVE_REFUSED)
        return nullptr;
    TMove reply;
    if (FindOnlyHoldingBlackReply(*p, &reply) != 1)
        return nullptr;
    TChessboard* q = CopyToNextPly(*p);
    return MakeBlackMove(*q, &reply, 0) == MOVE_REFUSED ? nullptr : q;
}

struct TSavedFind {
    TSquareSet m_Tied;
    TSmallByteSet m_Sets[4];
    TGuardDutyMap m_Duties;
};

}  // namespace

bool DetectSeaSnake(TChessboard& r, int count, const TMove* moves)
{
    TSearchData* sd = SearchDataOf(r);
    TChessProblem* problem = r.m_pProblem;
    if (!sd || !sd->m_bSearchData || !problem || r.m_nMoves < 15)
        return false;
    if (r.m_nWhiteBishops + r.m_nBlackBishops + r.m_nWhiteKnights + r.m_nBlackKnights + r.m_nWhitePawns +
            r.m_nBlackPawns ==
        0)
        return false;
    if (!r.IsWhiteToMove() && BlackKingRunsFree(r))
        return false;
    if (HasUnstoppableBlackPawnRun(r) || CountMobileBlackFigures(r) == 0)
        return false;
    const uint32_t heuristics = r.m_nHeuristics, params = r.m_nHeurParams;
    r.m_nHeuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    r.m_nHeurParams = ComputeHeuristicsCode(r);
    bool found = false;
    int storedCount = -1;
    TSavedFind saved;
    const int whiteKing = r.WhiteKingSquare();
    for (int i = 0; i < count; ++i) {
        if (StopForEveryThread(r))
            break;
        const TMove m = moves[i];
        if (TakesBackWhiteMove(r, m))
            continue;
        TChessboard* p = CopyToNextPly(r);
        TMove played = m;
        if (MakeWhiteMove(*p, &played) == MOVE_REFUSED || HasBlackMatingReply(*p))
            continue;
        TSeaSnakeRecord record;
        std::vector<TSeaSnakeWalkStep> walk;
        bool find = false;
        TChessboard* analysed = p;
        if (p->m_nBlackKingChecker < 0) {
            find = AnalyseSeaSnakeSetup(*p, record, sd->m_SeaSnake.m_WalkTable, walk);
            if (!find && !PushNullMove(*p))
                continue;
        }
        if (!find) {
            TMove reply;
            if (FindOnlyHoldingBlackReply(*p, &reply) != 1)
                continue;
            TChessboard* q = CopyToNextPly(*p);
            if (MakeBlackMove(*q, &reply, 0) == MOVE_REFUSED)
                continue;
            walk.clear();
            find = AnalyseSeaSnakeSetup(*q, record, sd->m_SeaSnake.m_WalkTable, walk);
            analysed = q;
        }
        if (!find)
            continue;
        int leading = 0;
        if (found) {
            if (IsSeaSnakeSquare(record.m_Record[SS_PINNED_ROOK])) {
                uint8_t keeper = record.m_Record[SS_PIN_KEEPER];
                if (analysed != p)
                    keeper = TraceSquareFromFirstMove(*analysed, keeper);
                while (leading < static_cast<int>(walk.size()) &&
                       (walk[leading].m_KeeperSquares.m_nCount == 0 || walk[leading].m_KeeperSquares.Contains(keeper)))
                    ++leading;
                if (leading <= storedCount)
                    continue;
                problem->m_sRootMoveFilter.clear();
            } else {
                const TSeaSnakeRecord& now = sd->m_SeaSnake;
                bool same = now.m_TiedFigures.m_nCount == saved.m_Tied.m_nCount &&
                            now.m_Sets[SS_SET_GUARD].Equals(saved.m_Sets[SS_SET_GUARD]) &&
                            problem->m_mGuardDuties.size() == saved.m_Duties.size();
                for (int k = 0; same && k < saved.m_Tied.m_nCount; ++k)
                    same = now.m_TiedFigures.Contains(saved.m_Tied.m_Members[k]);
                for (auto a = saved.m_Duties.begin(), b = problem->m_mGuardDuties.begin();
                     same && a != saved.m_Duties.end(); ++a, ++b) {
                    same = a->first == b->first && a->second.size() == b->second.size();
                    for (auto x = a->second.begin(), y = b->second.begin(); same && x != a->second.end(); ++x, ++y)
                        same = x->first == y->first && x->second.Equals(y->second);
                }
                if (!same) {
                    const TMove& first = *problem->m_sRootMoveFilter.begin();
                    if (KingDistance(first.m_nTo, whiteKing) < KingDistance(m.m_nTo, whiteKing))
                        continue;
                    problem->m_sRootMoveFilter.clear();
                }
            }
        }
        // Store the find.
        if (IsSeaSnakeSquare(record.m_Record[SS_PINNED_ROOK]))
            storedCount = leading;
        TMove key = m;
        key.m_nPromotion = m.PromotionKind();
        key.m_nScore = 0;
        problem->m_sRootMoveFilter.insert(key);
        std::memcpy(sd->m_SeaSnake.m_Record, record.m_Record, sizeof record.m_Record);
        sd->m_SeaSnakeWalk = walk;
        saved.m_Tied = sd->m_SeaSnake.m_TiedFigures;
        for (int k : {SS_SET_GUARD, SS_SET_PAWN_ROUTE, SS_SET_DEPTH})
            saved.m_Sets[k] = sd->m_SeaSnake.m_Sets[k];
        saved.m_Duties = problem->m_mGuardDuties;
        found = true;
    }
    if (found) {
        sd->m_SeaSnake.m_TiedFigures = saved.m_Tied;
        for (int k : {SS_SET_GUARD, SS_SET_PAWN_ROUTE, SS_SET_DEPTH})
            sd->m_SeaSnake.m_Sets[k] = saved.m_Sets[k];
        problem->m_mGuardDuties = saved.m_Duties;
        CollectBishopWallPawns(r);
    }
    r.m_nHeuristics = heuristics;
    r.m_nHeurParams = params;
    return found;
}

int ListWhiteMovesWithForcedReply(TChessboard& r, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = ListWhiteMoves(r, moves);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (StopForEveryThread(r))
            break;
        TChessboard* q = PlayWithForcedReply(r, moves[i]);
        if (!q || q->m_nMoves < 1)
            continue;
        // Exactly one black piece can move safely once White has passed.
        TChessboard* passed = CopyToNextPly(*q);
        passed->m_nMoves = static_cast<uint16_t>(q->m_nMoves - 1);
        passed->m_LastMove = MakeMove(q->WhiteKingSquare(), q->WhiteKingSquare());
        if (q->m_nWhiteKingChecker < 0 && CountSafelyMobileBlackPieces(*passed) == 1)
            out[kept++] = moves[i];
    }
    return kept;
}

bool DetectSeaSnakeTwoMovesAhead(TChessboard& r)
{
    TChessProblem* problem = r.m_pProblem;
    if (!problem)
        return false;
    TMove first[MAX_MOVES];
    const int n = ListWhiteMovesWithForcedReply(r, first);
    for (int i = 0; i < n; ++i) {
        if (StopForEveryThread(r))
            break;
        TChessboard* q = PlayWithForcedReply(r, first[i]);
        if (!q)
            continue;
        TMove second[MAX_MOVES];
        const int k = ListWhiteMoves(*q, second);
        if (DetectSeaSnake(*q, k, second)) {
            problem->m_sRootMoveFilter2 = problem->m_sRootMoveFilter;
            problem->m_sRootMoveFilter.clear();
            TMove key = first[i];
            key.m_nPromotion = key.PromotionKind();
            key.m_nScore = 0;
            problem->m_sRootMoveFilter.insert(key);
            return true;
        }
    }
    return false;
}
