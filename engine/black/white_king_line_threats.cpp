#include "engine/black/white_king_line_threats.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/black/white_guard_moves.h"
#include "engine/black/white_piece_safety.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/promotion_tests.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool IsStraight(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }
bool IsDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}
bool IsOnLineThrough(int a, int b, int s)
{
    return (SquareFile(a) - SquareFile(s)) * (SquareRank(b) - SquareRank(a)) ==
           (SquareRank(a) - SquareRank(s)) * (SquareFile(b) - SquareFile(a));
}

// The first occupied square from `from` (excluded) stepping towards `to`;
// -1 when `to` itself is reached first.
int FirstOccupiedTowards(const TChessboard& p, int from, int to)
{
    const int sf = Sign(SquareFile(to) - SquareFile(from)), sr = Sign(SquareRank(to) - SquareRank(from));
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; MakeSquare(f, r) != to; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)] != 0)
            return MakeSquare(f, r);
    return -1;
}

// A Black piece one rank below square, a file to either side.
bool HasBlackPieceDiagonallyBelow(const TChessboard& p, int square, int except)
{
    const int f = SquareFile(square), r = SquareRank(square) - 1;
    for (int df : {-1, 1}) {
        const int s = MakeSquare(f + df, r);
        if (IsOnBoard(f + df, r) && s != except && IsBlackPiece(p.m_Squares[s]))
            return true;
    }
    return false;
}

// A white pawn pinned by the piece on to may still leave the pin line by a
// capture (the conditions the filter uses).
bool IsPinnedPawnWorthTesting(const TChessboard& p, int pawn, int to)
{
    if (SquareFile(pawn) == SquareFile(to))
        return HasBlackPieceDiagonallyBelow(p, pawn, -1);
    if (p.m_Squares[pawn - 8] == 0)
        return true;
    if (SquareRank(pawn) == SquareRank(to))
        return HasBlackPieceDiagonallyBelow(p, pawn, -1);
    return HasBlackPieceDiagonallyBelow(p, pawn, to);
}

int PinOfLastBlackMove(TChessboard& p, bool pawns)
{
    const int t = p.m_LastMove.m_nTo, k = p.WhiteKingSquare();
    // 1. and 2. The moved piece is a line piece on a line with the king.
    const bool straight = IsStraight(t, k), diagonal = IsDiagonal(t, k);
    const uint8_t mover = p.m_Squares[t];
    if (!(straight && (mover & 0x88) == 0x88) && !(diagonal && (mover & 0x84) == 0x84))
        return 0;
    // 3. and 4. The first piece between them is White and cannot move
    // along the line.
    const int pinned = FirstOccupiedTowards(p, t, k);
    if (pinned < 0)
        return 0;
    const uint8_t code = p.m_Squares[pinned];
    const uint8_t lineMask = straight ? 0x48 : 0x44;
    if (!IsWhitePiece(code) || (code & lineMask) == lineMask)
        return 0;
    if (code == WP && !(pawns && IsPinnedPawnWorthTesting(p, pinned, t)))
        return 0;
    if (FirstOccupiedTowards(p, pinned, k) >= 0)
        return 0;
    // 5. to 8. Can White hold the pinned piece?
    const int f = SquareFile(pinned), r = SquareRank(pinned);
    if (IsSquareAttackedByWhiteIgnoringKing(p, f, r))
        return 1;
    const int d = KingDistance(pinned, k);
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectBlackAttackers(p, f, r, attackers);
    if (d <= 1 && n <= 1)
        return 1;
    if (d == 2 && n == 1)
        return CanWhiteMoveGuardSquare(p, f, r, 0) ? 1 : 2;
    return CanWhiteMoveGuardSquareEx(p, f, r, nullptr) ? 1 : 2;
}

int ThreatenedValue(TChessboard& p, bool byLine)
{
    const int kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    const int to = p.m_LastMove.m_nTo;
    int best = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int b = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[b];
            if (!IsWhitePiece(code) || (code == WP && IsWhitePawnFreeOfPinTest(p, b)))
                continue;
            // 2. Pinned, and attacking the moved piece.
            if (!IsWhitePiecePinned(p, f, r) || !DoesPieceAttackSquare(p, to, b))
                continue;
            // 3. and 4. Guarded by the king alone, attacked twice.
            uint8_t found;
            if (FindUnpinnedWhiteAttackerExceptKing(p, f, r, &found))
                continue;
            uint8_t attackers[MAX_ATTACKERS];
            const int c = ListUnpinnedBlackAttackers(p, f, r, attackers);
            if (c < 2)
                continue;
            // 5. and 6. White cannot simply take the moved piece.
            if (FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(to), SquareRank(to), &found))
                continue;
            if (KingDistance(to, p.WhiteKingSquare()) == 1 && !FindBlackAttacker(p, SquareFile(to), SquareRank(to), &found))
                continue;
            if (byLine) {
                bool line = false;
                for (int i = 0; i < c && !line; ++i) {
                    if (attackers[i] >= 64)
                        continue;
                    const uint8_t attacker = p.m_Squares[attackers[i]];
                    line = attacker == BQ || ((attacker & KIND_BISHOP) && f != kf) || ((attacker & KIND_ROOK) && f == kf);
                }
                if (!line)
                    continue;
            }
            // 7. and 8. The last attacker other than the moved piece.
            int a = -1;
            for (int i = c - 1; i >= 0 && a < 0; --i)
                if ((attackers[i] & ATTACKER_SQUARE_MASK) != to)
                    a = attackers[i] & ATTACKER_SQUARE_MASK;
            const bool pressed = c > 2 || (a >= 0 && !IsSquareAttackedByWhiteEx(p, SquareFile(a), SquareRank(a)));
            if (pressed && !CanWhiteMoveGuardSquareEx(p, f, r, nullptr) && !FindWhiteKingMoveDiscoveringCheck(p, NoSquare, 0)) {
                const int value = PieceValueTable[PieceKind(code)];
                if (value > best)
                    best = value;
            }
        }
    return best;
}

