#include "engine/predicates/queen_capture_tests.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }



// The queen may not take on target: she shares a line with her king, the
// target is off that line, and she is pinned.
bool IsQueenHeldByPin(const TChessboard& p, int queen, int target)
{
    const int king = p.WhiteKingSquare();
    if (!AreSquaresOnLine(queen, king))
        return false;
    const int df = SquareFile(target) - SquareFile(king), dr = SquareRank(target) - SquareRank(king);
    const int qf = SquareFile(queen) - SquareFile(king), qr = SquareRank(queen) - SquareRank(king);
    const bool targetOnLine = df * qr == dr * qf;
    return !targetOnLine && IsPinnedAgainstWhiteKing(p, SquareFile(queen), SquareRank(queen));
}

bool IsSafeQueenCapture(TChessboard& p, int queen, int target)
{
    return !CanBlackCaptureOnWithSquareVacated(p, SquareFile(target), SquareRank(target), queen);
}

// The queens tried: the tracked one, or all of them in square order.
int ListQueens(const TChessboard& p, bool tracked, int* queens)
{
    if (tracked)
        return p.m_nWhiteQueens ? (queens[0] = p.m_nWhiteQueenSquare, 1) : 0;
    int n = 0;
    for (int s = 0; s < 64 && n < 16; ++s)
        if (p.m_Squares[s] == WQ)
            queens[n++] = s;
    return n;
}

int8_t FindSafeQueenCapture(TChessboard& p, bool tracked)
{
    int queens[16];
    const int nQueens = ListQueens(p, tracked, queens);
    const int king = p.BlackKingSquare();
    if (p.m_nWhiteKingChecker < 0) {
        for (int sf = -1; sf <= 1; ++sf)
            for (int sr = -1; sr <= 1; ++sr) {
                if (!sf && !sr)
                    continue;
                int f = p.m_nBlackKingFile + sf, r = p.m_nBlackKingRank + sr;
                while (IsOnBoard(f, r) && !p.m_Squares[MakeSquare(f, r)])
                    f += sf, r += sr;
                if (!IsOnBoard(f, r) || !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                    continue;
                const int x = MakeSquare(f, r);
                for (int i = 0; i < nQueens; ++i)
                    if (AreSquaresOnLine(x, queens[i]) && IsLineClearBetween(p, x, queens[i]) && !IsQueenHeldByPin(p, queens[i], x) &&
                        IsSafeQueenCapture(p, queens[i], x))
                        return static_cast<int8_t>(x);
            }
        return -1;
    }
    if (p.m_nWhiteKingChecker >= 64 || p.m_nWhiteQueens == 0)
        return -1;
    const int checker = p.m_nWhiteKingChecker;
    for (int i = 0; i < nQueens; ++i) {
        const int q = queens[i];
        if (AreSquaresOnLine(q, king) && IsLineClearBetween(p, q, king) && AreSquaresOnLine(q, checker) && IsLineClearBetween(p, q, checker) &&
            !IsQueenHeldByPin(p, q, checker) && IsSafeQueenCapture(p, q, checker))
            return static_cast<int8_t>(checker);
    }
    return -1;
}

// The piece on from aims at target through exactly one White man that can
// leave the line.
bool DiscoversOnto(TChessboard& p, int from, int target)
{
    const int sf = Sign(SquareFile(target) - SquareFile(from)), sr = Sign(SquareRank(target) - SquareRank(from));
    int blocker = -1;
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; MakeSquare(f, r) != target; f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (!p.m_Squares[s])
            continue;
        if (blocker >= 0)
            return false;
        blocker = s;
    }
    return blocker >= 0 && IsWhitePiece(p.m_Squares[blocker]) &&
           CanWhitePieceMoveOffLine(p, SquareFile(blocker), SquareRank(blocker), -sf, -sr);
}

bool IsCandidate(const TChessboard& p, int from, int target)
{
    const uint8_t code = p.m_Squares[from];
    if (!IsWhitePiece(code) || !AreSquaresOnLine(from, target))
        return false;
    const bool straight = SquareFile(from) == SquareFile(target) || SquareRank(from) == SquareRank(target);
    return straight ? (code & KIND_ROOK) != 0 && PieceKind(code) != KIND_KNIGHT : (code & KIND_BISHOP) != 0;
}

}  // namespace

int8_t FindSafeTrackedQueenCaptureWithCheck(TChessboard& p) { return FindSafeQueenCapture(p, true); }

int8_t FindSafeQueenCaptureWithCheck(TChessboard& p) { return FindSafeQueenCapture(p, false); }


bool CanWhiteDiscoverAttackOnSquare(TChessboard& p, int square)
{
    if (!p.m_bTrackWhitePieces) {
        for (int s = 0; s < 64; ++s)
            if (s != square && IsCandidate(p, s, square) && DiscoversOnto(p, s, square))
                return true;
        return false;
    }
    int pieces[5];
    int n = 0;
    for (int i = 0; i < p.m_nWhiteBishops && i < 2; ++i)
        pieces[n++] = p.m_WhiteBishopSquares[i];
    for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
        pieces[n++] = p.m_WhiteRookSquares[i];
    if (p.m_nWhiteQueens)
        pieces[n++] = p.m_nWhiteQueenSquare;
    for (int i = 0; i < n; ++i)
        if (pieces[i] != square && IsCandidate(p, pieces[i], square) && DiscoversOnto(p, pieces[i], square))
            return true;
    return false;
}

bool CanWhiteTakeSoleBlackAttacker(TChessboard& p, int file, int rank)
{
    uint8_t list[MAX_ATTACKERS];
    const int n = ListUnpinnedBlackAttackersExceptKing(p, file, rank, list);
    if (n > 1)
        return false;
    if (n == 0)
        return true;
    const int a = list[0] & ATTACKER_SQUARE_MASK;
    if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != a)
        return CanKingTakeOnSquare(p, a, true);
    if (CanKingTakeOnSquare(p, a, true))
        return true;
    uint8_t attacker;
    if (FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(a), SquareRank(a), &attacker))
        return true;
    // A pawn that has just stepped two squares past a White pawn.
    const TMove& last = p.m_LastMove;
    if (p.m_Squares[a] == BP && SquareRank(a) == 4 && p.m_pParent && last.m_nTo == a && last.m_nFrom == a + 16 &&
        (p.m_nMoves & 1)) {
        const int af = SquareFile(a);
        for (int side = -1; side <= 1; side += 2) {
            if (af + side < 0 || af + side > 7 || p.m_Squares[a + side] != WP)
                continue;
            TMove capture = MakeMove(a + side, a + 8);
            if (!IsWhiteMoveExposingKing(p, capture))
                return true;
        }
    }
    return false;
}
