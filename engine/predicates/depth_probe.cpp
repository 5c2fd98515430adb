#include "engine/predicates/depth_probe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/global_register_access.h"
#include "engine/runtime/progress.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/register_access.h"
#include "engine/search/serve_interrupt.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/temporary_register.h"

namespace {

// A mate found below a black node whose defences were cut to fewer than the
// legal ones is not proven: such a mate is answered but never stored.
struct TProbeTally {
    bool m_bRestricted = false;
};

int8_t WhiteNode(TChessboard& P, int d, TMove* out, TProbeTally& tally);
bool BlackNode(TChessboard& P, int c, TProbeTally& tally);

bool KeyConditionsHold(const TChessboard& P)
{
    return !P.m_pParent || RegisterKeyRuleHolds(P);
}

int8_t RegisterAnswer(TChessboard& P)
{
    // 1. The global register's values are exact.
    if ((P.m_wClassFlags & CLASS_GLOBAL_REGISTER) && HasNoCastlingOrEnPassant(P)) {
        const uint16_t v = ProbeLoadedGlobalRegister(P);
        if (v != GLOBAL_VALUE_UNKNOWN)
            return v != 0 && v <= P.m_nMoves ? 1 : 0;
    }
    // 2. The temporary register: 254 not found; 255, a no-mate of the
    //    heuristics in force, answers only in the first pass.
    TChessProblem* problem = P.m_pProblem;
    const TSearchNodeState& node = SearchDataOf(P)->m_Node;
    if (!problem || !problem->m_TemporaryRegister || P.m_nRootMoves < 10 ||
        !(P.m_nMoves >= 3 || (node.m_nProbeNesting && node.m_nProbeAdditionalMoves)) || !KeyConditionsHold(P))
        return NODE_NOTHING;
    uint8_t r;
    {
        TRestrictedRegisterKey key(P);
        r = problem->m_TemporaryRegister->Find(P.m_nMoves, P, P.m_nHeuristics, P.m_nHeurParams);
    }
    if (r == REGISTER_NOT_HELD || (r == REGISTER_NO_MATE_UNDER_SETTING && P.m_nPass >= 2))
        return NODE_NOTHING;
    return static_cast<int8_t>(r);
}

// A black pawn beside and above the knight's square can take back: a pinned
// pawn only along its pin line.
bool CanBlackPawnRecapture(TChessboard& P, int f, int r)
{
    if (r >= 6 || P.m_nBlackPawns == 0)
        return false;
    const int kf = P.m_nBlackKingFile, kr = P.m_nBlackKingRank;
    for (int df : {-1, 1}) {
        const int pf = f + df, pr = r + 1;
        if (!IsOnBoard(pf, pr) || (P.m_Squares[MakeSquare(pf, pr)] & 0xDF) != BP)
            continue;
        if (!IsPinnedAgainstBlackKing(P, pf, pr))
            return true;
        // Pinned: the capture stays on the pin line only when pawn and
        // square lie on one diagonal of the black king.
        auto sign = [](int v) { return (v > 0) - (v < 0); };
        const bool onePawnDiagonal = std::abs(pf - kf) == std::abs(pr - kr) && std::abs(f - kf) == std::abs(r - kr) &&
                                     sign(pf - kf) == sign(f - kf) && sign(pr - kr) == sign(r - kr);
        if (onePawnDiagonal)
            return true;
    }
    return false;
}

void Progress(TChessboard& P, int d)
{
    const int p = P.m_nMoves;
    if (p < 5 || (p - 5) % 6 != 0 || d < 6)
        return;
    if (TProgressCallback callback = GetProgressCallback()) {
        callback(&P, nullptr);
        SearchDataOf(P)->m_Node.m_nLastProgressTick = platform::GetTickCount64();
    }
}

void StoreResult(TChessboard& P, int d, bool mate, const TProbeTally& tally)
{
    if (!MayStoreWhiteNodeFact(P))
        return;
    TSearchData& sd = *SearchDataOf(P);
    if (mate) {
        if (tally.m_bRestricted)
            return;
        const int extra = sd.m_Node.m_bAdditionalMovesFlag ? 2 * sd.m_Node.m_nProbeAdditionalMoves : 0;
        StoreMate(P, static_cast<uint16_t>(P.m_nMoves + extra));
        return;
    }
    // The top node's no-mate stands for the whole of its plies under the
    // heuristics in force; deeper nodes searched only their depth.
    const bool top = P.m_nMoves - d == sd.m_SmallProbes.m_nProbeTargetPlies;
    const uint16_t n = static_cast<uint16_t>(top ? P.m_nMoves : d);
    TRestrictedRegisterKey key(P);
    P.m_pProblem->m_TemporaryRegister->Insert(n, P, P.m_nHeuristics, P.m_nHeurParams);
}

int GenerateProbeWhiteList(TChessboard& P, int d, TMove* moves)
{
    int n = GenerateWhiteMoves(P, moves, MAX_MOVES);
    TSearchData& sd = *SearchDataOf(P);
    const bool root = P.m_nMoves == P.m_nRootMoves;
    if (n > 0 && (root || (d >= 11 && P.m_nMoves >= 11))) {
        bool mate = false, retry = false;
        uint8_t generatorFlag = 0;
        const uint32_t saved = P.m_nHeuristics;
        if (root)
            P.m_nHeuristics &= ~SH_CAPTUREKNIGHT;
        n = GenerateWhiteMovesWithHeuristics(P, n, moves, &mate, &generatorFlag, P.m_nMoves <= 3, &retry);
        P.m_nHeuristics = saved;
        if (root)
            sd.m_SmallProbes.m_bProbeDone = 0;
    }
    return std::max(n, 0);
}

int8_t WhiteNode(TChessboard& P, int d, TMove* out, TProbeTally& tally)
{
    // 1. Register answers, except at the root of the main search.
    if (P.m_nMoves != P.m_nRootMoves) {
        const int8_t known = RegisterAnswer(P);
        if (known != NODE_NOTHING)
            return known;
    }
    // 2. Mate in one.
    const int dFile = std::abs(P.m_nWhiteKingFile - P.m_nBlackKingFile);
    const int dRank = std::abs(P.m_nWhiteKingRank - P.m_nBlackKingRank);
    if ((d == 1 || (P.BlackEdgeDistance() == 0 && ((dFile == 0 && dRank == 2) || (dRank == 0 && dFile == 2)))) &&
        HasWhiteMateInOne(P)) {
        // HasWhiteMateInOne leaves its mating move in the next ply slot.
        if (out)
            *out = P.m_pSearchData->m_pPlyStack[P.m_nMoves].m_LastMove;
        return 1;
    }
    // 3. White's moves; 4. progress.
    TMove moves[MAX_MOVES];
    int n = GenerateProbeWhiteList(P, d, moves);
    Progress(P, d);
    TSearchData& sd = *SearchDataOf(P);
    // 5.-6. Every move.
    for (int i = 0; i < n; ++i) {
        sd.m_PlyMoveCount[P.m_nMoves] = static_cast<uint8_t>(n);
        sd.m_PlyMoveList[P.m_nMoves] = moves;
        if (ServeInterrupt(P, moves, n, i, true) == TInterruptAction::Leave)
            return 0;
        const int target = moves[i].m_nTo;
        const bool takesKnight = P.m_Squares[target] == BN;
        TChessboard* next = CopyToNextPly(P);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) != MOVE_MADE)
            continue;
        if (takesKnight) {
            const int f = SquareFile(target), r = SquareRank(target);
            const bool recapture = CanBlackPawnRecapture(*next, f, r) ||
                                   (IsSquareAttackedByBlack(*next, f, r) && !IsSquareAttackedByWhiteEx(*next, f, r));
            if (!recapture && FindMateBlackNode(*next) == NODE_MATE) {
                if (P.m_nHeuristics != 0)
                    tally.m_bRestricted = true;  // the main search's node under heuristics
                if (out)
                    *out = moves[i];
                StoreResult(P, d, true, tally);
                return 1;
            }
        }
        if (d >= 2 && BlackNode(*next, d - 1, tally)) {
            if (out)
                *out = moves[i];
            StoreResult(P, d, true, tally);
            return 1;
        }
    }
    StoreResult(P, d, false, tally);
    return 0;
}

