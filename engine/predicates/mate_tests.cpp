#include "engine/predicates/mate_tests.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/checking_moves.h"
#include "board/escapes.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/forced_mate/mate_move_play.h"
#include "board/material_predicates.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_king_walls.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/pattern_probes.h"
#include "engine/predicates/queen_pockets.h"
#include "engine/threads/heuristics_code.h"
#include "registers/global/global_register_rule.h"
#include "engine/runtime/search_data.h"
#include "engine/search/probe_services.h"

namespace {

constexpr int KingSteps[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};

inline int Sign(int v) { return (v > 0) - (v < 0); }

// A position class set by the heuristics selection under which the mate in
// one examines every piece.
constexpr uint16_t CLASS_EXAMINE_ALL_FOR_MATE = 0x20;

}  // namespace

bool HasWhiteMateInOne(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    // 1. In check only the evasions can mate.
    if (p.m_nWhiteKingChecker >= 0) {
        const int n = GenerateWhiteEvasions(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            if (IsMateByWhiteMove(p, moves[i].m_nFrom, moves[i].m_nTo, moves[i].PromotionKind()))
                return true;
        return false;
    }
    // 2. With at most one piece besides king and pawns against a king in the
    // open, count the squares next to the king that neither Black holds nor
    // White covers. One check can take away at most two of them (three for
    // a rook already on the king's lines or next to it), so more mean no
    // mate; the checks that can take away two squares off one diagonal are
    // discovered by a pawn or the king.
    bool pawnsAndKingOnly = false;
    const int minors = p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    bool pawnOnSeventh = false;
    for (int s = 48; s < 56 && !pawnOnSeventh; ++s)
        pawnOnSeventh = p.m_Squares[s] == WP;
    if (p.m_nWhiteQueens == 0 && !(p.m_wClassFlags & CLASS_EXAMINE_ALL_FOR_MATE) && p.m_bTrackWhitePieces && minors <= 1 &&
        kf != 0 && kf != 7 && kr != 0 && kr != 7 && !pawnOnSeventh) {
        uint8_t a = 0, b = 0;
        const int w = IsBlackKingWalledIn(p, &a, &b);
        if (minors == 0) {
            if (w >= 1)
                return false;
        } else if (p.m_nWhiteBishops == 1) {
            if (w >= 3)
                return false;
            pawnsAndKingOnly = w == 2 && !a;
        } else if (p.m_nWhiteKnights == 1) {
            if (w >= 4 || (w == 3 && !b))
                return false;
            pawnsAndKingOnly = w == 3;
        } else {
            const int rook = p.m_WhiteRookSquares[0];
            const bool near = SquareFile(rook) == kf || SquareRank(rook) == kr ||
                              KingDistance(rook, p.BlackKingSquare()) == 1;
            if (w >= (near ? 4 : 3))
                return false;
        }
    }
    // 3. The checking moves of each examined piece, from a1 to h8.
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || (pawnsAndKingOnly && code != WP && code != WK))
            continue;
        const int n = GenerateWhitePieceCheckingMoves(p, s, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            if (IsMateByWhiteMove(p, moves[i].m_nFrom, moves[i].m_nTo, moves[i].PromotionKind()))
                return true;
    }
    return false;
}

bool HasWhiteMateInTwo(TChessboard& p)
{
    return HasWhiteMateInTwoWithRegister(p);
}

bool TestBlackKingMoveOnPlyStack(TChessboard& /*position*/, uint8_t* /*results*/)
{
    // Keeps the key-white-figure heuristic until its trial is built.
    return true;
}

namespace {

// A black pawn diagonally above the square may take on it without exposing
// its king.
bool IsSquareUnderBlackPawn(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (p.m_nBlackPawns == 0 || r >= 6)
        return false;
    for (int df : {-1, 1}) {
        if (!IsOnBoard(f + df, r + 1))
            continue;
        const int s = MakeSquare(f + df, r + 1);
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
        const int dx = f + df - kf, dy = r + 1 - kr;
        const bool onKingLine = dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy);
        if (!onKingLine || !IsPinnedAgainstBlackKing(p, f + df, r + 1))
            return true;
    }
    return false;
}

}  // namespace

void TrySingleQueenSection(TChessboard& p)
{
    // 1. With one white minor piece, the pattern is tried without it.
    const int minors = p.m_nWhiteBishops + p.m_nWhiteKnights;
    if (minors > 1)
        return;
    uint8_t liftedSquare = NoSquare, lifted = 0;
    if (minors == 1) {
        lifted = TryRemoveLoneWhiteMinorPiece(p, &liftedSquare);
        if (!lifted)
            return;
    }
    if (!TryEnableSingleQueenMate(p)) {
        if (lifted)
            PutPiece(p, liftedSquare, lifted);
        return;
    }
    TSearchData& sd = *SearchDataOf(p);
    if (!lifted) {
        // 2. The pattern with the queen alone: the blocked men and the
        // unsupported black pawns key the global register.
        PartitionSquaresByBlackPawnSupport(p, sd.m_SquareListA.m_Squares, sd.m_SquareListA.m_nCount,
                                           sd.m_SquareListB.m_Squares, sd.m_SquareListB.m_nCount);
        UpdateGlobalRegisterFlag(p, true);
        p.m_nHeurParams = ComputeHeuristicsCode(p);
        return;
    }
    // 3. Found only with the minor piece lifted: keep every white man
    // instead, unless Black's pawns hold both the queen and that piece.
    p.m_nHeuristics &= ~SH_SINGLEQUEENMATE;
    p.m_wStateFlags |= STATE_LIFTED_MINOR;
    int queen = 0;
    while (queen < 64 && p.m_Squares[queen] != WQ)
        ++queen;
    if (!(queen < 64 && IsSquareUnderBlackPawn(p, queen) && IsSquareUnderBlackPawn(p, liftedSquare))) {
        p.m_nHeuristics |= SH_DONTLOSEANYFIGURES;
        p.m_nHeurParams = ComputeHeuristicsCode(p);
    }
    PutPiece(p, liftedSquare, lifted);
}
