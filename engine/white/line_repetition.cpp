#include "engine/white/line_repetition.h"

#include <cstring>

#include "board/movegen.h"
#include "problem/chess_problem.h"

namespace {

constexpr int BlackKingStart = 60, BlackQueenRookStart = 56, BlackKingRookStart = 63;
// The tempo walk compares at 3, 5, 7 and 9 plies up, no further.
constexpr int TempoComparisons = 4;

int WorkingPlies(const TChessboard& p)
{
    return p.m_pProblem ? p.m_pProblem->m_nPlies : p.m_nRootMoves;
}

bool HasBlackCastlingQuestion(const TChessboard& p)
{
    return p.m_Squares[BlackKingStart] == BK &&
           (p.m_Squares[BlackQueenRookStart] == BR || p.m_Squares[BlackKingRookStart] == BR);
}

// Equal boards and, where the black king and a rook stand at home, equal
// castling rights: only then can the earlier position stand for this one.
bool IsSamePosition(const TChessboard& a, const TChessboard& b)
{
    if (std::memcmp(a.m_Squares, b.m_Squares, sizeof a.m_Squares) != 0)
        return false;
    return !HasBlackCastlingQuestion(a) || BlackCastlingCodeByLine(a) == BlackCastlingCodeByLine(b);
}

// Goes `plies` plies up over reversible moves; null when the chain ends or
// a move on the way cannot be taken back.
const TChessboard* UpOverReversible(const TChessboard* p, int plies)
{
    for (int i = 0; i < plies && p; ++i)
        p = IsReversibleLastMove(*p) ? p->m_pParent : nullptr;
    return p;
}

// The walk: first comparison `firstGap` plies up, then every second ply;
// limit 0 walks as far as the reversible moves go.
int WalkLine(const TChessboard& p, int firstGap, int limit)
{
    const TChessboard* earlier = UpOverReversible(&p, firstGap);
    for (int compared = 0; earlier; earlier = UpOverReversible(earlier, 2)) {
        if (IsSamePosition(p, *earlier)) {
            const int plies = earlier->m_nMoves;
            return plies != 0 && plies <= WorkingPlies(p) ? plies : 0;
        }
        if (limit && ++compared == limit)
            return 1;
    }
    return 0;
}

}  // namespace

bool IsReversibleLastMove(const TChessboard& p)
{
    const TMove& m = p.m_LastMove;
    if (m.IsPass())
        return true;
    if (PieceKind(p.m_Squares[m.m_nTo]) == KIND_PAWN)
        return false;
    return p.m_pParent && p.m_pParent->m_Squares[m.m_nTo] == 0;
}

int BlackCastlingCodeByLine(const TChessboard& p)
{
    if (!HasBlackCastlingQuestion(p) || !IsSquareUntouchedSinceRoot(p, BlackKingStart))
        return 0;
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (!root)
        return 0;
    auto right = [&](int corner) {
        return root->m_Squares[corner] == BR && p.m_Squares[corner] == BR && IsSquareUntouchedSinceRoot(p, corner);
    };
    return 2 * right(BlackQueenRookStart) + right(BlackKingRookStart);
}

int FindSameSideRepetition(const TChessboard& p)
{
    return WalkLine(p, 4, 0);
}

int FindTempoRepetition(const TChessboard& p)
{
    return WalkLine(p, 3, TempoComparisons);
}
