#include "engine/white/mating_move_collectors.h"

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/black_reply_walk.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/white/line_repetition.h"

namespace {

// Black, after its reply, has a piece move that escapes the short mates.
bool HasEscapingPieceMove(TChessboard& r)
{
    return (r.m_nHeuristics & SH_SEASNAKE) ? HasBlackPieceMoveEscapingMate(r) : HasBlackPieceMoveEscapingMateInOne(r);
}

// White mates after the reply: in one with one ply left, else in two.
bool QuickMate(TChessboard& r) { return ReplyMatesWithinThree(r); }
bool QuickerMate(TChessboard& r) { return LookForQuickerMate(r); }

// Every Black reply to the White move just made on c is answered: mated by
// `mates`, or a back move of the piece Black moved last (from its target
// to its source) that repeats no position of the line.
template <class Mates>
bool AreAllRepliesAnswered(TChessboard& c, const TMove& b, Mates mates)
{
    bool replied = false;
    const TReplyWalk walk = WalkBlackReplies(c, [&](const TMove& r, TChessboard& after) {
        replied = true;
        if (r.m_nFrom == b.m_nTo && r.m_nTo == b.m_nFrom && !r.IsPass())
            return FindSameSideRepetition(after) != 0;
        return (r.m_nTo != b.m_nFrom || after.m_nMoves == 1 || HasEscapingPieceMove(after)) && !mates(after);
    });
    if (walk != TReplyWalk::Done)
        return false;
    // No legal reply is a mate only when Black is in check.
    return replied || c.m_nBlackKingChecker >= 0;
}

template <class Mates>
int CollectMatingMoves(TChessboard& p, TMove* out, Mates mates)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        TMove w = moves[i];
        TChessboard* c = CopyToNextPly(p);
        if (MakeWhiteMove(*c, &w) == MOVE_REFUSED)
            continue;
        if (AreAllRepliesAnswered(*c, p.m_LastMove, mates))
            out[count++] = moves[i];
    }
    return count;
}

// Black has a reply other than the exact reversal of m that escapes.
bool BlackEscapesOtherThanReversal(TChessboard& c, const TMove& m)
{
    return AllBlackRepliesAnswered(c, m);
}

}  // namespace

int CollectWhiteMovesMatingUnlessRepetition(TChessboard& position, TMove* moves)
{
    return CollectMatingMoves(position, moves, QuickMate);
}

int CollectWhiteMovesQuickMatingUnlessRepetition(TChessboard& position, TMove* moves)
{
    return CollectMatingMoves(position, moves, QuickerMate);
}

int CollectQuietMovesOfWhitePiece(TChessboard& p, int square, int count, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = GetWhitePieceMoves(p, square, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TMove w = moves[i];
        TChessboard* c = CopyToNextPly(p);
        if (MakeWhiteMove(*c, &w) == MOVE_REFUSED || c->m_nBlackKingChecker >= 0)
            continue;
        // a. Black can take the piece.
        if (CanBlackCaptureWithChecker(*c, w.m_nTo, c->m_nBlackKingChecker))
            continue;
        // b. After a black pass White mates within two moves.
        TChessboard* passed = CopyToNextPly(*c);
        if (!MakeBlackPassMove(*passed) || !QuickMate(*passed))
            continue;
        // c. Once only.
        bool listed = false;
        for (int j = 0; j < count && !listed; ++j)
            listed = SameMove(out[j], moves[i]);
        if (!listed)
            out[count++] = moves[i];
    }
    return count;
}

uint8_t HasWhiteAnswerToBlackMove(TChessboard& p, const TMove& m, TSmallByteSet* kingSquares, int exempt)
{
    // 1. A quick mate.
    if (QuickMate(p))
        return 1;
    // 2. After a capture only a mate answers.
    if (!m.IsPass() && p.m_pParent && p.m_pParent->m_Squares[m.m_nTo] != 0)
        return 0;
    // 3. White's moves.
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    const uint8_t pair[2] = {static_cast<uint8_t>(exempt), static_cast<uint8_t>(exempt)};
    uint8_t result = 0;
    for (int i = 0; i < n; ++i) {
        TMove w = moves[i];
        TChessboard* c = CopyToNextPly(p);
        if (MakeWhiteMove(*c, &w) == MOVE_REFUSED)
            continue;
        const uint8_t taken = p.m_Squares[moves[i].m_nTo];
        if (IsBlackPiece(taken) && PieceKind(taken) >= KIND_BISHOP && DoAllOtherBlackMovesAllowMate(*c, pair))
            return 1;
        if (BlackEscapesOtherThanReversal(*c, m))
            continue;
        if (!kingSquares)
            return 1;
        result = 1;
        if (moves[i].m_nFrom == p.WhiteKingSquare())
            kingSquares->Add(moves[i].m_nTo);
    }
    return result;
}
