#include "engine/predicates/sea_snake_setup.h"

#include <cstring>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/pins.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/sea_snake_candidates.h"
#include "engine/predicates/sea_snake_detection.h"
#include "engine/predicates/sea_snake_duties.h"
#include "engine/predicates/sea_snake_squares.h"
#include "engine/predicates/sea_snake_tests.h"
#include "engine/predicates/sea_snake_walks.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "problem/chess_problem.h"

namespace {

bool HasFullyPinnedBlackRook(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == BR && IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)))
            return true;
    return false;
}

// The gate of the analysis: long enough, with minor men on the board, the
// black side not simply running a pawn through, and some black figure able
// to move.
bool IsSeaSnakePlausible(TChessboard& p)
{
    if (p.m_nMoves <= 14)
        return false;
    if (p.m_nWhiteBishops + p.m_nBlackBishops + p.m_nWhiteKnights + p.m_nBlackKnights + p.m_nWhitePawns +
            p.m_nBlackPawns ==
        0)
        return false;
    return !HasUnstoppableBlackPawnRun(p) && CountMobileBlackFigures(p) > 0;
}

// 1 when White, to move with the black piece on the square lifted, mates at
// once (the immediate-mate test); 0 when not; -1 when Black is in check or
// the piece is pinned to its king by a white line piece.
int MateWithoutBlackPiece(TChessboard& p, int square)
{
    if (!IsSeaSnakeSquare(square) || p.m_nBlackKingChecker >= 0 ||
        IsPinnedAgainstBlackKing(p, SquareFile(square), SquareRank(square)))
        return -1;
    if (!p.IsWhiteToMove())
        return 0;
    const uint32_t heuristics = p.m_nHeuristics, params = p.m_nHeurParams;
    p.m_nHeuristics = 0;
    p.m_nHeurParams = 0;
    int mate;
    {
        TScopedLift lift(p, square);
        const int wk = p.WhiteKingSquare();
        // A piece that shielded the white king from a black line piece.
        if (IsSquareAttackedByBlack(p, SquareFile(wk), SquareRank(wk)))
            mate = 0;
        else
            mate = ReplyMatesWithinThree(p) ? 1 : 0;
    }
    p.m_nHeuristics = heuristics;
    p.m_nHeurParams = params;
    return mate;
}

}  // namespace

int CountMobileBlackFigures(TChessboard& p)
{
    TChessboard* q = &p;
    TChessboard passed;
    if (p.IsWhiteToMove()) {
        passed = p;
        passed.m_pParent = &p;
        passed.m_nMoves = static_cast<uint16_t>(p.m_nMoves - 1);
        passed.m_LastMove = MakeMove(p.WhiteKingSquare(), p.WhiteKingSquare());
        q = &passed;
    }
    TMove moves[MAX_MOVES];
    const int n = FilterLegalBlackMoves(*q, moves, GenerateBlackMoves(*q, moves, MAX_MOVES));
    TSmallByteSet pieces;
    pieces.Clear();
    for (int i = 0; i < n && pieces.m_nCount < 2; ++i) {
        const uint8_t code = q->m_Squares[moves[i].m_nFrom];
        if (code != BK && (code & 0xDF) != BP)
            pieces.Add(moves[i].m_nFrom);
    }
    return pieces.m_nCount;
}

uint8_t FindWhiteKingApproachSquare(TChessboard& p)
{
    const int wk = p.WhiteKingSquare(), bk = p.BlackKingSquare();
    if (KingDistance(wk, bk) > 3)
        return NoSquare;
    const int f = SquareFile(wk) + (SquareFile(bk) > SquareFile(wk)) - (SquareFile(bk) < SquareFile(wk));
    const int r = SquareRank(wk) + (SquareRank(bk) > SquareRank(wk)) - (SquareRank(bk) < SquareRank(wk));
    const int s = MakeSquare(f, r);
    if (p.m_Squares[s])
        return NoSquare;
    p.m_Squares[wk] = 0;
    const bool attacked = IsSquareAttackedByBlack(p, f, r);
    p.m_Squares[wk] = WK;
    if (attacked || !p.m_pSearchData)
        return NoSquare;
    // No black man may come to attack it next move: asked with Black to move.
    TChessboard passed = p;
    if (p.IsWhiteToMove()) {
        passed.m_pParent = &p;
        passed.m_nMoves = static_cast<uint16_t>(p.m_nMoves - 1);
        passed.m_LastMove = MakeMove(wk, wk);
    }
    TMove scratch[MAX_MOVES];
    for (int x = 0; x < 64; ++x) {
        const uint8_t code = passed.m_Squares[x];
        if (IsBlackPiece(code) && code != BK && CanBlackPieceAttackSquareNextMove(passed, x, s, scratch, MAX_MOVES))
            return NoSquare;
    }
    return static_cast<uint8_t>(s);
}

