#include "engine/predicates/pawn_race_probe.h"

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/blocked_figure_counts.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/promotion_square_defence.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

constexpr uint8_t NO_RACE = 255;
// Black, to move, passes, or in check plays its first accepted evasion.
// Answers the position White moves in, or null with the result in *result.
TChessboard* LetBlackWait(TChessboard& x, uint8_t* result)
{
    if (x.m_nMoves == 0) {
        *result = NO_RACE;
        return nullptr;
    }
    if (x.m_nBlackKingChecker < 0) {
        TChessboard* next = CopyToNextPly(x);
        --next->m_nMoves;
        const int king = x.BlackKingSquare();
        next->m_LastMove = MakeMove(king, king);
        next->m_nWhiteKingChecker = -1;
        if (x.m_pSearchData && x.m_pSearchData->m_bSearchData)
            SearchDataOf(x)->m_PlyResult[next->m_nMoves] = 0;
        return next;
    }
    TMove evasions[MAX_MOVES];
    const int n = GenerateBlackEvasions(x, evasions, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(x);
        TMove move = evasions[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (made == MOVE_NO_MATE_LEFT) {
            *result = NO_RACE;
            return nullptr;
        }
        if (made)
            return next;
    }
    // Mated: White's last move already won.
    *result = 1;
    return nullptr;
}

// Step 1: a seventh-rank pawn promotes next move onto a square Black does
// not hold (or, next to the black king, that White holds as well).
bool PromotesNextMove(TChessboard& x, int pawn)
{
    const int f = SquareFile(pawn);
    const bool inCheck = x.m_nWhiteKingChecker >= 0;
    int targets[3];
    int count = 0;
    if (!inCheck && x.m_Squares[pawn + 8] == 0)
        targets[count++] = pawn + 8;
    for (int side : {-1, 1}) {
        const int t = pawn + 8 + side;
        if (f + side < 0 || f + side > 7 || !IsBlackPiece(x.m_Squares[t]) || x.m_Squares[t] == BK)
            continue;
        if (!inCheck || x.m_nWhiteKingChecker == t)
            targets[count++] = t;
    }
    x.m_Squares[pawn] = 0;
    bool promotes = false;
    for (int i = 0; i < count && !promotes; ++i) {
        const int tf = SquareFile(targets[i]), tr = SquareRank(targets[i]);
        promotes = !IsSquareAttackedByBlack(x, tf, tr) ||
                   (KingDistance(x.BlackKingSquare(), targets[i]) == 1 && IsSquareAttackedByWhite(x, tf, tr));
    }
    x.m_Squares[pawn] = WP;
    return promotes;
}

// Step 2: whether the pawn's own way is looked at, by what Black has that
// could stop it.
bool IsWayExamined(TChessboard& x, int pawn)
{
    bool lineFree, bishopsFree;
    if (x.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) {
        lineFree = CountStillBlockedBlackQueens(x) == x.m_nBlackQueens && CountStillBlockedBlackRooks(x) == x.m_nBlackRooks;
        bishopsFree = CountStillBlockedBlackBishops(x) == x.m_nBlackBishops;
    } else {
        lineFree = x.m_nBlackQueens == 0 && x.m_nBlackRooks == 0;
        bishopsFree = x.m_nBlackBishops == 0;
    }
    if (!lineFree)
        return false;
    return bishopsFree || (SquareRank(pawn) == 5 && !CanBlackStopSixthRankPawnAdvances(x, pawn));
}

// Step 3: no square ahead holds a black man or is held by Black (a square
// White guards only counts when a black man other than the king holds it).
bool IsWayFree(const TChessboard& x, int pawn)
{
    const int f = SquareFile(pawn);
    for (int r = SquareRank(pawn) + 1; r <= 7; ++r) {
        if (IsBlackPiece(x.m_Squares[MakeSquare(f, r)]))
            return false;
        const bool held = IsSquareAttackedByWhiteEx(x, f, r) ? IsSquareAttackedByBlackIgnoringKing(x, f, r)
                                                             : IsSquareAttackedByBlack(x, f, r);
        if (held)
            return false;
    }
    return true;
}

uint8_t WhiteRace(TChessboard& x, bool deep)
{
    uint8_t best = NO_RACE;
    for (int s = 32; s < 56; ++s) {
        if (x.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // 1. Promotion next move ends the probe.
        if (r == 6 && PromotesNextMove(x, s))
            return 1;
        // 2. and 3. The pawn's own way.
        if (IsWayExamined(x, s) && IsWayFree(x, s)) {
            if (7 - r < best)
                best = static_cast<uint8_t>(7 - r);
            continue;
        }
        // 4. A capture Black cannot answer, followed one level.
        if (!deep)
            continue;
        for (int side : {-1, 1}) {
            const int t = s + 8 + side;
            if (f + side < 0 || f + side > 7 || !IsBlackPiece(x.m_Squares[t]) || x.m_Squares[t] == BK ||
                CanBlackTakeOn(x, t))
                continue;
            if (r == 6) {
                best = 1;
                continue;
            }
            TChessboard* next = CopyToNextPly(x);
            TMove move = MakeMove(s, t);
            if (MakeWhiteMove(*next, &move) && ProbeWhitePawnRace(*next, false) != NO_RACE && 7 - r < best)
                best = static_cast<uint8_t>(7 - r);
        }
    }
    return best;
}

}  // namespace

uint8_t ProbeWhitePawnRace(TChessboard& position, bool deep)
{
    if (position.m_nWhitePawns == 0)
        return NO_RACE;
    TChessboard* x = &position;
    if (!x->IsWhiteToMove()) {
        uint8_t result = NO_RACE;
        x = LetBlackWait(*x, &result);
        if (!x)
            return result;
        if (x->m_nWhitePawns == 0)
            return NO_RACE;
    }
    return WhiteRace(*x, deep);
}

uint8_t ProbeWhiteKingCaptureThenPawnRace(TChessboard& p, int square)
{
    // 1. Black has no piece, or only the one on the square.
    const int pieces = p.BlackPieceCount();
    if (pieces > 1 || (pieces == 1 && (!IsBlackPiece(p.m_Squares[square]) || PieceKind(p.m_Squares[square]) == KIND_PAWN)))
        return NO_RACE;
    // 2. The king takes safely.
    const int king = p.WhiteKingSquare();
    if (KingDistance(king, square) != 1)
        return NO_RACE;
    p.m_Squares[king] = 0;
    const bool held = IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square));
    p.m_Squares[king] = WK;
    if (held)
        return NO_RACE;
    // 3. The race after the capture.
    TChessboard* next = CopyToNextPly(p);
    TMove move = MakeMove(king, square);
    if (!MakeWhiteMove(*next, &move))
        return NO_RACE;
    return ProbeWhitePawnRace(*next, true);
}
