#include "engine/white/known_loss_probes.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/forced_mate/basic_filter_search.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/global_register_access.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "engine/search/register_access.h"
#include "problem/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/temporary_register.h"

namespace {

// A register taken from the file cache goes back to it on every path.
class THeldGlobalRegister {
public:
    explicit THeldGlobalRegister(const TChessboard& position) : m_Handle(GetGlobalRegisterForPosition(position)) {}
    ~THeldGlobalRegister()
    {
        if (m_Handle.m_pRegister)
            TouchGlobalRegisterEntry(m_Handle);
    }
    THeldGlobalRegister(const THeldGlobalRegister&) = delete;  // gives back once
    THeldGlobalRegister& operator=(const THeldGlobalRegister&) = delete;
    const TGlobalRegister* Get() const { return m_Handle.m_pRegister; }

private:
    TGlobalRegisterHandle m_Handle;
};

// The temporary register may be asked about the position: deep enough
// (root and plies), and its squares are its whole state.
bool MayAskTemporaryRegister(const TChessboard& p, uint16_t plies)
{
    return p.m_pProblem && p.m_pProblem->m_TemporaryRegister && p.m_nRootMoves > 9 && plies > 2
           && RegisterKeyRuleHolds(p);
}

uint8_t FindInTemporaryRegister(TChessboard& p, uint16_t plies)
{
    TRestrictedRegisterKey key(p);
    return p.m_pProblem->m_TemporaryRegister->Find(plies, p, p.m_nHeuristics, p.m_nHeurParams);
}

// What the global register knows of the reply position (White to move).
TGlobalVerdict AskGlobalRegister(const TChessboard& r, int plies)
{
    if (!(r.m_wClassFlags & CLASS_GLOBAL_REGISTER))
        return TGlobalVerdict::Unknown;
    // The register's values are for the squares alone: no castling right,
    // no veto mode, no en-passant capture.
    if ((r.m_nVetoMode & 3) != 0 || !HasNoCastlingOrEnPassantState(r))
        return TGlobalVerdict::Unknown;
    THeldGlobalRegister held(r);
    if (!held.Get())
        return TGlobalVerdict::Unknown;
    return JudgeGlobalRegisterValue(held.Get()->IsMateByIndex(r), plies);
}

// White's capture on the promoted piece's square cannot be answered by a
// recapture (step 6a of the quick probe).
bool IsPromotedPieceWonSafely(TChessboard& c, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const bool kingNext = KingDistance(c.BlackKingSquare(), square) == 1;
    const int checker = c.m_nBlackKingChecker;
    if (checker < 0 || checker == square) {
        uint8_t attacker;
        const bool kingTakes = kingNext && !IsSquareAttackedByWhiteEx(c, f, r);
        return !kingTakes && !FindUnpinnedBlackAttackerExceptKing(c, f, r, &attacker);
    }
    if (!kingNext)
        return true;
    TScopedLift king(c, c.BlackKingSquare());
    return IsSquareAttackedByWhite(c, f, r);
}

}  // namespace

TGlobalVerdict JudgeGlobalRegisterValue(uint16_t value, int plies)
{
    if (value == GLOBAL_VALUE_UNKNOWN)
        return TGlobalVerdict::Unknown;
    if (value == 0 || value > plies)
        return TGlobalVerdict::Holds;
    return TGlobalVerdict::Lost;
}

