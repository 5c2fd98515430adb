#include "engine/predicates/double_attack.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/predicates/black_attack_moves.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/boxed_figures.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/white_move_safety.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

struct TDoubleAttack {
    TChessboard& p;
    int whiteKing;

    bool WhiteCanTake(int to, int from) const
    {
        return CanWhiteTakeOnSquareWithPieceRemoved(p, SquareFile(to), SquareRank(to), from);
    }

    // The black piece on s may go to t as far as a pin on its king goes.
    bool MayBeMade(int s, int t) const
    {
        const int king = p.BlackKingSquare();
        if (!AreSquaresOnLine(king, s))
            return true;
        const int lf = SquareFile(s) - SquareFile(king), lr = SquareRank(s) - SquareRank(king);
        const int mf = SquareFile(t) - SquareFile(s), mr = SquareRank(t) - SquareRank(s);
        if (lf * mr == lr * mf)
            return true;
        return !IsPinnedAgainstBlackKing(p, SquareFile(s), SquareRank(s));
    }

    bool ChecksSafely(int from, int to) const
    {
        return MayBeMade(from, to) && !IsBlackPiece(p.m_Squares[to]) && !WhiteCanTake(to, from);
    }

    // Some listed move leaves White unable to take on its to-square.
    bool AnyUntakeable(const TMove* moves, int n) const
    {
        for (int i = 0; i < n; ++i)
            if (!WhiteCanTake(moves[i].m_nTo, moves[i].m_nFrom))
                return true;
        return false;
    }

    bool TwoPlainTargets(int s0, int s1) const
    {
        TMove moves[MAX_MOVES];
        if (AnyUntakeable(moves, GenerateBlackPieceMovesAttackingSquare(p, s0, s1, moves)))
            return true;
        if (AnyUntakeable(moves, GenerateBlackPieceMovesAttackingSquare(p, s1, s0, moves)))
            return true;
        return AnyUntakeable(moves, CountBlackMovesToSquarePassingTest(p, s0, s1, moves));
    }

    // The single piece between a and b on their line, when there is exactly
    // one and it is white; else -1.
    int LoneWhitePieceBetween(int a, int b) const
    {
        const int df = Sign(SquareFile(b) - SquareFile(a)), dr = Sign(SquareRank(b) - SquareRank(a));
        int found = -1;
        for (int s = a + 8 * dr + df; s != b; s += 8 * dr + df) {
            if (!p.m_Squares[s])
                continue;
            if (found >= 0)
                return -1;
            found = s;
        }
        return found >= 0 && IsWhitePiece(p.m_Squares[found]) ? found : -1;
    }

    bool ClearBetween(int a, int b) const { return a == b || IsLineClearBetween(p, a, b); }

    bool BishopChecks(int a) const
    {
        const int fa = SquareFile(a), ra = SquareRank(a), fw = SquareFile(whiteKing), rw = SquareRank(whiteKing);
        if (std::abs(fa - fw) == std::abs(ra - rw)) {
            const int between = LoneWhitePieceBetween(a, whiteKing);
            if (between >= 0)
                return ChecksSafely(a, between);
        }
        const int diff = std::abs(fa - fw) - std::abs(ra - rw);
        if (diff == 0 || diff % 2)
            return false;
        // The two corners where a diagonal of a meets one of the king.
        const int corners[2][2] = {{(fa - ra + fw + rw) / 2, (fw + rw - fa + ra) / 2},
                                   {(fw - rw + fa + ra) / 2, (fa + ra - fw + rw) / 2}};
        for (const auto& c : corners) {
            if (!IsOnBoard(c[0], c[1]))
                continue;
            const int x = MakeSquare(c[0], c[1]);
            if (ClearBetween(a, x) && ClearBetween(x, whiteKing) && ChecksSafely(a, x))
                return true;
        }
        return false;
    }

    bool RookChecks(int a) const
    {
        const int fa = SquareFile(a), ra = SquareRank(a), fw = SquareFile(whiteKing), rw = SquareRank(whiteKing);
        if (fa == fw || ra == rw) {
            const int between = LoneWhitePieceBetween(a, whiteKing);
            if (between >= 0)
                return ChecksSafely(a, between);
        }
        for (const int x : {MakeSquare(fa, rw), MakeSquare(fw, ra)}) {
            if (x == a || x == whiteKing)
                continue;
            if (ClearBetween(a, x) && ClearBetween(x, whiteKing) && ChecksSafely(a, x))
                return true;
        }
        return false;
    }

