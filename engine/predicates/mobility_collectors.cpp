#include "engine/predicates/mobility_collectors.h"

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_probes.h"

namespace {

void Append(TSquareList64& list, int square)
{
    if (list.m_nCount < 64)
        list.m_Squares[list.m_nCount++] = static_cast<uint8_t>(square);
}

// The legal moves of the white piece on the square.
int LegalWhitePieceMoves(TChessboard& p, int square, TMove* moves)
{
    const int n = GetWhitePieceMoves(p, square, moves, MAX_MOVES);
    return FilterLegalWhiteMoves(p, moves, n);
}

}  // namespace

int CollectMobileWhitePieces(TChessboard& p, TSquareList64& squares)
{
    squares.m_nCount = 0;
    TChessboard* q = &p;
    if (!p.IsWhiteToMove()) {
        if (p.m_nBlackKingChecker >= 0)
            return 0;
        q = &MakeBlackPass(p);
    }
    TMove moves[MAX_MOVES];
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(q->m_Squares[s]) && LegalWhitePieceMoves(*q, s, moves) > 0)
            Append(squares, s);
    return squares.m_nCount;
}

int CountBlackPiecesWithQuietMoves(TChessboard& p, TSmallByteSet& squares)
{
    TChessboard& q = p.IsWhiteToMove() ? MakeWhitePass(p) : p;
    int count = 0;
    TMove moves[MAX_MOVES];
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(q.m_Squares[s]))
            continue;
        int n = GetBlackPieceMoves(q, s, moves, MAX_MOVES);
        n = FilterLegalBlackMoves(q, moves, n);
        for (int i = 0; i < n; ++i) {
            const TMove& m = moves[i];
            // An en-passant capture lands on an empty square too.
            const bool pawnTakes =
                PieceKind(q.m_Squares[s]) == KIND_PAWN && SquareFile(m.m_nFrom) != SquareFile(m.m_nTo);
            if (!m.IsPass() && q.m_Squares[m.m_nTo] == 0 && !pawnTakes) {
                ++count;
                squares.Add(static_cast<uint8_t>(s));
                break;
            }
        }
    }
    return count;
}

int MinBlackMobilityAfterWhiteChecks(TChessboard& p)
{
    int least = p.BlackPieceCount() + 1;
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n && least > 0; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*next, &move) || next->m_nBlackKingChecker < 0 || next->m_nMoves == 0)
            continue;
        const int mobility = CanBlackMoveAfterWhitePass(*next) ? 1 : 0;
        if (mobility < least)
            least = mobility;
    }
    return least;
}
