#include "engine/white/sea_snake_defences.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/pins.h"
#include "engine/forced_mate/basic_filter_search.h"
#include "engine/forced_mate/short_forcing_tests.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "engine/threads/heuristics_code.h"

namespace {

// SH_SEASNAKE cleared in a position, its parameters word following; both
// words come back when the guard ends (also on an exception).
class TSeaSnakeOff {
public:
    explicit TSeaSnakeOff(TChessboard& p) : m_Position(p), m_nWord(p.m_nHeuristics), m_nParams(p.m_nHeurParams)
    {
        p.m_nHeuristics &= ~SH_SEASNAKE;
        p.m_nHeurParams = ComputeHeuristicsCode(p);
    }
    ~TSeaSnakeOff()
    {
        m_Position.m_nHeuristics = m_nWord;
        m_Position.m_nHeurParams = m_nParams;
    }
    TSeaSnakeOff(const TSeaSnakeOff&) = delete;  // restores one position once
    TSeaSnakeOff& operator=(const TSeaSnakeOff&) = delete;

private:
    TChessboard& m_Position;
    uint32_t m_nWord, m_nParams;
};

// The record's two squares and piece.
struct TRecordSquares {
    int m_nA = NoSquare, m_nB = NoSquare;
    uint8_t m_nPiece = NoSquare;
    // The plan's move count; the record keeps none yet, which reads as 0.
    int m_nMoveCount = 0;
};

TRecordSquares RecordOf(const TChessboard& p)
{
    TRecordSquares r;
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData) {
        const TSeaSnakeRecord& record = SearchDataOf(p)->m_SeaSnake;
        r.m_nA = record.m_Record[SS_PENDULUM_2];
        r.m_nB = record.m_Record[SS_PENDULUM_1];
        r.m_nPiece = record.m_Record[SS_PIECE];
    }
    return r;
}

bool IsRecordSquare(const TRecordSquares& r, int s) { return s < 64 && (s == r.m_nA || s == r.m_nB); }

// No accepted reply: a stalemate holds (a draw is no win for White), a
// mate or a list the veto mode emptied does not.
bool NoReplyHolds(TChessboard& p)
{
    if (p.m_nBlackKingChecker >= 0)
        return false;
    TMove legal[MAX_MOVES];
    return GenerateLegalMoves(p, legal, MAX_MOVES) == 0;
}

bool IsPawnStepToEmpty(const TChessboard& p, const TMove& m)
{
    return PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN && SquareFile(m.m_nFrom) == SquareFile(m.m_nTo) &&
           p.m_Squares[m.m_nTo] == 0;
}

// White mates quickly after the reply, the sea snake off: bound 11 for a
// record piece leaving its two squares, else 9.
bool QuickMateWithoutSeaSnake(TChessboard& after, const TRecordSquares& r, const TChessboard& p, const TMove& m)
{
    TSeaSnakeOff off(after);
    const bool leaving = IsRecordSquare(r, m.m_nFrom) && p.m_Squares[m.m_nFrom] == r.m_nPiece &&
                         !IsRecordSquare(r, m.m_nTo);
    return TryQuickerMate(after, leaving ? 11 : 9);
}

// Black cannot take on q: its king is not next to q or White guards q, and
// no unpinned black piece other than the king attacks q.
bool BlackCannotTakeOn(const TChessboard& c, int q)
{
    const bool king = KingDistance(c.BlackKingSquare(), q) == 1 &&
                      !IsSquareAttackedByWhiteEx(c, SquareFile(q), SquareRank(q));
    uint8_t attacker;
    return !king && !FindUnpinnedBlackAttackerExceptKing(c, SquareFile(q), SquareRank(q), &attacker);
}

// A white pawn on the seventh rank promotes where Black cannot take the new
// piece (the pawn lifted for the tests).
bool HasSafeWhitePromotion(TChessboard& c)
{
    for (int s = 48; s < 56; ++s) {
        if (c.m_Squares[s] != WP)
            continue;
        const int file = SquareFile(s);
        auto free = [&](int q) { return IsWhiteMoveSafeFromPin(c, s, q); };
        struct TLift {
            TChessboard& m_P;
            int m_nSquare;
            ~TLift() { m_P.m_Squares[m_nSquare] = WP; }
        } lift{c, s};
        const bool freeStep = free(s + 8), freeLeft = file > 0 && free(s + 7), freeRight = file < 7 && free(s + 9);
        c.m_Squares[s] = 0;
        const int checker = c.m_nWhiteKingChecker;
        if (checker >= 0) {
            // Only the capture of a single checker standing diagonally in front.
            if (checker != 64 && ((file > 0 && checker == s + 7 && freeLeft) || (file < 7 && checker == s + 9 && freeRight)) &&
                BlackCannotTakeOn(c, checker))
                return true;
            continue;
        }
        if (c.m_Squares[s + 8] == 0 && freeStep && BlackCannotTakeOn(c, s + 8))
            return true;
        for (int side : {-1, 1}) {
            const int q = s + 8 + side;
            if ((side < 0 && file == 0) || (side > 0 && file == 7) || !IsBlackPiece(c.m_Squares[q]) ||
                !(side < 0 ? freeLeft : freeRight))
                continue;
            if (BlackCannotTakeOn(c, q))
                return true;
            // A second pawn two files further on takes back.
            const int other = s + 2 * side;
            if (SquareFile(s) + 2 * side < 0 || SquareFile(s) + 2 * side > 7 || c.m_Squares[other] != WP ||
                !CanWhitePawnCaptureOn(c, SquareFile(q), SquareRank(q)))
                continue;
            c.m_Squares[other] = 0;
            uint8_t attackers[16];
            const int n = ListUnpinnedBlackAttackers(c, SquareFile(q), SquareRank(q), attackers);
            c.m_Squares[other] = WP;
            if (n <= 1)
                return true;
        }
    }
    return false;
}