void FindSeaSnakeSquares(TChessboard& p, uint8_t* table, TSeaSnakeRecord& record, const void* guards)
{
    (void)guards;
    std::memset(table, 0, SS_WALK_TABLE_SIZE);
    ValidateSeaSnakeRecord(record);
    uint8_t* r = record.m_Record;
    if (!IsSeaSnakeSquare(r[SS_PENDULUM_2]))
        return;
    if (!IsSeaSnakeSquare(r[SS_PENDULUM_1])) {
        TSmallByteSet skip;
        skip.Clear();
        r[SS_PENDULUM_1] = FindPendulumSecondSquare(p, r[SS_PENDULUM_2], nullptr, skip);
    }
    uint8_t approach = FindWhiteKingSupportSquare(p);
    if (approach == NoSquare)
        approach = FindCaptureApproachSquare(p, record);
    r[SS_APPROACH] = approach;
    if (approach == NoSquare)
        r[SS_PENDULUM_2] = NoSquare;
}

void FillBishopRegion(TChessboard& p, TSeaSnakeRecord& record)
{
    uint8_t* r = record.m_Record;
    r[SS_BISHOP_REGION] = 0;
    r[SS_REGION_COUNT] = 0;
    const int two = r[SS_PENDULUM_2], one = r[SS_PENDULUM_1], turn = r[SS_TURN_BACK];
    if (r[SS_PIECE] != BB || r[SS_ESSENTIAL] || !IsSeaSnakeSquare(two) || !IsSeaSnakeSquare(one))
        return;
    const int now = FindPendulumNow(p, record);
    uint8_t region[64];
    int count = 0;
    bool in[64] = {};
    for (int s : {two, one})
        if (!in[s]) {
            in[s] = true;
            region[count++] = static_cast<uint8_t>(s);
        }
    auto spreads = [&] {
        bool files[8] = {}, ranks[8] = {};
        int nf = 0, nr = 0;
        for (int i = 0; i < count; ++i) {
            nf += !files[SquareFile(region[i])];
            nr += !ranks[SquareRank(region[i])];
            files[SquareFile(region[i])] = ranks[SquareRank(region[i])] = true;
        }
        return nf > 2 && nr > 2;
    };
    for (int head = 0; head < count; ++head)
        for (int df : {-1, 1})
            for (int dr : {-1, 1}) {
                const int f = SquareFile(region[head]) + df, rk = SquareRank(region[head]) + dr;
                if (!IsOnBoard(f, rk))
                    continue;
                const int n = MakeSquare(f, rk);
                if (in[n] || IsBlackPiece(p.m_Squares[n]) || CanWhitePawnCaptureOn(p, f, rk))
                    continue;
                bool joins = !IsSeaSnakeSquare(turn) || KingDistance(n, turn) > 1;
                if (!joins && IsSeaSnakeSquare(now)) {
                    TScopedLift lift(p, now);
                    joins = IsSquareAttackedByBlack(p, f, rk);
                }
                if (!joins)
                    continue;
                in[n] = true;
                region[count++] = static_cast<uint8_t>(n);
                if (spreads())
                    return;
            }
    const int room = SS_REGION_COUNT - SS_REGION;
    if (count > room)
        count = room;
    std::memcpy(r + SS_REGION, region, count);
    r[SS_REGION_COUNT] = static_cast<uint8_t>(count);
    r[SS_BISHOP_REGION] = count > 3;
}

void EmptySeaSnakeRecord(TSeaSnakeRecord& record)
{
    std::memset(record.m_Record, 0, sizeof record.m_Record);
    for (int i : {SS_PENDULUM_2, SS_PENDULUM_1, SS_APPROACH, SS_TURN_BACK, SS_PIECE, SS_PAWN_RUN_SQUARE,
                  SS_PINNED_ROOK, SS_PIN_KEEPER})
        record.m_Record[i] = NoSquare;
}

