#include "engine/predicates/pawn_promotion_tests.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/line_geometry.h"
#include "board/checking_moves.h"
#include "engine/black/white_king_in_check.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/sea_snake_walks.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/predicates/line_history.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/queen_capture_tests.h"
#include "engine/predicates/single_black_replies.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"

namespace {


// With the pawn lifted, neither the black king nor an unpinned black piece
// can take on target.
bool IsSafePromotionSquare(TChessboard& p, int pawn, int target)
{
    const int f = SquareFile(target), r = SquareRank(target);
    p.m_Squares[pawn] = 0;
    uint8_t found;
    const bool safe = (KingDistance(p.BlackKingSquare(), target) >= 2 || IsSquareAttackedByWhiteEx(p, f, r)) &&
                      !FindUnpinnedBlackAttackerExceptKing(p, f, r, &found);
    p.m_Squares[pawn] = WP;
    return safe;
}

// The capture from pawn onto target (diagonally in front) leads on.
bool CaptureLeadsOn(TChessboard& p, int pawn, int target, int partner)
{
    if (!IsBlackPiece(p.m_Squares[target]))
        return false;
    if (IsSafePromotionSquare(p, pawn, target))
        return IsWhiteMoveSafeFromPin(p, pawn, target);
    // A second pawn two files away on the 7th rank also takes there, and
    // without it Black has fewer than two guards of the square.
    if (partner < 48 || partner > 55 || p.m_Squares[partner] != WP ||
        !CanWhitePawnCaptureOn(p, SquareFile(target), SquareRank(target)))
        return false;
    p.m_Squares[partner] = 0;
    uint8_t list[MAX_ATTACKERS];
    const int guards = ListUnpinnedBlackAttackers(p, SquareFile(target), SquareRank(target), list);
    p.m_Squares[partner] = WP;
    return guards < 2;
}

bool PromotionChecksOrThreatens(TChessboard& p, int pawn)
{
    const int f = SquareFile(pawn);
    int targets[3];
    int n = 0;
    if (!p.m_Squares[pawn + 8])
        targets[n++] = pawn + 8;
    if (f > 0 && IsBlackPiece(p.m_Squares[pawn + 7]))
        targets[n++] = pawn + 7;
    if (f < 7 && IsBlackPiece(p.m_Squares[pawn + 9]))
        targets[n++] = pawn + 9;
    for (int i = 0; i < n; ++i) {
        const int t = targets[i];
        if (CanBlackCaptureOnWithSquareVacated(p, SquareFile(t), SquareRank(t), pawn))
            continue;
        TChessboard* child = CopyToNextPly(p);
        TMove move = MakeMove(pawn, t, KIND_QUEEN);
        if (MakeWhiteMove(*child, &move) && (child->m_nBlackKingChecker >= 0 || PushNullMove(*child)))
            return true;
    }
    return false;
}

}  // namespace

bool CanWhitePromotePawnInTime(TChessboard& p)
{
    if (p.m_nWhitePawns == 0 || p.WhitePieceCount() <= 1)
        return false;
    const int blackMen = p.BlackPieceCount() + p.m_nBlackPawns;
    if (blackMen == 0)
        return CanWhitePawnReachEighthRankInTime(p);
    if (blackMen != 1)
        return false;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(p.m_Squares[s]))
            continue;
        TMove captures[MAX_MOVES];
        const int n = GetWhitePieceCaptures(p, s, captures);
        for (int i = 0; i < n; ++i) {
            TChessboard* child = CopyToNextPly(p);
            TMove move = captures[i];
            if (MakeWhiteMove(*child, &move) && CanWhitePawnReachEighthRankInTime(*child))
                return true;
        }
    }
    return false;
}

bool HasSafeWhitePromotion(TChessboard& p)
{
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (p.m_Squares[pawn] != WP)
            continue;
        const int f = SquareFile(pawn);
        bool leads = false;
        if (p.m_nWhiteKingChecker >= 0) {
            const int c = p.m_nWhiteKingChecker;
            leads = c < 64 && SquareRank(c) == 7 && std::abs(SquareFile(c) - f) == 1 &&
                    IsSafePromotionSquare(p, pawn, c) && IsWhiteMoveSafeFromPin(p, pawn, c);
        } else {
            leads = (!p.m_Squares[pawn + 8] && IsSafePromotionSquare(p, pawn, pawn + 8) &&
                     IsWhiteMoveSafeFromPin(p, pawn, pawn + 8)) ||
                    (f > 0 && CaptureLeadsOn(p, pawn, pawn + 7, pawn - 2)) ||
                    (f < 7 && CaptureLeadsOn(p, pawn, pawn + 9, pawn + 2));
        }
        if (leads && PromotionChecksOrThreatens(p, pawn))
            return true;
    }
    return false;
}

