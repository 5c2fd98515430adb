#include "engine/white/white_pawn_races.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/forced_mate/bishop_distances.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/position_services.h"
#include "engine/white/black_passed_pawns.h"
#include "engine/white/king_region.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/king_region_counts.h"
#include "engine/white/pawn_line_clearing.h"

namespace {

bool IsBlackPawnCode(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

bool IsBlackPawnAt(const TChessboard& p, int file, int rank)
{
    return IsOnBoard(file, rank) && IsBlackPawnCode(p.m_Squares[MakeSquare(file, rank)]);
}

// Nothing black and no white pawn on the pawn's file above `rank`, and no
// black pawn beside any of those squares.
bool IsWayToPromotionClear(const TChessboard& p, int file, int rank)
{
    for (int r = rank + 1; r <= 7; ++r) {
        const uint8_t code = p.m_Squares[MakeSquare(file, r)];
        if (IsBlackPiece(code) || code == WP || IsBlackPawnAt(p, file - 1, r) || IsBlackPawnAt(p, file + 1, r))
            return false;
    }
    return true;
}

int FirstSquareHolding(const TChessboard& p, uint8_t code)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return s;
    return NoSquare;
}

bool IsLineEmptyBetween(const TChessboard& p, int a, int b)
{
    const int df = (SquareFile(b) > SquareFile(a)) - (SquareFile(b) < SquareFile(a));
    const int dr = (SquareRank(b) > SquareRank(a)) - (SquareRank(b) < SquareRank(a));
    for (int f = SquareFile(a) + df, r = SquareRank(a) + dr; MakeSquare(f, r) != b; f += df, r += dr)
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    return true;
}

bool IsOnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

// White to move, the pawn on the sixth or seventh rank: the bishop's answer
// near the promotion square, or -1 when the general count decides.
int BishopAnswerNearPromotion(TChessboard& p, int bishop, int file, int rank)
{
    const int pawn = MakeSquare(file, rank);
    for (int side : {-1, 1}) {
        const int f = file + side;
        if (!IsOnBoard(f, rank + 1))
            continue;
        const int s = MakeSquare(f, rank + 1);
        if (IsBlackPiece(p.m_Squares[s]) && IsWhiteMoveSafeFromPin(p, pawn, s) && !IsSquareAttackedByBlack(p, f, rank + 1))
            return 0;
    }
    const int promotion = MakeSquare(file, 7);
    if (rank == 6) {
        if (p.m_Squares[promotion] || IsSquareAttackedByBlack(p, file, 7))
            return 1;
        if (!IsOnDiagonal(bishop, promotion) || !IsLineEmptyBetween(p, bishop, promotion))
            return 0;
        return IsBlackMoveSafeFromPin(p, bishop, promotion) ? 1 : 0;
    }
    if (rank == 5) {
        if (p.m_Squares[promotion] || p.m_Squares[MakeSquare(file, 6)] || p.BlackKingSquare() == promotion ||
            IsSquareAttackedByBlackIgnoringKing(p, file, 7))
            return 1;
        if (KingDistance(p.BlackKingSquare(), promotion) != 1 || IsSquareAttackedByWhiteEx(p, file, 7))
            return CanBlackAttackSquareNextMove(p, file, 7) ? 1 : 0;
        return 1;
    }
    return -1;
}

}  // namespace

bool CanBlackBishopStopWhitePawn(TChessboard& p, int bishop, int file, int rank)
{
    const bool whiteToMove = p.IsWhiteToMove();
    if (whiteToMove) {
        const int answer = BishopAnswerNearPromotion(p, bishop, file, rank);
        if (answer >= 0)
            return answer == 1;
    }
    if (SquareFile(bishop) == file && SquareRank(bishop) > rank)
        return true;
    const int c = (file ^ bishop ^ (bishop >> 3)) & 1;
    const int target = MakeSquare(file, 6 + c);
    int d = 0;
    if (bishop != target) {
        int8_t distances[64];
        std::memset(distances, -1, sizeof distances);
        distances[target] = 0;
        TSquareSet frontier;
        frontier.Clear().Add(static_cast<uint8_t>(target));
        ComputeSafeBlackBishopDistances(p, distances, frontier, bishop);
        d = distances[bishop] < 0 ? 255 : distances[bishop];
    }
    return d <= (whiteToMove ? 6 : 7) + c - rank;
}

