#include "engine/forced_mate/short_mate_probes.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/predicates/line_scans.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The plies a mate within `limit` can take with White to move: odd.
int MatingPlies(const TChessboard& p, int limit)
{
    int plies = limit < p.m_nMoves ? limit : p.m_nMoves;
    if (plies > 0 && plies % 2 == 0)
        --plies;
    return plies;
}

// The White line piece that gives check once the move leaves its line to
// the black king, or 255: the en-passant capture's discovered checker, or
// the first man behind the origin, away from the king, when it is a White
// piece of the line's kind.
int FindDiscoveringPiece(TChessboard& p, const TMove& m)
{
    const int from = m.m_nFrom, to = m.m_nTo;
    const uint8_t piece = p.m_Squares[from];
    if (PieceKind(piece) == KIND_PAWN && SquareFile(from) != SquareFile(to) && p.m_Squares[to] == 0)
        return FindDiscoveredCheckPiece(p, m);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = SquareFile(from) - kf, dr = SquareRank(from) - kr;
    if ((df && dr && std::abs(df) != std::abs(dr)) || (!df && !dr))
        return NoSquare;
    const int sf = Sign(df), sr = Sign(dr);
    // The squares between the king and the origin are empty.
    for (int f = kf + sf, r = kr + sr; f != SquareFile(from) || r != SquareRank(from); f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return NoSquare;
    // The move leaves the line: not towards the king nor away from it.
    const int mf = SquareFile(to) - SquareFile(from), mr = SquareRank(to) - SquareRank(from);
    if (mf * sr == mr * sf)
        return NoSquare;
    const bool straight = !sf || !sr;
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (!code)
            continue;
        const bool discovers = straight ? IsWhiteRookOrQueen(code) : IsWhiteBishopOrQueen(code);
        return discovers ? MakeSquare(f, r) : NoSquare;
    }
    return NoSquare;
}

// Black could simply take what the move brings: the discovering piece, or
// the moved piece (by a man other than the king, unpinned) or, next to the
// black king, an undefended moved piece by the king.
bool IsMoveUnsafe(TChessboard& p, const TMove& m)
{
    const int from = m.m_nFrom, to = m.m_nTo;
    const int discovering = FindDiscoveringPiece(p, m);
    if (discovering != NoSquare)
        return TestMoveInPlace(p, SquareFile(discovering), SquareRank(discovering), m);
    const uint8_t piece = p.m_Squares[from];
    uint8_t attacker;
    p.m_Squares[from] = 0;
    const bool taken = FindUnpinnedBlackAttackerExceptKing(p, SquareFile(to), SquareRank(to), &attacker);
    p.m_Squares[from] = piece;
    if (taken)
        return true;
    const int king = p.BlackKingSquare();
    if (KingDistance(to, king) >= 2)
        return false;
    p.m_Squares[from] = 0;
    p.m_Squares[king] = 0;
    uint8_t defender;
    const bool defended = FindWhiteAttacker(p, SquareFile(to), SquareRank(to), &defender);
    p.m_Squares[king] = BK;
    p.m_Squares[from] = piece;
    return !defended;
}

// The common walk of the probes: White's moves that Black cannot simply
// take, each judged by Black's replies; the line goes on after a single
// escaping reply that does not take the moved piece.
template <class Judge, class Continue>
bool TryWhiteMoves(TChessboard& p, int plies, Judge judge, Continue next)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (IsMoveUnsafe(p, moves[i]))
            continue;
        TChessboard* after = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*after, &move) != MOVE_MADE)
            continue;
        TMove escape{};
        const int judged = judge(*after, &escape);
        if (judged == REPLIES_ALL_MET)
            return true;
        if (judged != REPLIES_ONE_ESCAPE || escape.m_nTo == moves[i].m_nTo || plies < 3)
            continue;
        TChessboard* reply = CopyToNextPly(*after);
        if (MakeBlackMove(*reply, &escape, 0) != MOVE_MADE)
            continue;
        if (next(*reply, plies - 2))
            return true;
    }
    return false;
}

int OnlyMovesJudge(TChessboard& after, TMove* escape)
{
    return FindOnlyBlackMoveAvoidingMateInOne(after, escape, -1);
}

}  // namespace

bool HasForcedMateByOnlyMoves(TChessboard& p, int limit)
{
    if (p.m_nMoves >= 1 && HasWhiteMateInOne(p))
        return true;
    const int plies = MatingPlies(p, limit);
    if (plies <= 1)
        return false;
    return TryWhiteMoves(p, plies, OnlyMovesJudge, [](TChessboard& q, int l) { return HasForcedMateByOnlyMoves(q, l); });
}

bool ProbeWhiteMovesWithinSevenPlies(TChessboard& p)
{
    const int plies = MatingPlies(p, 7);
    if (plies <= 1)
        return false;
    return TryWhiteMoves(p, plies, OnlyMovesJudge, [](TChessboard& q, int l) { return HasForcedMateByOnlyMoves(q, l); });
}

bool FindMateWithinPlies(TChessboard& p, int limit)
{
    if (p.m_nMoves >= 1 && HasWhiteMateInOne(p))
        return true;
    const int plies = MatingPlies(p, limit);
    if (plies <= 1)
        return false;
    return TryWhiteMoves(p, plies, FindSingleBlackDefenceToMateInOne,
                         [](TChessboard& q, int l) { return FindMateWithinPlies(q, l); });
}
