// The refutation test of Black's replies in the queen-attack probes.
#include "engine/predicates/deepening_probes.h"

#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/white_captures_on_square.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"

namespace {

// The white king stands next to the square and may take there: Black does
// not attack it once the king has left its own square.
bool WhiteKingTakes(TChessboard& p, int square)
{
    const int king = p.WhiteKingSquare();
    if (KingDistance(king, square) != 1)
        return false;
    const uint8_t saved = p.m_Squares[king];
    p.m_Squares[king] = 0;
    const bool defended = IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square));
    p.m_Squares[king] = saved;
    return !defended;
}

// White takes the black piece on the square at once: the king, or, unless
// White is in check by another piece, an unpinned man other than the king.
bool WhiteTakesAtOnce(TChessboard& p, int square)
{
    if (WhiteKingTakes(p, square))
        return true;
    if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != square)
        return false;
    uint8_t attacker = 0;
    return FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(square), SquareRank(square), &attacker);
}

// The move that led to the position took a man or moved a pawn.
bool IsIrreversible(const TChessboard& p)
{
    const TChessboard& before = *p.m_pParent;
    const TMove& move = p.m_LastMove;
    if (move.IsPass())
        return false;
    return before.m_Squares[move.m_nTo] != 0 || PieceKind(before.m_Squares[move.m_nFrom]) == KIND_PAWN;
}

// Black's castling state: 2 for the long and 1 for the short castling, each
// while king and rook stand on e8 and the corner as at the root and no move
// of the line went to either square.
int BlackCastlingState(const TChessboard& p)
{
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (!root || p.m_Squares[60] != BK || root->m_Squares[60] != BK || !IsSquareUntouchedSinceRoot(p, 60))
        return 0;
    int state = 0;
    for (const int corner : {56, 63})
        if (p.m_Squares[corner] == BR && root->m_Squares[corner] == BR && IsSquareUntouchedSinceRoot(p, corner))
            state |= corner == 56 ? 2 : 1;
    return state;
}

// The position repeats one of the line's earlier positions with the same
// side to move, reached without a pawn move or capture in between, and that
// earlier position lies inside the problem's working plies.
bool RepeatsEarlierPosition(const TChessboard& p)
{
    const TChessboard* node = &p;
    for (int back = 1;; ++back) {
        // 1. The move passed over must be reversible.
        if (!node->m_pParent || IsIrreversible(*node))
            return false;
        node = node->m_pParent;
        if (back < 4 || back % 2 != 0)
            continue;
        // 2. Same squares and, unless the king has been on e8's square
        // since, the same castling state.
        if (std::memcmp(node->m_Squares, p.m_Squares, sizeof p.m_Squares) != 0)
            continue;
        if (IsSquareUntouchedSinceRoot(*node, 60) && BlackCastlingState(*node) != BlackCastlingState(p))
            continue;
        const uint16_t working = p.m_pProblem ? p.m_pProblem->m_nPlies : 0;
        return node->m_nMoves != 0 && node->m_nMoves <= working;
    }
}

}  // namespace

bool IsRefutingBlackReply(TChessboard& p)
{
    const int to = p.m_LastMove.m_nTo;
    const uint8_t moved = p.m_Squares[to];
    const bool searchData = p.m_pSearchData && p.m_pSearchData->m_bSearchData;
    // 1. The king left the edge while the edge-keeping rule is forced.
    if ((p.m_nHeuristics & SH_KEEPKINGONTHEEDGE) && searchData &&
        SearchDataOf(p)->m_HeuristicBytesA.m_bKeepKingOnEdgeRerun && moved == BK && !HasWhiteMateInOne(p))
        return true;
    // 2. A new queen nothing can take.
    uint8_t capturer = 0;
    if (p.m_LastMove.PromotionKind() == KIND_QUEEN &&
        !HasLegalWhiteCapturerOfSquare(p, SquareFile(to), SquareRank(to), &capturer) && !HasWhiteMateInOne(p))
        return true;
    // 3. White in check: by two pieces, or around a rook move that White
    // cannot answer by taking the rook.
    if (p.m_nWhiteKingChecker >= 0) {
        if (p.m_nWhiteKingChecker == 64)
            return true;
        if (moved == BR)
            return p.m_nWhiteKingChecker == to ? !WhiteTakesAtOnce(p, to) : !WhiteKingTakes(p, to);
    }
    // 4. The attack has no queen left.
    if (p.m_nWhiteQueens == 0)
        return true;
    // 5. Free black rooks and queens while the white king is far away.
    const int heavy = p.m_nBlackRooks + p.m_nBlackQueens;
    if (KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) > 3 && heavy > 0) {
        if (heavy >= 2)
            return true;
        for (int s = 0; s < 64; ++s)
            if (p.m_Squares[s] == BR || p.m_Squares[s] == BQ)
                return !WhiteTakesAtOnce(p, s);
    }
    // 6. A repetition.
    return RepeatsEarlierPosition(p);
}