bool IsWhitePawnUnstoppable(TChessboard& p, int file, int rank)
{
    // 1. Black's figures.
    if (p.m_nBlackQueens || p.m_nBlackRooks || p.m_nBlackKnights || p.m_nBlackBishops > 1)
        return false;
    if (p.m_nBlackBishops == 1) {
        const int bishop = FirstSquareHolding(p, BB);
        if (bishop != NoSquare && CanBlackBishopStopWhitePawn(p, bishop, file, rank))
            return false;
    }
    // 2. The rule of the square, sharpened by where the king can walk.
    if (7 - rank >= KingDistance(p.BlackKingSquare(), MakeSquare(file, 7))) {
        if (std::abs(p.m_nBlackKingFile - file) < 2)
            return false;
        TSquareSet region;
        ListBlackKingRegion(p, region);
        for (int i = 0; i < region.m_nCount; ++i)
            if (SquareFile(region.m_Members[i]) == file)
                return false;
    }
    // 3. The way up.
    return IsWayToPromotionClear(p, file, rank);
}

bool IsWhitePawnUnstoppableAfterMove(TChessboard& p, int fromRank, int file, int toRank)
{
    // 1. Black's figures.
    const int lines = p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackBishops;
    if (lines) {
        if (lines != 1 || p.m_nBlackBishops != 1 || p.m_nBlackKnights)
            return false;
        const int bishop = FirstSquareHolding(p, BB);
        if (bishop != NoSquare && CanBlackBishopStopWhitePawn(p, bishop, file, toRank))
            return false;
    } else if (p.m_nBlackKnights && toRank < 7) {
        const int front = MakeSquare(file, toRank + 1);
        if (p.m_Squares[front])
            return false;
        for (int s = 0; s < 64; ++s)
            if (p.m_Squares[s] == BN && HasKnightMoveTowardsSquare(p, s, file, toRank + 1))
                return false;
    }
    (void)fromRank;  // the race counts from the square reached, a double step as one move
    // 2-3. The race of the black king, one move ahead as Black is to move.
    const int g = 8 - toRank;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int promotion = MakeSquare(file, 7);
    const int h = 7 - kr;
    const int l = KingDistance(p.BlackKingSquare(), promotion);
    if (g >= l) {
        const int fileGap = std::abs(kf - file);
        if (h == fileGap) {
            // The king stands on a diagonal of the promotion square: its own
            // men on that diagonal hold it up.
            const int df = kf < file ? 1 : -1;
            int sum = 0;
            for (int f = kf + df, r = kr + 1; r < 7; f += df, ++r)
                sum += IsBlackPiece(p.m_Squares[MakeSquare(f, r)]);
            if (l + sum < g)
                return false;
            if (sum == 1 && l + sum == g) {
                for (int f = kf + df, r = kr + 1; r < 7; f += df, ++r) {
                    if (!IsBlackPawnAt(p, f, r))
                        continue;
                    if (IsBlackPiece(p.m_Squares[MakeSquare(f, r - 1)]))
                        break;
                    if (r != 5 || !CanWhitePawnCaptureOn(p, f, 4))
                        return false;
                    if (!IsBlackPawnAt(p, f, 6) && !IsSquareAttackedByWhiteEx(p, f, 5))
                        return false;
                    break;
                }
            }
        } else if ((fileGap < 3 && !p.m_nWhiteQueens) || (fileGap >= 3 && !p.m_nWhiteRooks && !p.m_nWhiteQueens)) {
            return false;
        }
    }
    // 4. The way up.
    return IsWayToPromotionClear(p, file, toRank);
}

bool IsWhitePawnBelowUnstoppable(TChessboard& p, int file, int rank)
{
    for (int r = rank - 1; r >= 1; --r) {
        const uint8_t code = p.m_Squares[MakeSquare(file, r)];
        if (code)
            return code == WP && IsWhitePawnUnstoppable(p, file, r);
    }
    return false;
}

bool HasUnstoppableWhitePawnAbove(TChessboard& p, int square)
{
    for (int s = 8 * (SquareRank(square) + 1); s < 64; ++s)
        if (p.m_Squares[s] == WP && IsWhitePawnUnstoppable(p, SquareFile(s), SquareRank(s)))
            return true;
    return false;
}