// Whether the piece on x may be pinned against its king, judged by the
// side's pin test; a from-square on the line through x and the king is left
// alone.
bool IsHeldByPin(const TChessboard& p, int x, int from, bool black)
{
    const int king = black ? p.BlackKingSquare() : p.WhiteKingSquare();
    if (!(IsStraight(x, king) || IsDiagonal(x, king)) || IsOnLineThrough(x, king, from))
        return false;
    return black ? IsPinnedAgainstBlackKing(p, SquareFile(x), SquareRank(x))
                 : IsPinnedAgainstWhiteKing(p, SquareFile(x), SquareRank(x));
}

template <class TLister>
int ListGuardsWithSquareEmptied(TChessboard& p, int file, uint8_t* out, int emptied, TLister list)
{
    const uint8_t saved = p.m_Squares[emptied];
    p.m_Squares[emptied] = 0;
    const int n = list(p, file, 7, out);
    p.m_Squares[emptied] = saved;
    return n;
}

}  // namespace

int DoesLastBlackMovePinWhiteFigure(TChessboard& p) { return PinOfLastBlackMove(p, false); }

int DoesLastBlackMovePinWhitePiece(TChessboard& p) { return PinOfLastBlackMove(p, true); }

uint8_t TestLineOpenedByLastMove(TChessboard& p, int file, int rank)
{
    const int q = MakeSquare(file, rank), from = p.m_LastMove.m_nFrom;
    const int sf = Sign(SquareFile(from) - file), sr = Sign(SquareRank(from) - rank);
    if (!sf && !sr)
        return NoSquare;
    int f = SquareFile(from) + sf, r = SquareRank(from) + sr;
    while (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == 0) {
        f += sf;
        r += sr;
    }
    if (!IsOnBoard(f, r))
        return NoSquare;
    const int x = MakeSquare(f, r);
    const uint8_t code = p.m_Squares[x];
    const bool black = IsBlackPiece(p.m_Squares[p.m_LastMove.m_nTo]);
    const uint8_t mask = static_cast<uint8_t>((black ? BLACK : WHITE) | ((sf && sr) ? KIND_BISHOP : KIND_ROOK));
    if ((code & mask) != mask || IsHeldByPin(p, x, from, black))
        return NoSquare;
    uint8_t found, attackers[MAX_ATTACKERS];
    bool guarded;
    {
        // Another guard of x, the piece on q out of the way.
        TScopedLift lift(p, q);
        guarded = black ? FindUnpinnedBlackAttackerExceptKing(p, f, r, &found)
                        : FindUnpinnedWhiteAttackerExceptKing(p, f, r, &found);
    }
    if (guarded)
        return static_cast<uint8_t>(x);
    const int ownKing = black ? p.BlackKingSquare() : p.WhiteKingSquare();
    const int enemies = black ? ListWhiteAttackersOfSquare(p, f, r, attackers) : ListBlackAttackersOfSquare(p, f, r, attackers);
    if (KingDistance(ownKing, x) > 1 || enemies > 1)
        return NoSquare;
    return static_cast<uint8_t>(x);
}

int ThreatenedWhitePieceValueNearKing(TChessboard& p) { return ThreatenedValue(p, false); }

int ThreatenedWhitePieceValueNearKingByLine(TChessboard& p) { return ThreatenedValue(p, true); }

int ListBlackGuardsOfPromotionSquare(TChessboard& p, int file, uint8_t* out, int emptied)
{
    return ListGuardsWithSquareEmptied(p, file, out, emptied, ListBlackAttackersExceptKing);
}

int ListDirectBlackGuardsOfPromotionSquare(TChessboard& p, int file, uint8_t* out, int emptied)
{
    return ListGuardsWithSquareEmptied(p, file, out, emptied, ListDirectUnpinnedBlackAttackersExceptKing);
}