void FindSeaSnakeCandidateNearKings(TChessboard& p, TSeaSnakeRecord& record, const TSeaSnakeCandidateSets& sets)
{
    // With the kings close, the candidate search looks at the position with
    // the white king already on its approach square (unless that checks).
    const int wk = p.WhiteKingSquare();
    uint8_t approach = NoSquare;
    if (p.IsWhiteToMove() && KingDistance(wk, p.BlackKingSquare()) <= 2)
        approach = FindWhiteKingApproachSquare(p);
    const int8_t kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    if (approach != NoSquare) {
        p.m_Squares[wk] = 0;
        p.m_Squares[approach] = WK;
        p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(approach));
        p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(approach));
    }
    if (approach == NoSquare || !IsSquareAttackedByWhiteEx(p, p.m_nBlackKingFile, p.m_nBlackKingRank))
        FindSeaSnakeCandidate(p, record, 9, sets, false);
    if (approach != NoSquare) {
        p.m_Squares[approach] = 0;
        p.m_Squares[wk] = WK;
        p.m_nWhiteKingFile = kf;
        p.m_nWhiteKingRank = kr;
    }
    uint8_t* r = record.m_Record;
    ValidateSeaSnakeRecord(record);
    if (IsSeaSnakeSquare(r[SS_PENDULUM_2])) {
        r[SS_PIECE] = p.m_Squares[r[SS_PENDULUM_2]];
        if ((IsSeaSnakeSquare(r[SS_PENDULUM_1]) && IsWhitePiece(p.m_Squares[r[SS_PENDULUM_1]])) ||
            IsStalemateWithPieceLifted(p, r[SS_PENDULUM_2])) {
            r[SS_PENDULUM_2] = NoSquare;
            r[SS_PENDULUM_1] = NoSquare;
        }
    }
    if (r[SS_PIECE] == NoSquare) {
        sets.m_pDepths->Clear();
        sets.m_pFreeFigures->Clear();
    }
}

bool AnalyseSeaSnakeSetup(TChessboard& p, TSeaSnakeRecord& record, uint8_t* table,
                          std::vector<TSeaSnakeWalkStep>& walk)
{
    EmptySeaSnakeRecord(record);
    TSearchData* sd = SearchDataOf(p);
    if (!sd || !sd->m_bSearchData || !p.m_pProblem)
        return false;
    if (!IsSeaSnakePlausible(p) || p.m_nWhiteKingChecker >= 0)
        return false;
    if (!HasMobileBlackPawn(p) && CountMobileBlackFigures(p) <= 1) {
        const bool pinned = CountBlackKingFreeSquaresLifted(p) == 0 && HasFullyPinnedBlackRook(p);
        if (!pinned && !HasTwoWhitePawnsBelowBlackKing(p))
            return false;
    }
    TSeaSnakeCandidateWork work;
    FindSeaSnakeCandidateNearKings(p, record, work.Sets());
    uint8_t* r = record.m_Record;
    TGuardDutyMap duties;
    if (IsSeaSnakeSquare(r[SS_PENDULUM_2])) {
        if (!ComputeGuardDutyMap(p, record, work.m_Guards, work.m_Answers, work.m_Stuck, work.m_FreeFigures, duties,
                                 walk)) {
            r[SS_PENDULUM_2] = NoSquare;
        } else if (!IsSeaSnakeSquare(r[SS_PINNED_ROOK])) {
            FindSeaSnakeSquares(p, table, record, &work.m_Guards);
        } else {
            r[SS_APPROACH] = walk.size() >= 2 ? walk[walk.size() - 2].m_nSquare : NoSquare;
        }
    }
    if (!IsSeaSnakeSquare(r[SS_PENDULUM_2])) {
        sd->m_SeaSnake.m_bNoSeaSnake = 1;
        return false;
    }
    TSeaSnakeRecord& kept = sd->m_SeaSnake;
    kept.m_TiedFigures = work.m_Tied;
    kept.m_Sets[SS_SET_GUARD] = work.m_Guards;
    kept.m_Sets[SS_SET_PAWN_ROUTE] = work.m_PawnRoutes;
    kept.m_Sets[SS_SET_DEPTH] = work.m_Depths;
    kept.m_nKind = work.m_nKind;
    p.m_pProblem->m_mGuardDuties = duties;
    CollectBishopWallPawns(p);
    const int now = FindPendulumNow(p, record);
    if (IsSeaSnakeSquare(now))
        r[SS_ESSENTIAL] = MateWithoutBlackPiece(p, now) > 0;
    r[SS_TWO_PAWNS] = HasTwoWhitePawnsBelowBlackKing(p);
    FillBishopRegion(p, record);
    return true;
}