// A free black pawn on the second rank diagonally next to the first-rank
// square y: the quiet move onto y deserves the deeper search.
bool HasFreePawnBesideOnSecondRank(TChessboard& c, int y)
{
    if (SquareRank(y) != 0 || c.m_nBlackPawns == 0)
        return false;
    for (int side : {-1, 1}) {
        const int f = SquareFile(y) + side;
        if (f < 0 || f > 7)
            continue;
        const int pawn = MakeSquare(f, 1);
        if (IsBlackPiece(c.m_Squares[pawn]) && PieceKind(c.m_Squares[pawn]) == KIND_PAWN &&
            IsBlackMoveSafeFromPin(c, pawn, y))
            return true;
    }
    return false;
}

bool HasBlackPawnOnFirstTwoRanks(const TChessboard& c)
{
    for (int s = 0; s < 16; ++s)
        if (IsBlackPiece(c.m_Squares[s]) && PieceKind(c.m_Squares[s]) == KIND_PAWN)
            return true;
    return false;
}

// The walk over Black's replies shared by both tests: `judge` answers 1
// (holds), 0 (refuted, next reply) for each reply made and not settled by
// the common rules.
template <class Judge>
bool AnyReplyHolds(TChessboard& p, int skipFrom, int skipTo, Judge judge)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, replies, MAX_MOVES);
    bool made = false;
    for (int i = 0; i < n; ++i) {
        const TMove m = replies[i];
        if ((m.m_nFrom == skipFrom && m.m_nTo == skipTo) || IsPawnStepToEmpty(p, m))
            continue;
        TMove move = m;
        TChessboard* after = CopyToNextPly(p);
        const uint8_t result = MakeBlackMove(*after, &move, 0);
        if (result == MOVE_REFUSED)
            continue;
        made = true;
        if (result == MOVE_NO_MATE_LEFT)
            return true;
        if (m.PromotionKind() && !CanWhiteWinPieceOn(*after, SquareFile(m.m_nTo), SquareRank(m.m_nTo)))
            return true;
        if (judge(m, *after))
            return true;
    }
    return !made && NoReplyHolds(p);
}

}  // namespace

bool CanBlackDefendWithoutSeaSnake(TChessboard& p)
{
    const TRecordSquares record = RecordOf(p);
    return AnyReplyHolds(p, NoSquare, NoSquare, [&](const TMove& m, TChessboard& after) {
        return !QuickMateWithoutSeaSnake(after, record, p, m);
    });
}

bool CanBlackDefendAgainstSeaSnake(TChessboard& p)
{
    const TRecordSquares record = RecordOf(p);
    // Black's previous move went from V to U (U: the checking piece).
    const TChessboard* before = p.m_pParent;
    const int v = before ? before->m_LastMove.m_nFrom : NoSquare, u = before ? before->m_LastMove.m_nTo : NoSquare;
    return AnyReplyHolds(p, u, v, [&](const TMove& m, TChessboard& after) {
        if (QuickMateWithoutSeaSnake(after, record, p, m))
            return false;
        const bool quiet = m.IsPass() || p.m_Squares[m.m_nTo] == 0;
        const bool recordMove = IsRecordSquare(record, m.m_nFrom) && p.m_Squares[m.m_nFrom] == record.m_nPiece;
        const bool leaving = recordMove && !IsRecordSquare(record, m.m_nTo);
        // The piece that gave check moved quietly.
        if (quiet && m.m_nFrom == u) {
            if (after.m_nWhiteKingChecker >= 0 && !CanWhiteWinPieceOn(after, SquareFile(m.m_nTo), SquareRank(m.m_nTo)))
                return true;
            if (TestBlackRepliesForSeaSnake(after, m.m_nTo, v))
                return false;
            const uint16_t depth = HasFreePawnBesideOnSecondRank(after, m.m_nTo) ? 11 : 9;
            if (record.m_nMoveCount == 0 || after.m_nBlackPawns == 0 || !HasBlackPawnOnFirstTwoRanks(after))
                return true;
            return !SearchMateWithBasicFilter(after, depth, m.m_nTo, static_cast<uint8_t>(v));
        }
        if (!(quiet && recordMove))
            return true;
        if (HasSafeWhitePromotion(after))
            return false;
        return leaving || !TestBlackRepliesForSeaSnake(after, u, v);
    });
}

bool HasForcingWhiteKingMoveOffFirstRank(TChessboard& p)
{
    if (p.m_nWhiteKingRank != 0)
        return false;
    TSeaSnakeOff off(p);
    TMove moves[16];
    const int n = GenerateWhiteKingMoves(p, p.m_nWhiteKingFile, 0, moves, 16);
    for (int i = 0; i < n; ++i)
        if (SquareRank(moves[i].m_nTo) >= 1 && KingDistance(moves[i].m_nFrom, moves[i].m_nTo) == 1 &&
            IsQuickMateAfterWhiteMove(p, moves[i]))
            return true;
    return false;
}
