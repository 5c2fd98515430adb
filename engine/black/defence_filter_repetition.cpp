#include "engine/black/defence_filter_repetition.h"

#include <cstring>

namespace {

// Some board of the line below the top (which has no parent) ended its move
// on the square.
bool LineTouchesSquare(const TChessboard& board, int square)
{
    for (const TChessboard* b = &board; b && b->m_pParent; b = b->m_pParent)
        if (b->m_LastMove.m_nTo == square)
            return true;
    return false;
}

// The move that led to the board can be played back: no pawn moved, nothing
// was taken (a pass takes nothing).
bool IsReversibleStep(const TChessboard& board)
{
    const TMove& m = board.m_LastMove;
    if (PieceKind(board.m_Squares[m.m_nTo]) == KIND_PAWN)
        return false;
    return m.IsPass() || board.m_pParent->m_Squares[m.m_nTo] == 0;
}

bool SameBoard(const TChessboard& a, const TChessboard& b)
{
    return std::memcmp(a.m_Squares, b.m_Squares, 64) == 0 &&
           FilterCastlingState(a, false) == FilterCastlingState(b, false);
}

bool IsCountablePlies(const TChessboard& repeated, const TChessboard& board, uint16_t workingPlies)
{
    const uint16_t p = repeated.m_nMoves;
    return ((p ^ board.m_nMoves) & 1) == 0 && p <= workingPlies && p != 0;
}

}  // namespace

int FilterCastlingState(const TChessboard& b, bool white)
{
    const TChessboard* root = b.m_pSearchData ? b.m_pSearchData->m_pRootBoard : nullptr;
    const int king = white ? 4 : 60, rookA = white ? 0 : 56, rookH = white ? 7 : 63;
    const uint8_t kingCode = white ? WK : BK, rookCode = white ? WR : BR;
    if (!root || root->m_Squares[king] != kingCode || b.m_Squares[king] != kingCode || LineTouchesSquare(b, king))
        return 0;
    auto rookStays = [&](int square) {
        return root->m_Squares[square] == rookCode && b.m_Squares[square] == rookCode && !LineTouchesSquare(b, square);
    };
    return 2 * (rookStays(rookA) ? 1 : 0) + (rookStays(rookH) ? 1 : 0);
}

const TChessboard* FindEarlierEqualBoard(const TChessboard& board)
{
    const TChessboard* b = &board;
    for (int k = 1;; ++k) {
        if (!b->m_pParent || !IsReversibleStep(*b))
            return nullptr;
        b = b->m_pParent;
        if (k >= 4 && (k & 1) == 0 && SameBoard(*b, board))
            return b;
    }
}

TFilterRepetition TestFilterRepetition(const TChessboard& next, bool singleWhiteUnit, uint16_t workingPlies,
                                       uint16_t* plies)
{
    const TChessboard& position = *next.m_pParent;
    // 1. / 2. The first earlier equal board.
    const TChessboard* match = FindEarlierEqualBoard(next);
    // 3. Its plies must count.
    if (!match || !IsCountablePlies(*match, next, workingPlies))
        return TFilterRepetition::None;
    const uint16_t p = match->m_nMoves;
    // 4. How far back (the short-depth register is not kept: plies apart).
    const int distance = p - next.m_nMoves;
    *plies = p;
    // 5. In the passes with heuristics the node ends at once.
    if (position.m_nPass <= 1 && !singleWhiteUnit)
        return TFilterRepetition::VerdictNow;
    // 6. Close to the end a far repetition must be the third occurrence.
    if (distance > 4 && position.m_nMoves <= 15) {
        const TChessboard* earlier = FindEarlierEqualBoard(*match);
        if (!earlier || !IsCountablePlies(*earlier, next, workingPlies))
            return TFilterRepetition::None;
    }
    // 7. A far repetition is searched first, a near one ends the node.
    return distance > 4 ? TFilterRepetition::SearchFirst : TFilterRepetition::Deferred;
}