    bool KnightChecks(int a) const
    {
        static const int jumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
        for (const auto& j : jumps) {
            const int f = SquareFile(a) + j[0], r = SquareRank(a) + j[1];
            if (!IsOnBoard(f, r))
                continue;
            const int x = MakeSquare(f, r);
            const int kf = std::abs(f - SquareFile(whiteKing)), kr = std::abs(r - SquareRank(whiteKing));
            if (kf * kr != 2 || IsBlackPiece(p.m_Squares[x]) || !MayBeMade(a, x))
                continue;
            TScopedMove jump(p, a, x, 0);
            const bool taken = CanWhiteCaptureWithChecker(p, x, -1);
            jump.Restore();
            if (!taken)
                return true;
        }
        return false;
    }

    // A new queen on x, with the pawn's square a empty, sees the white king.
    bool QueenOnSeesKing(int a, int x) const
    {
        return IsLineClearWithSquareVacated(p, x, whiteKing, a);
    }

    bool PawnChecks(int a) const
    {
        const int fa = SquareFile(a), ra = SquareRank(a), fw = SquareFile(whiteKing), rw = SquareRank(whiteKing);
        if (ra == 1) {
            int options[3];
            const int n = ListBlackPromotionSquares(p, a, options);
            for (int i = 0; i < n; ++i)
                if (QueenOnSeesKing(a, options[i]) && ChecksSafely(a, options[i]))
                    return true;
            if (rw == 1 || rw == 2)
                for (int i = 0; i < n; ++i) {
                    const int kf = std::abs(SquareFile(options[i]) - fw), kr = std::abs(SquareRank(options[i]) - rw);
                    if (kf * kr == 2 && ChecksSafely(a, options[i]))
                        return true;
                }
            return false;
        }
        if (rw == ra - 2) {
            if (std::abs(fw - fa) == 1 && !p.m_Squares[a - 8] && ChecksSafely(a, a - 8))
                return true;
            for (int d : {-1, 1}) {
                if (!IsOnBoard(fa + d, ra - 1) || !IsWhitePiece(p.m_Squares[a - 8 + d]))
                    continue;
                if ((fw == fa || fw == fa + 2 * d) && ChecksSafely(a, a - 8 + d))
                    return true;
            }
        }
        return ra == 6 && rw == 3 && std::abs(fw - fa) == 1 && !p.m_Squares[a - 8] && !p.m_Squares[a - 16] &&
               ChecksSafely(a, a - 16);
    }

    bool DiscoveredCheck(int a) const
    {
        if (!AreSquaresOnLine(a, whiteKing) || !IsLineClearBetween(p, a, whiteKing))
            return false;
        const int df = Sign(SquareFile(a) - SquareFile(whiteKing)), dr = Sign(SquareRank(a) - SquareRank(whiteKing));
        const int u = FirstOccupiedSquare(p, a, df, dr);
        if (u < 0)
            return false;
        const bool diagonal = df && dr;
        if (!(diagonal ? IsBlackBishopOrQueen(p.m_Squares[u]) : IsBlackRookOrQueen(p.m_Squares[u])))
            return false;
        if (!CanBlackPieceMoveOffLine(p, SquareFile(a), SquareRank(a), df, dr))
            return false;
        if (!CanWhiteCaptureWithChecker(p, u, p.m_nWhiteKingChecker))
            return true;
        if (diagonal)
            return HasBlackMoveOffLine(p, SquareFile(a), SquareRank(a), df, dr, u);
        TMove moves[32];
        const int n = GenerateBlackMovesAvoidingLine(p, SquareFile(a), SquareRank(a), df, dr, moves);
        for (int i = 0; i < n; ++i)
            if (!CanWhiteCaptureOnAfterMove(p, u, moves[i]))
                return true;
        return false;
    }

    bool CanCastleWithCheck() const
    {
        if (p.m_Squares[60] != BK || p.m_nBlackKingChecker >= 0 || !p.m_pSearchData)
            return false;
        const TChessboard* root = p.m_pSearchData->m_pRootBoard;
        if (!root || root->m_Squares[60] != BK || !IsSquareUntouchedSinceRoot(p, 60))
            return false;
        auto right = [&](int corner) {
            return p.m_Squares[corner] == BR && root->m_Squares[corner] == BR && IsSquareUntouchedSinceRoot(p, corner);
        };
        auto safe = [&](int s) { return !p.m_Squares[s] && !IsSquareAttackedByWhiteEx(p, SquareFile(s), 7); };
        const bool shortCastle = right(63) && safe(61) && safe(62);
        const bool longCastle = right(56) && !p.m_Squares[57] && safe(58) && safe(59);
        const int fw = SquareFile(whiteKing), rw = SquareRank(whiteKing);
        if (rw == 7 && ClearBetween(60, whiteKing) && (shortCastle || longCastle))
            return true;
        auto fileOpen = [&](int file) {
            for (int r = rw + 1; r <= 7; ++r)
                if (p.m_Squares[MakeSquare(file, r)])
                    return false;
            return true;
        };
        if (fw == 5 && shortCastle && fileOpen(5))
            return true;
        return fw == 3 && longCastle && fileOpen(3);
    }

