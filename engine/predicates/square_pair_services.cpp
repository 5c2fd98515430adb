#include "engine/predicates/square_pair_services.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/black/defence_predicates.h"
#include "engine/predicates/black_attack_moves.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int IsWhiteMoveSafe(TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const uint8_t piece = p.m_Squares[from];
    if (piece == WK) {
        if (std::abs(SquareFile(to) - SquareFile(from)) > 1)
            return -1;
        return IsSquareAttackedByBlack(p, SquareFile(to), SquareRank(to)) ? 0 : 1;
    }
    if (PieceKind(piece) == KIND_PAWN && SquareFile(from) != SquareFile(to) && !p.m_Squares[to])
        return -1;
    return IsWhiteMoveSafeFromPin(p, from, to) ? 1 : 0;
}

bool IsWhiteMoveCheckingSafely(TChessboard& p, const TMove& move)
{
    if (!DoesWhiteMoveGiveCheck(p, move))
        return false;
    const uint8_t saved = p.m_Squares[move.m_nFrom];
    p.m_Squares[move.m_nFrom] = 0;
    const bool attacked = IsSquareAttackedByBlackIgnoringKing(p, SquareFile(move.m_nTo), SquareRank(move.m_nTo));
    p.m_Squares[move.m_nFrom] = saved;
    return !attacked;
}

bool DoesWhiteMoveKeepLine(TChessboard& p, const TMove& move, int g)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const uint8_t piece = p.m_Squares[from];
    if (from == g)
        return PieceKind(piece) != KIND_PAWN;
    // A white line piece behind the from-square now sees g.
    if (AreSquaresOnLine(from, g) && IsLineClearBetween(p, from, g)) {
        const int df = Sign(SquareFile(from) - SquareFile(g)), dr = Sign(SquareRank(from) - SquareRank(g));
        const int behind = FirstOccupiedSquare(p, from, df, dr);
        if (behind >= 0 && !IsSquareBetween(to, behind, g) &&
            ((df && dr) ? IsWhiteBishopOrQueen(p.m_Squares[behind]) : IsWhiteRookOrQueen(p.m_Squares[behind])))
            return true;
    }
    const int kind = PieceKind(move.PromotionKind() ? move.PromotionKind() : piece);
    if (kind != KIND_ROOK && kind != KIND_BISHOP)
        return false;
    if (to == g || !AreSquaresOnLine(to, g))
        return false;
    const bool straight = SquareFile(to) == SquareFile(g) || SquareRank(to) == SquareRank(g);
    return straight == (kind == KIND_ROOK) && IsLineClearWithSquareVacated(p, to, g, from);
}

namespace {

// Appends the move unless the list holds it already.
void AddEvasion(TMove* out, int& n, int from, int to)
{
    const TMove move = MakeMove(from, to);
    for (int i = 0; i < n; ++i)
        if (SameMove(out[i], move))
            return;
    out[n++] = move;
}

bool IsKnightJumpApart(int a, int b)
{
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}

// The white king's square lifted while Black's attacks on (file, rank) are
// looked at.
bool IsSafeForLiftedWhiteKing(TChessboard& p, int square)
{
    const int king = p.WhiteKingSquare();
    p.m_Squares[king] = 0;
    const bool attacked = IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square));
    p.m_Squares[king] = WK;
    return !attacked;
}

}  // namespace