bool TestWithSquareVacated(TChessboard& p, int file, int rank, int square)
{
    const uint8_t man = p.m_Squares[square];
    p.m_Squares[square] = 0;
    const bool answer = CanWhiteTakeSoleBlackAttacker(p, file, rank);
    p.m_Squares[square] = man;
    return answer;
}

uint8_t FindKingRouteOverAllowedSquares(const TChessboard&, int fromFile, int fromRank, int toFile, int toRank,
                                        const uint8_t* allowed)
{
    uint8_t path[64];
    const int steps = FindShortestKingRoute(allowed, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank), path);
    return steps < 0 ? 255 : static_cast<uint8_t>(steps);
}

bool CanWhiteOccupySquare(TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[s];
    if (IsWhitePiece(code))
        return false;
    if (CanKingTakeOnSquare(p, s, true))
        return true;
    if (!code) {
        int8_t found[2];
        return CanWhiteBlockOnSquare(p, file, rank, found);
    }
    uint8_t attacker;
    return FindUnpinnedWhiteAttackerExceptKing(p, file, rank, &attacker);
}

namespace {

// A black pawn diagonally behind s on the side may take onto s.
bool BlackPawnRetakes(const TChessboard& p, int s, int side)
{
    const int f = SquareFile(s) + side, r = SquareRank(s) + 1;
    if (f < 0 || f > 7 || r > 7)
        return false;
    const int from = MakeSquare(f, r);
    return p.m_Squares[from] == BP && IsBlackMoveSafeFromPin(p, from, s);
}

bool WhitePawnAttacks(const TChessboard& p, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return r > 0 && ((f > 0 && p.m_Squares[MakeSquare(f - 1, r - 1)] == WP) ||
                     (f < 7 && p.m_Squares[MakeSquare(f + 1, r - 1)] == WP));
}

// The walk down the pawn's file: 1 stopped, 0 not stopped, -1 go straight
// to the checks (a black pawn would retake).
int WalkPawnFile(TChessboard& p, int pawn)
{
    const int f = SquareFile(pawn);
    for (int i = SquareRank(pawn); i >= 0; --i) {
        const int s = MakeSquare(f, i);
        if (i > 0 && WhitePawnAttacks(p, s))
            return BlackPawnRetakes(p, s, -1) || BlackPawnRetakes(p, s, 1) ? -1 : 1;
        if (s == pawn)
            continue;
        const uint8_t code = p.m_Squares[s];
        if (code == BP)
            return 1;
        if (IsWhitePiece(code) && !BlackPawnRetakes(p, s, -1) && !BlackPawnRetakes(p, s, 1))
            return 1;
    }
    return 0;
}

}  // namespace

bool CanWhiteStopPushedBlackPawn(TChessboard& p)
{
    const TMove& last = p.m_LastMove;
    const int pawn = last.m_nTo;
    if (last.IsPass() || p.m_Squares[pawn] != BP || SquareFile(last.m_nFrom) != SquareFile(pawn))
        return false;
    const int walk = WalkPawnFile(p, pawn);
    if (walk == 1)
        return true;
    const int f = SquareFile(pawn);
    if (walk == 0) {
        const int n = SquareRank(pawn) + 1;
        const int queening = MakeSquare(f, 0);
        if (KingDistance(p.WhiteKingSquare(), queening) <= n) {
            uint8_t allowed[64];
            for (int s = 0; s < 64; ++s) {
                const uint8_t code = p.m_Squares[s];
                allowed[s] = (!IsWhitePiece(code) || code == WK) &&
                             (s == p.BlackKingSquare() ||
                              !IsSquareAttackedByBlackIgnoringKing(p, SquareFile(s), SquareRank(s)));
            }
            if (FindKingRouteOverAllowedSquares(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, f, 0, allowed) <= n)
                return true;
        }
    }
    const int r = SquareRank(pawn);
    const bool left = f > 0 && CanWhiteOccupySquare(p, f - 1, r);
    const bool right = f < 7 && CanWhiteOccupySquare(p, f + 1, r);
    if (!left && !right)
        return false;
    if (HasWhiteMateInOne(p))
        return true;
    if (p.m_nMoves <= 1 || CountBlackKingFreeSquaresLifted(p) >= 2)
        return false;
    TMove checks[MAX_MOVES];
    const int n = GenerateWhiteCheckingMoves(p, checks, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* child = CopyToNextPly(p);
        TMove move = checks[i];
        if (MakeWhiteMove(*child, &move) && DoesEveryBlackMoveLoseToMate(*child))
            return true;
    }
    return false;
}