uint8_t AreAllBlackRepliesKnownLost(TChessboard& p)
{
    // 1. Black's replies.
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    const uint16_t left = static_cast<uint16_t>(p.m_nMoves - 1);
    bool allKnown = true, any = false;
    for (int i = 0; i < n; ++i) {
        // 2. Each reply on a copy.
        TChessboard* r = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*r, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made == MOVE_NO_MATE_LEFT)
            return 0;
        any = true;
        // a. The temporary register.
        if (MayAskTemporaryRegister(*r, r->m_nMoves)) {
            const uint8_t answer = FindInTemporaryRegister(*r, left);
            if (answer >= 1 && answer <= 127)
                continue;
            if (answer != 253 && answer != 254)
                return 0;
        }
        // b. to d. The global register; an unreadable value is unknown.
        switch (AskGlobalRegister(*r, left)) {
        case TGlobalVerdict::Lost: break;
        case TGlobalVerdict::Holds: return 0;
        case TGlobalVerdict::Unknown: allKnown = false; break;
        }
    }
    // 3. Checkmate is lost, stalemate holds.
    if (!any)
        return p.m_nBlackKingChecker >= 0 ? 1 : 0;
    return allKnown ? 1 : 255;
}

bool IsMateByQuickProbes(TChessboard& p, int tracked, int original)
{
    // 1. Mate in one.
    if (HasWhiteMateInOne(p))
        return true;
    const int n = p.m_nMoves;
    if (n == 1)
        return false;
    // 2. A mate the temporary register knows; a known no-mate goes on.
    if (MayAskTemporaryRegister(p, p.m_nMoves)) {
        const uint8_t answer = FindInTemporaryRegister(p, p.m_nMoves);
        if (answer >= 1 && answer <= 127)
            return true;
    }
    // 3. A quicker mate.
    if (TryQuickerMate(p, 9))
        return true;
    // 4. Black has just promoted, with time left to win the new piece.
    const bool promoted = p.m_LastMove.PromotionKind() != 0 && n > 7;
    // 5. White's moves in the order of the move scorer.
    TMove moves[MAX_MOVES];
    int count = GenerateProbeWhiteMoves(p, moves, MAX_MOVES);
    count = ScoreAndSortWhiteMoves(p, count, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard* c = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*c, &move) == MOVE_REFUSED)
            continue;
        // a. and b. The depth: more when the promoted piece is won safely,
        // less when the moved piece hangs.
        int bonus = 0;
        if (promoted && move.m_nTo == p.m_LastMove.m_nTo && IsPromotedPieceWonSafely(*c, move.m_nTo))
            bonus = 10;
        int depth = 7 + bonus - 4 * (IsLastMovedPieceHanging(*c) ? 1 : 0);
        if (depth < 3)
            depth = 3;
        // c. Black's replies through the light filter.
        TMove replies[MAX_MOVES];
        int r = GenerateBlackMovesWithPass(*c, replies, MAX_MOVES);
        r = FilterBlackDefencesBasic(*c, r, replies);
        if (r < 0)
            continue;
        if (r == 0) {
            if (c->m_nBlackKingChecker >= 0)
                return true;
            continue;
        }
        // d. Every reply answered.
        bool refuted = false, anyLegal = false;
        for (int j = 0; j < r && !refuted; ++j) {
            TChessboard* after = CopyToNextPly(*c);
            TMove reply = replies[j];
            const uint8_t made = MakeBlackMove(*after, &reply, 0);
            if (made == MOVE_REFUSED)
                continue;
            anyLegal = true;
            if (made == MOVE_NO_MATE_LEFT) {
                refuted = true;
                break;
            }
            int now = 255;
            if (tracked >= 0 && tracked < 64 && move.m_nTo != tracked)
                now = reply.m_nFrom == tracked ? reply.m_nTo : tracked;
            if (original >= 0 && original < 64 && now == original)
                continue;
            const uint8_t trackedSquare = now < 64 ? static_cast<uint8_t>(now) : 255;
            const uint8_t goal = original >= 0 && original < 64 ? static_cast<uint8_t>(original) : 255;
            if (!SearchMateWithBasicFilter(*after, static_cast<uint16_t>(depth - 2), trackedSquare, goal,
                                           TBasicFilterCaller::QuickProbe))
                refuted = true;
        }
        // e. All answered, or no legal reply to a check.
        if (!refuted && (anyLegal || c->m_nBlackKingChecker >= 0))
            return true;
    }
    return false;
}
