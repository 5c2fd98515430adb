#include "engine/forced_mate/material_gains.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/forced_mate/promotion_line_tests.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/white_attacking_moves.h"

namespace {

constexpr uint8_t PINNED_ENTRY = 0x40;
constexpr uint8_t SQUARE_BITS = 0x3F;

inline int Value(uint8_t code) { return PieceValueTable[PieceKind(code)]; }
inline int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

bool IsLastMovedBlackPieceEnPrise(TChessboard& p)
{
    const int t = p.m_LastMove.m_nTo;
    const uint8_t moved = p.m_Squares[t];
    const uint8_t captured = p.m_pParent ? p.m_pParent->m_Squares[t] : 0;
    // 1-2. The king, or a move that took at least its own worth.
    if (moved == BK || !IsBlackPiece(moved))
        return false;
    if (captured && Value(captured) >= Value(moved))
        return false;
    // 3-4. White's attackers; a cheaper one wins.
    const int f = SquareFile(t), r = SquareRank(t);
    uint8_t attackers[32];
    const int a = ListDirectUnpinnedWhiteAttackers(p, f, r, attackers);
    if (a == 0)
        return false;
    for (int i = 0; i < a; ++i)
        if (Value(p.m_Squares[attackers[i] & SQUARE_BITS]) < Value(moved))
            return true;
    // 5. One attacker next to the black king's reach.
    if (a == 1 && KingDistance(p.BlackKingSquare(), t) == 1)
        return false;
    // 6-7. Black's defenders: against the white king even a pinned man guards.
    uint8_t defenders[32];
    const bool kingAlone = a == 1 && p.m_Squares[attackers[0] & SQUARE_BITS] == WK;
    const int d = kingAlone ? ListBlackAttackersExceptKing(p, f, r, defenders)
                            : ListUnpinnedBlackAttackersExceptKing(p, f, r, defenders);
    if (d == 0)
        return true;
    if (d >= a)
        return false;
    // 8. The exchange: the dearest attacker against the cheapest free defender.
    int high = 0;
    for (int i = 0; i < a; ++i)
        if (Value(p.m_Squares[attackers[i] & SQUARE_BITS]) > high)
            high = Value(p.m_Squares[attackers[i] & SQUARE_BITS]);
    int low = -1;
    for (int i = 0; i < d; ++i) {
        if (defenders[i] & PINNED_ENTRY)
            continue;
        const int v = Value(p.m_Squares[defenders[i] & SQUARE_BITS]);
        if (low < 0 || v < low)
            low = v;
    }
    return low >= 0 && low >= high;
}

int BestBlackCaptureValue(TChessboard& p)
{
    const int checker = p.m_nBlackKingChecker;
    if (!p.IsWhiteToMove() && checker >= 0) {
        // 1. In check: the king's captures, or the checker.
        const int king = p.BlackKingSquare();
        p.m_Squares[king] = 0;
        int best = 0;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
                if ((!df && !dr) || !IsOnBoard(f, r))
                    continue;
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (IsWhitePiece(code) && Value(code) > best && !IsSquareAttackedByWhiteEx(p, f, r))
                    best = Value(code);
            }
        p.m_Squares[king] = BK;
        if (checker == 64 || best >= Value(p.m_Squares[checker]))
            return best;
        return CanBlackTakeOn(p, checker) ? Value(p.m_Squares[checker]) : best;
    }
    // 2. The white pieces Black can take.
    int best = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (IsWhitePiece(code) && PieceKind(code) >= KIND_BISHOP && Value(code) > best && CanBlackTakeOn(p, s))
            best = Value(code);
    }
    return best;
}

int EvaluateBlackPromotions(TChessboard& p)
{
    int best = 0;
    for (int s = 8; s < 16; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        const int f = SquareFile(s);
        int c = 0;
        uint8_t test[2];
        // Captures onto White men of the first rank, then the push while no
        // capture already wins a queen's worth.
        for (int side : {-1, 1}) {
            const int t = s - 8 + side;
            if (!IsOnBoard(f + side, 0) || !IsWhitePiece(p.m_Squares[t]))
                continue;
            TestMoveAlongKingLine(p, test, f, 1, f + side, 0);
            const int gain = test[0] ? test[1] + Value(p.m_Squares[t]) : 0;
            if (gain > c)
                c = gain;
        }
        if (p.m_Squares[s - 8] == 0 && c < 8) {
            TestMoveAlongKingLine(p, test, f, 1, f, 0);
            if (test[0] && test[1] > c)
                c = test[1];
        }
        if (c > best)
            best = c;
    }
    return best;
}

int8_t IsWhiteMoveLegalQuick(const TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const uint8_t piece = p.m_Squares[from];
    if (piece == WK) {
        if (KingDistance(from, to) != 1)
            return -1;
        return IsSquareAttackedByBlack(p, SquareFile(to), SquareRank(to)) ? 0 : 1;
    }
    if (piece == WP && SquareFile(from) != SquareFile(to) && p.m_Squares[to] == 0)
        return -1;
    return IsFreeOfWhitePin(p, from, to) ? 1 : 0;
}

bool CanBlackTakeMovedWhitePiece(TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const int tf = SquareFile(to), tr = SquareRank(to);
    const uint8_t piece = p.m_Squares[from];
    const int king = p.BlackKingSquare();
    // 1. A black man other than the king attacks the target.
    p.m_Squares[from] = 0;
    const bool byMan = IsSquareAttackedByBlackIgnoringKing(p, tf, tr);
    const bool guarded = !byMan && piece != WK && IsSquareAttackedByWhite(p, tf, tr);
    p.m_Squares[from] = piece;
    // 2-3. The king takes next to the target, where White does not guard it
    // (a guard counts only when no black man attacks the target too).
    if (!byMan && (KingDistance(king, to) > 1 || guarded))
        return false;
    if (KingDistance(king, to) <= 1)
        return true;
    // 4. En passant: taken unless the capture uncovers a check.
    if (piece == WP && SquareFile(from) != tf && p.m_Squares[to] == 0)
        return !DoesMoveDiscoverCheck(p, move);
    // 5-6. The move uncovers a check when it leaves a line from a white line
    // piece to the black king; then Black must answer the check instead.
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = SquareFile(from) - kf, dr = SquareRank(from) - kr;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return true;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = kf + sf, r = kr + sr; MakeSquare(f, r) != from; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return true;
    if ((tf - kf) * sr == (tr - kr) * sf)
        return true;
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (!code)
            continue;
        const bool uncovers = (sf == 0 || sr == 0) ? IsWhiteRookOrQueen(code) : IsWhiteBishopOrQueen(code);
        return !uncovers;
    }
    return true;
}

bool TestWhiteMovesAttackingSquare(TChessboard& p, int square)
{
    TMove moves[WHITE_ATTACKING_MOVES_CAPACITY];
    const int n = GenerateWhiteMovesAttackingSquare(p, SquareFile(square), SquareRank(square), moves);
    for (int i = 0; i < n; ++i)
        if (!CanBlackCaptureOnWithSquareVacated(p, SquareFile(moves[i].m_nTo), SquareRank(moves[i].m_nTo),
                                                moves[i].m_nFrom))
            return true;
    return false;
}