    bool CastlingOrEnPassantChecks(int a) const
    {
        const uint8_t x = p.m_Squares[a];
        if (x == BP && SquareRank(a) == 3 && p.m_pParent) {
            const TMove& last = p.m_LastMove;
            if (p.m_Squares[last.m_nTo] == WP && last.m_nFrom == last.m_nTo - 16 && SquareRank(last.m_nTo) == 3 &&
                KingDistance(last.m_nTo, a) == 1 && DoesBlackEnPassantDiscoverCheck(p, SquareFile(a), 3) &&
                !IsPinnedAgainstBlackKingWithSquareVacated(p, SquareFile(a), 3, SquareFile(last.m_nTo), 2,
                                                           last.m_nTo))
                return true;
        }
        return x == BK && CanCastleWithCheck();
    }

    bool CapturesPromotingPawn(int a, int promotion) const
    {
        const int q = promotion - 8, f = SquareFile(q), r = SquareRank(q);
        uint8_t attackers[16];
        if (CanWhitePawnCaptureOn(p, f, r) || ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, attackers) > 0)
            return false;
        if (KingDistance(whiteKing, q) == 1 && ListBlackAttackersOfSquare(p, f, r, attackers) <= 1)
            return false;
        TMove moves[MAX_MOVES];
        const int n = ListLegalBlackCapturersOfSquare(p, q, moves);
        for (int i = 0; i < n; ++i)
            if (moves[i].m_nFrom == a || IsSquareAttackedByBlackAfterMove(p, SquareFile(a), SquareRank(a), moves[i]))
                return true;
        return false;
    }

    // Black's moves are its legal ones: a pinned piece's move off its pin
    // line guards nothing.
    bool AnyGuardingMove(int a) const
    {
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(p.m_Squares[s]))
                continue;
            TMove moves[32];
            const int n = ListSafeBlackPieceMoves(p, s, moves);
            for (int i = 0; i < n; ++i) {
                if (WhiteCanTake(moves[i].m_nTo, moves[i].m_nFrom))
                    continue;
                p.m_Squares[whiteKing] = 0;
                const bool controls = DoesMoveControlSquare(p, a, moves[i]);
                p.m_Squares[whiteKing] = WK;
                if (controls)
                    return true;
            }
        }
        return false;
    }

    bool PlainAndPromotion(int a, int promotion) const
    {
        const uint8_t x = p.m_Squares[a];
        bool queen = false;
        switch (PieceKind(x)) {
        case KIND_BISHOP:
            if (BishopChecks(a))
                return true;
            break;
        case KIND_ROOK:
            if (RookChecks(a))
                return true;
            break;
        case KIND_QUEEN:
            if (TestWhiteRecapturesAroundSquare(p, a))
                return true;
            queen = true;
            break;
        case KIND_KNIGHT:
            if (KnightChecks(a))
                return true;
            break;
        case KIND_PAWN:
            if (IsBlackPiece(x) && PawnChecks(a))
                return true;
            break;
        default:
            break;
        }
        if (!queen && DiscoveredCheck(a))
            return true;
        if (CastlingOrEnPassantChecks(a) || CapturesPromotingPawn(a, promotion))
            return true;
        TMove moves[MAX_MOVES];
        if (AnyUntakeable(moves, CountBlackMovesToSquarePassingTest(p, a, promotion, moves)))
            return true;
        return AnyGuardingMove(a);
    }
};

bool IsPromotionTarget(const TChessboard& p, int s)
{
    return SquareRank(s) == 7 && !IsBlackPiece(p.m_Squares[s]) && p.m_Squares[s - 8] == WP;
}

}  // namespace

bool CanBlackMeetDoubleAttack(TChessboard& p, int count, const uint8_t* targets)
{
    if (count != 2)
        return false;
    const bool promo0 = IsPromotionTarget(p, targets[0]), promo1 = IsPromotionTarget(p, targets[1]);
    if (promo0 && promo1)
        return false;
    const TDoubleAttack test{p, p.WhiteKingSquare()};
    if (!promo0 && !promo1)
        return test.TwoPlainTargets(targets[0], targets[1]);
    return promo0 ? test.PlainAndPromotion(targets[1], targets[0]) : test.PlainAndPromotion(targets[0], targets[1]);
}
