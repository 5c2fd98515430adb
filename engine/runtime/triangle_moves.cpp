#include "engine/runtime/triangle_moves.h"

#include <algorithm>

#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/runtime/search_data.h"
#include "engine/search/move_toward_target.h"
#include "problem/chess_problem.h"
#include "engine/threads/heuristics_code.h"

namespace {

int WhiteQueenSquare(const TChessboard& P)
{
    for (int s = 0; s < 64; ++s)
        if (P.m_Squares[s] == WQ)
            return s;
    return NoSquare;
}

}  // namespace

int GetZugzwangTriangleMoves(TChessboard& P, TMove& first, TMove& second)
{
    // 1. The manoeuvre needs a single white queen against a black rook.
    if (P.m_nWhiteQueens != 1 || P.m_nBlackRooks < 1) {
        P.m_nHeuristics &= ~SH_ZUGZWANGTRIANGLES;
        P.m_nHeurParams = ComputeHeuristicsCode(P);
        return 0;
    }
    const int queen = WhiteQueenSquare(P);
    if (queen == NoSquare)
        return 0;
    // Squares in their record order: second corner, second target, first
    // target, first corner (the queen's home).
    const uint8_t* q = SearchDataOf(P)->m_ZugzwangTriangle.m_QueenSquares;
    first = MakeMove(queen, queen);
    second = first;
    // 2. Away from home the queen goes to the other corner.
    if (queen != q[3]) {
        const uint8_t to = queen == q[0] ? q[3] : q[0];
        // A corner not chosen yet gives no move (a square 255 is no move).
        if (to >= 64)
            return 0;
        first.m_nTo = to;
        return 1;
    }
    // 3. At home: the targets, the first target first unless it fails.
    int n = 0;
    TMove* out[2] = {&first, &second};
    for (uint8_t to : {q[2], q[1]})
        if (to < 64)
            out[n++]->m_nTo = to;
    if (n == 2 && !IsIndicatedMoveWinning(P, first))
        std::swap(first, second);
    return n;
}

void MoveIndicatedMovesFirst(TChessboard& P, int count, TMove* moves)
{
    TMove triangle[2];
    const int n = GetZugzwangTriangleMoves(P, triangle[0], triangle[1]);
    for (int i = 1; i < count; ++i)
        for (int k = 0; k < n; ++k)
            if (SameMove(moves[i], triangle[k])) {
                std::rotate(moves, moves + i, moves + i + 1);
                break;
            }
}

int CollectIndicatedMoves(TChessboard& P, TMove* out)
{
    if (P.m_nMoves <= 13 || !P.m_pProblem)
        return 0;
    TOrderedMoveSet moves;
    TSmallByteSet anywhere{};  // no free squares: pawns judged by their distance from the black king
    for (const auto& [key, target] : P.m_pProblem->m_mIndicatedTargets)
        FindMoveTowardTargetBoard(P, target.m_Position.m_Squares, anywhere, moves);
    int n = 0;
    for (const TMove& move : moves) {
        if (n == MAX_MOVES)
            break;
        out[n++] = move;
    }
    return n;
}
