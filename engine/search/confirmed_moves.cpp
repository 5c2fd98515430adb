#include "engine/search/confirmed_moves.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "board/move_makers.h"
#include "board/escapes.h"
#include "board/perft.h"
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/sort_indication_walk.h"
#include "engine/search/register_access.h"
#include "problem/chess_problem.h"

namespace {

// White's move m mates at once, or every Black reply leads to a registered
// mate in the plies left after it.
bool MoveIsConfirmed(TChessboard& P, TMove m)
{
    TChessboard* c = CopyToNextPly(P);
    if (!MakeWhiteMoveForAnalysis(*c, &m))
        return false;
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(*c, replies, MAX_MOVES);
    if (n == 0)
        return c->m_nBlackKingChecker >= 0;  // stalemate proves nothing
    if (c->m_nMoves < 2)
        return false;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(*c);
        TMove reply = replies[i];
        if (!MakeBlackMoveForAnalysis(*after, &reply, 0) || !IsKnownMateInAggregatedRegister(*after))
            return false;
    }
    return true;
}

}  // namespace

TMove FindRegisteredMatingMoves(TChessboard& P, TMoveList* moves, int* count)
{
    if (count)
        *count = 0;
    if (moves)
        moves->m_Moves.clear();
    const TSearchData* sd = SearchDataOf(P);
    if (P.m_nRootMoves <= 9 || !(P.m_nMoves > 2 || (sd && sd->m_bAuxiliaryRun && sd->m_ProbeState.m_nProbeFlag)))
        return TMove{};
    if (!IsKnownMateInAggregatedRegister(P))
        return TMove{};
    TMove list[MAX_MOVES];
    const int n = P.m_nWhiteKingChecker >= 0 ? GenerateWhiteEvasions(P, list, MAX_MOVES)
                                             : GenerateWhiteMoves(P, list, MAX_MOVES);
    TMove first{};
    int found = 0;
    for (int i = 0; i < n; ++i) {
        if (!MoveIsConfirmed(P, list[i]))
            continue;
        if (found++ == 0)
            first = list[i];
        if (!moves)
            break;
        moves->Add(list[i]);
    }
    if (count)
        *count = found;
    return first;
}

int FindPinnedBlackPieceOnKingLine(const TChessboard& P, int s)
{
    const int k = P.BlackKingSquare();
    const int df = SquareFile(k) - SquareFile(s), dr = SquareRank(k) - SquareRank(s);
    const uint8_t pinner = P.m_Squares[s];
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = std::abs(df) == std::abs(dr);
    if (s == k || !(straight || diagonal))
        return 0;
    if (straight ? !IsWhiteRookOrQueen(pinner) : !IsWhiteBishopOrQueen(pinner))
        return 0;
    const int step = 8 * ((dr > 0) - (dr < 0)) + ((df > 0) - (df < 0));
    int d = s + step;
    while (d != k && P.m_Squares[d] == 0)
        d += step;
    if (d == k)
        return 0;
    const uint8_t piece = P.m_Squares[d];
    if (!IsBlackPiece(piece) || (straight ? IsBlackRookOrQueen(piece) : IsBlackBishopOrQueen(piece)))
        return 0;
    for (int e = d + step; e != k; e += step)
        if (P.m_Squares[e] != 0)
            return 0;
    return d;
}

bool HasUnansweredQueenPromotion(TChessboard& P)
{
    if (HasWhiteMateInOne(P))
        return true;
    TMove list[MAX_MOVES];
    const int n = P.m_nWhiteKingChecker >= 0 ? GenerateWhiteEvasions(P, list, MAX_MOVES)
                                             : GenerateWhiteMoves(P, list, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TMove move = list[i];
        if (move.PromotionKind() != KIND_QUEEN)
            continue;
        TChessboard* c = CopyToNextPly(P);
        if (!MakeWhiteMoveForAnalysis(*c, &move))
            continue;
        if (IsArrivedPieceSafe(*c, move.m_nTo))
            return true;
    }
    return false;
}

bool IsValidSquareCode(uint8_t c)
{
    switch (c) {
    case 0:
    case WK: case WP: case WB: case WR: case WQ: case WN:
    case BK: case BP: case BB: case BR: case BQ: case BN:
    case BP_FIXED:
        return true;
    default:
        return false;
    }
}

TMoveWithText LastMoveText(const TChessboard& position)
{
    const TMove& move = position.m_LastMove;
    if (move.m_nFrom >= 64 || move.m_nTo >= 64)
        return {move, std::string()};
    if (!position.m_pParent)
        return {move, MoveNotationString(move, position.m_Squares[move.m_nTo], 0)};
    const TChessboard& before = *position.m_pParent;
    const uint8_t piece = before.m_Squares[move.m_nFrom];
    const bool capture = (before.m_Squares[move.m_nTo] != 0 && !move.IsPass()) ||
                         (PieceKind(piece) == KIND_PAWN && SquareFile(move.m_nFrom) != SquareFile(move.m_nTo));
    return {move, MoveNotationString(move, piece, capture ? 1 : 0)};
}

TMove LastMoveTextBuf(const TChessboard& position, char* buffer, size_t size)
{
    const TMoveWithText last = LastMoveText(position);
    if (buffer && size > 0) {
        const size_t n = std::min(size - 1, last.m_sText.size());
        std::memcpy(buffer, last.m_sText.data(), n);
        buffer[n] = '\0';
    }
    return last.m_Move;
}

void RecordCandidateProbe(TChessProblem& problem, const TChessboard& position, uint16_t value)
{
    TSquares64 squares;
    std::memcpy(squares.data(), position.m_Squares, 64);
    problem.m_mCandidateProbes.insert({squares, value});
}
