#include "engine/predicates/mobility_lists.h"

#include <algorithm>

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/square_pair.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

enum class TBlackTest { SafeCapturingPawns, Safe, LegalCapturingPawns };

// White passes on a copy in the next ply slot (also in check).
TChessboard& PassWhiteOnCopy(TChessboard& p)
{
    TChessboard* next = CopyToNextPly(p);
    const int king = p.WhiteKingSquare();
    next->m_LastMove = MakeMove(king, king);
    --next->m_nMoves;
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        SearchDataOf(p)->m_PlyResult[next->m_nMoves] = 0;
    next->m_nBlackKingChecker = p.m_nBlackKingChecker;
    return *next;
}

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
        return ListBlackPieces(PassWhiteOnCopy(p), set, test);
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

}  // namespace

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