// Legal Black moves the node's list stands for (the pass of a veto mode
// counts as one).
int CountLegalBlackMoves(TChessboard& P, const TMove* moves, int n)
{
    int legal = 0;
    for (int i = 0; i < n; ++i) {
        if (moves[i].IsPass()) {
            legal += P.m_nBlackKingChecker < 0;
            continue;
        }
        TChessboard* next = CopyToNextPly(P);
        TMove move = moves[i];
        legal += MakeBlackMoveForAnalysis(*next, &move, 0) != MOVE_REFUSED;
    }
    return legal;
}

bool BlackNode(TChessboard& P, int c, TProbeTally& tally)
{
    // 1. Black's moves; 2. the defence filter.
    TMove moves[MAX_MOVES];
    const int listed = GenerateBlackMovesWithPass(P, moves, MAX_MOVES);
    TMove all[MAX_MOVES];
    std::memcpy(all, moves, sizeof(TMove) * static_cast<size_t>(listed));
    int n = KeepLegalBlackDefences(P, moves, listed);
    if (n < 0)
        return false;
    const bool inCheck = P.m_nBlackKingChecker >= 0;
    // 3. Nothing left.
    if (n == 0) {
        if (inCheck && CountLegalBlackMoves(P, all, listed) > 0)
            tally.m_bRestricted = true;
        return inCheck;
    }
    TSearchData& sd = *SearchDataOf(P);
    bool played = false;
    int made = 0;
    for (int i = 0; i < n; ++i) {
        sd.m_PlyMoveCount[P.m_nMoves] = static_cast<uint8_t>(n);
        sd.m_PlyMoveList[P.m_nMoves] = moves;
        if (ServeInterrupt(P, moves, n, i, true) == TInterruptAction::Leave)
            return false;
        TChessboard* next = CopyToNextPly(P);
        TMove move = moves[i];
        const uint8_t result = MakeBlackMove(*next, &move, 0);
        if (static_cast<int8_t>(result) < 0)
            return false;
        if (result != MOVE_MADE)
            continue;
        played = true;
        ++made;
        // Shallower mates first: each refutes the defence at once.
        bool refuted = false;
        if (c > 3) {
            const int top = std::min(c - 3, 7);
            TChessboard saved;
            std::memcpy(static_cast<void*>(&saved), next, sizeof saved);
            for (int j = 1; j <= top && !refuted; j += 2) {
                refuted = WhiteNode(*next, j, nullptr, tally) == 1;
                std::memcpy(static_cast<void*>(next), &saved, sizeof saved);
            }
        }
        if (!refuted && WhiteNode(*next, c - 1, nullptr, tally) < 1)
            return false;
    }
    // Every defence the node searched was mated: a mate proven only when it
    // searched every legal defence.
    if (made < listed && made < CountLegalBlackMoves(P, all, listed))
        tally.m_bRestricted = true;
    return played || inCheck;
}

}  // namespace

int8_t ProbeMateByDepth(TChessboard& position, int depth, TMove* move)
{
    TProbeTally tally;
    return WhiteNode(position, depth, move, tally);
}

bool ProbeMateByDepthBlack(TChessboard& position, int depth)
{
    TProbeTally tally;
    return BlackNode(position, depth, tally);
}

void StoreProbeResult(TChessboard& position, int depth, bool mate)
{
    StoreResult(position, depth, mate, TProbeTally{});
}
