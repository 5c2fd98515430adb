#include "engine/white/line_searches.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "engine/forced_mate/king_route.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

int Deepen(TChessboard& p, TMove* out, int from, int to, TLineStepMember member)
{
    for (int d = from; d <= to; ++d)
        if (FindWhiteLineByDeepeningStep(p, static_cast<uint16_t>(d), member)) {
            if (out)
                *out = SearchDataOf(p)->m_LineMove;
            return d;
        }
    return 0;
}

bool HasLineSquare(const TChessboard& p)
{
    return static_cast<int8_t>(SearchDataOf(p)->m_nLineSquare) >= 0;
}

int Sign(int x) { return (x > 0) - (x < 0); }

// A step of the white king that uncovers a check: the king stands on a
// line with the black king, nothing between them, the step leaves the
// line, and behind the king on it stands a white line piece of the line's
// kind.
bool DoesKingStepUncoverCheck(const TChessboard& p, const TMove& m)
{
    const int wk = p.WhiteKingSquare(), bk = p.BlackKingSquare();
    const int df = SquareFile(wk) - SquareFile(bk), dr = SquareRank(wk) - SquareRank(bk);
    const bool straight = df == 0 || dr == 0;
    if (!straight && std::abs(df) != std::abs(dr))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    // Empty between the kings.
    for (int f = SquareFile(bk) + sf, r = SquareRank(bk) + sr; MakeSquare(f, r) != wk; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)] != 0)
            return false;
    // The step leaves the line (not along it, towards or away).
    const int mf = SquareFile(m.m_nTo) - SquareFile(wk), mr = SquareRank(m.m_nTo) - SquareRank(wk);
    if ((mf == sf && mr == sr) || (mf == -sf && mr == -sr))
        return false;
    // The first piece behind the king.
    for (int f = SquareFile(wk) + sf, r = SquareRank(wk) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (code == 0)
            continue;
        return straight ? IsWhiteRookOrQueen(code) : IsWhiteBishopOrQueen(code);
    }
    return false;
}

bool ProbePreparedWithWhiteToMove(TChessboard& p)
{
    const TSearchData* data = SearchDataOf(p);
    if (!data || !data->m_pPreparedMoves || data->m_nPreparedMoves == 0)
        return false;
    const int wk = p.WhiteKingSquare();
    for (int i = 0; i < data->m_nPreparedMoves; ++i) {
        TMove m = data->m_pPreparedMoves[i];
        // 1. A king step is tried only when it uncovers a check.
        if (m.m_nFrom == wk && KingDistance(m.m_nFrom, m.m_nTo) == 1 && !DoesKingStepUncoverCheck(p, m))
            continue;
        // 2. The move must check.
        TChessboard* c = CopyToNextPly(p);
        if (MakeWhiteMove(*c, &m) == MOVE_REFUSED || c->m_nBlackKingChecker < 0)
            continue;
        const int to = m.m_nTo;
        if (c->m_nBlackKingChecker != to) {
            // 3. A discovered or double check: the king must not take the
            // moved piece.
            if (KingDistance(c->BlackKingSquare(), to) != 1)
                return true;
            TScopedLift king(*c, c->BlackKingSquare());
            if (IsSquareAttackedByWhite(*c, SquareFile(to), SquareRank(to)))
                return true;
            continue;
        }
        // 4. The moved piece checks: Black must not be able to take it.
        if (!CanBlackTakeOn(*c, to))
            return true;
    }
    return false;
}

}  // namespace

int FindWhiteLineByDeepening(TChessboard& p, TMove* out, TLineStepMember member)
{
    if (!HasLineSquare(p))
        return 0;
    return Deepen(p, out, 1, 7, member);
}

int FindWhiteLineByDeepeningShort(TChessboard& p, TMove* out)
{
    if (!HasLineSquare(p))
        return 0;
    const int d = Deepen(p, out, 1, 3, TLineStepMember::First);
    return d ? d : Deepen(p, out, 4, 4, TLineStepMember::Third);
}

bool FindPathAvoidingSquares(TChessboard& p, int start, int target, uint8_t* path, const uint8_t* list)
{
    uint8_t attacked[64], visited[64], route[64];
    std::memset(attacked, 255, sizeof attacked);
    std::memset(visited, 255, sizeof visited);
    std::memset(route, 255, sizeof route);
    if (list)
        for (int i = 0; i < list[64] && i < 64; ++i)
            if (list[i] < 64)
                attacked[list[i]] = 1;
    route[0] = static_cast<uint8_t>(start);
    if (!SearchKingStepPath(p, 1, route, start, target, attacked, visited))
        return false;
    if (path)
        std::memcpy(path, route, sizeof route);
    return true;
}

bool ProbePreparedWhiteMoves(TChessboard& p)
{
    if (p.IsWhiteToMove())
        return ProbePreparedWithWhiteToMove(p);
    // Black to move: the test runs after a Black pass. Black in check has
    // no pass, and a copy with Black still to move would only ask the same
    // question again.
    if (p.m_nBlackKingChecker >= 0)
        return false;
    return ProbePreparedWithWhiteToMove(PassOnNextPly(p));
}