int CollectWhiteEvasionsForSquarePair(TChessboard& p, int hFile, int hRank, int gFile, int gRank, TMove* out)
{
    const int s1 = MakeSquare(hFile, hRank), s2 = MakeSquare(gFile, gRank);
    const int king = p.WhiteKingSquare();
    int n = 0;
    // 1. The king steps onto the first square.
    if (KingDistance(king, s1) == 1 && !IsWhitePiece(p.m_Squares[s1]) && IsSafeForLiftedWhiteKing(p, s1))
        AddEvasion(out, n, king, s1);
    // 2. The king towards the second square: onto it when Black then has no
    // move White cannot answer by a capture; two steps away, onto a common
    // neighbour when nothing but the black king's absence guards the square.
    const int d = KingDistance(king, s2);
    if (d == 1 && !IsWhitePiece(p.m_Squares[s2]) && IsSafeForLiftedWhiteKing(p, s2)) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = MakeMove(king, s2);
        if (MakeWhiteMove(*next, &move) != MOVE_REFUSED && !HasBlackUncapturableMove(*next))
            AddEvasion(out, n, king, s2);
    } else if (d == 2) {
        int between[8];
        const int c = ListCommonNeighbourSquares(king, s2, between);
        for (int i = 0; i < c; ++i) {
            const int square = between[i];
            if (IsWhitePiece(p.m_Squares[square]) || !IsSafeForLiftedWhiteKing(p, square))
                continue;
            const uint8_t onFirst = p.m_Squares[s1];
            p.m_Squares[s1] = 0;
            p.m_Squares[king] = 0;
            const bool guarded = IsSquareAttackedByBlackIgnoringKing(p, gFile, gRank);
            p.m_Squares[king] = WK;
            p.m_Squares[s1] = onFirst;
            if (!guarded && KingDistance(p.BlackKingSquare(), s2) != 1)
                AddEvasion(out, n, king, square);
        }
    }
    // 3. A single checker taken by a man that then bears on the second
    // square.
    const int checker = p.m_nWhiteKingChecker;
    if (checker >= 0 && checker < 64 && checker != s2) {
        uint8_t takers[32];
        const int t = ListDirectUnpinnedWhiteAttackersExceptKing(p, SquareFile(checker), SquareRank(checker), takers);
        const bool jump = IsKnightJumpApart(checker, s2);
        const bool line = !jump && AreSquaresOnLine(checker, s2) && IsLineClearBetween(p, checker, s2);
        const bool straight = SquareFile(checker) == gFile || SquareRank(checker) == gRank;
        for (int i = 0; i < t; ++i) {
            if (takers[i] & 0xC0)
                continue;
            const int from = takers[i];
            const uint8_t kind = PieceKind(p.m_Squares[from]);
            const bool bears = jump ? kind == KIND_KNIGHT
                                    : line && (kind == KIND_QUEEN || kind == (straight ? KIND_ROOK : KIND_BISHOP));
            if (bears)
                AddEvasion(out, n, from, checker);
        }
    }
    // 4. King steps that unmask a white line piece onto the second square.
    TMove discoveries[8];
    const int k = ListWhiteKingDiscoveryMoves(p, gFile, gRank, discoveries);
    for (int i = 0; i < k; ++i)
        AddEvasion(out, n, discoveries[i].m_nFrom, discoveries[i].m_nTo);
    // 5. Every key is 0: the list stays in the order the moves were found.
    return n;
}

TChessboard& PassOnNextPly(TChessboard& p)
{
    TChessboard* copy = CopyToNextPly(p);
    const uint8_t king = static_cast<uint8_t>(p.IsWhiteToMove() ? p.WhiteKingSquare() : p.BlackKingSquare());
    copy->m_LastMove = TMove{king, king, 0, 0};
    --copy->m_nMoves;
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        SearchDataOf(p)->m_PlyResult[copy->m_nMoves] = 0;
    return *copy;
}

bool ProbeMateFromCopy(TChessboard& p, bool deep)
{
    if (p.m_nBlackKingChecker >= 0 || p.m_nMoves < 2)
        return false;
    TChessboard* copy = &PassOnNextPly(p);
    if (HasWhiteMateInOne(*copy))
        return true;
    return deep && copy->m_nMoves > 3 && HasWhiteMateInTwo(*copy);
}

uint8_t FindThreatenedWhiteHeavyPiece(const TChessboard& p)
{
    for (const uint8_t kind : {WQ, WR})
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != kind)
                continue;
            const int f = SquareFile(s), r = SquareRank(s);
            uint8_t attackers[16], defenders[16];
            const int n = ListBlackAttackersOfSquare(p, f, r, attackers);
            if (!n)
                continue;
            const int d = ListWhiteAttackersExceptKing(p, f, r, defenders);
            const bool kingDefends = KingDistance(p.WhiteKingSquare(), s) == 1;
            for (int i = 0; i < n; ++i) {
                const uint8_t a = p.m_Squares[attackers[i]];
                if ((a != BQ && a != BK) || (a == BQ && d == 0) || (a == BK && d == 0 && !kingDefends))
                    return static_cast<uint8_t>(s);
            }
        }
    return NoSquare;
}

bool CanBlackPromotionAttackSquare(TChessboard& p, int square)
{
    for (int s = 8; s < 16; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        int options[3];
        const int n = ListBlackPromotionSquares(p, s, options);
        for (int i = 0; i < n; ++i) {
            const int d = options[i];
            if (d == square || !IsBlackMoveSafeFromPin(p, s, d))
                continue;
            const int kf = std::abs(SquareFile(d) - SquareFile(square)), kr = std::abs(SquareRank(d) - SquareRank(square));
            const bool attacks = kf * kr == 2 || IsLineClearWithSquareVacated(p, d, square, s);
            if (attacks && !CanWhiteTakeOnSquareWithPieceRemoved(p, SquareFile(d), 0, s))
                return true;
        }
    }
    return false;
}