bool HasUnstoppableWhitePawnBesides(TChessboard& p, int square)
{
    if (p.m_nWhitePawns == 1)
        return false;
    const int f0 = SquareFile(square), r = SquareRank(square);
    const int t = 7 - p.m_nBlackKingRank;
    const int own = std::max(t, std::abs(f0 - p.m_nBlackKingFile));
    for (int i = 0; i < 8; ++i) {
        if (i == f0 || p.m_Squares[MakeSquare(i, r)] != WP)
            continue;
        if (own < std::max(t, std::abs(i - p.m_nBlackKingFile)) && IsWhitePawnUnstoppable(p, i, r))
            return true;
    }
    return false;
}

bool HasPassedWhitePawnBelowOnFile(const TChessboard& p, int square)
{
    const int file = SquareFile(square);
    for (int s = square - 8; s > 7; s -= 8) {
        const uint8_t code = p.m_Squares[s];
        if (IsBlackPawnCode(code))
            return false;
        if (code != WP)
            continue;
        bool blocked = false;
        for (int r = SquareRank(s) + 1; r <= 6 && !blocked; ++r)
            for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f)
                blocked = blocked || IsBlackPawnAt(p, f, r);
        if (!blocked)
            return true;
    }
    return false;
}

bool TestWhitePawnRace(TChessboard& p, int blackPawn)
{
    const int f = 7 - SquareRank(blackPawn);
    for (int d = 8 * f; d < 56; ++d) {
        if (p.m_Squares[d] != WP || !IsWhitePawnUnstoppable(p, SquareFile(d), SquareRank(d)))
            continue;
        if (f < SquareRank(d))
            return false;
        // The pawn's next square: a capture to the left, to the right, or
        // the push.
        int next = -1;
        if (SquareFile(d) > 0 && IsBlackPiece(p.m_Squares[d + 7]))
            next = d + 7;
        else if (SquareFile(d) < 7 && IsBlackPiece(p.m_Squares[d + 9]))
            next = d + 9;
        else if (!p.m_Squares[d + 8])
            next = d + 8;
        if (next >= 0 && IsBlackPawnBelowInLowestList(p, d, next))
            return false;
        if (p.WhitePieceCount() && SquareRank(d) >= f && CanWhitePieceStopBlackPawn(p, blackPawn))
            return false;
    }
    return true;
}

namespace {

// Walks the pawn's way up in the position before the move (from the square
// `start` on); true when it runs clear save for obstacles that are exactly
// the man on `to` (which then marks the way).
bool IsWayClearButForTarget(const TChessboard& q, int start, int to, bool& marked)
{
    const int file = SquareFile(start);
    for (int r = SquareRank(start) + 1; r <= 7; ++r) {
        const int s = MakeSquare(file, r);
        const uint8_t code = q.m_Squares[s];
        if (IsBlackPiece(code) || code == WP) {
            if (s != to)
                return false;
            marked = true;
        }
        for (int side : {-1, 1}) {
            if (!IsBlackPawnAt(q, file + side, r))
                continue;
            if (MakeSquare(file + side, r) != to)
                return false;
            marked = true;
        }
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListDirectUnpinnedBlackAttackers(q, file, r, attackers);
        if (n > 1 || (n == 1 && attackers[0] != to))
            return false;
        if (n == 1)
            marked = true;
    }
    return true;
}

}  // namespace

bool DoesMoveCreatePassedWhitePawn(const TChessboard& p)
{
    const TChessboard* q = p.m_pParent;
    if (!q)
        return false;
    const int from = p.m_LastMove.m_nFrom, to = p.m_LastMove.m_nTo;
    for (int c = 0; c < 64; ++c) {
        if (p.m_Squares[c] != WP)
            continue;
        const int e = c == to ? from : c;
        if (SquareRank(e) == 7)
            continue;
        bool marked = false;
        if (!IsWayClearButForTarget(*q, e, to, marked) || !marked)
            continue;
        if (c != to)
            return true;
        // The moved pawn: its new way must be clear and unguarded.
        bool clear = true;
        for (int r = SquareRank(to) + 1; r <= 7 && clear; ++r) {
            const int s = MakeSquare(SquareFile(to), r);
            const uint8_t code = p.m_Squares[s];
            clear = !IsBlackPiece(code) && code != WP && !IsBlackPawnAt(p, SquareFile(to) - 1, r) &&
                    !IsBlackPawnAt(p, SquareFile(to) + 1, r) && !IsSquareAttackedByBlack(p, SquareFile(to), r);
        }
        if (clear)
            return true;
    }
    return false;
}
