#include "board/probe_attackers.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "board/pins.h"

namespace {

constexpr int Diagonals[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr int Straights[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

bool MaySafelyTake(const TChessboard& p, int from, int to, bool white)
{
    return white ? IsWhiteMoveSafeFromPin(p, from, to) : IsBlackMoveSafeFromPin(p, from, to);
}

template <typename Visit>
void VisitAttackers(const TChessboard& p, int square, bool white, bool withBatteries, Visit visit)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    const uint8_t colour = white ? WHITE : BLACK;
    const int pawnRank = white ? rank - 1 : rank + 1;
    if (pawnRank >= 1 && pawnRank <= 6)
        for (int df : {-1, 1}) {
            const int f = file + df;
            if (f >= 0 && f <= 7 && (p.m_Squares[MakeSquare(f, pawnRank)] & 0xDF) == (colour | KIND_PAWN))
                visit(MakeSquare(f, pawnRank), false);
        }
    const TKnightJumps& jumps = KnightJumpTable[square];
    for (int i = 0; i < jumps.m_nCount; ++i) {
        const int s = square + jumps.m_Offsets[i];
        if (p.m_Squares[s] == (colour | KIND_KNIGHT))
            visit(s, false);
    }
    for (int pass = 0; pass < 2; ++pass) {
        const auto& dirs = pass == 0 ? Diagonals : Straights;
        const uint8_t kind = pass == 0 ? KIND_BISHOP : KIND_ROOK;
        for (const auto& d : dirs) {
            int f = file + d[0], r = rank + d[1];
            bool behind = false;
            while (IsOnBoard(f, r)) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (code) {
                    if ((code & 0xC0) != colour || !(code & kind) || PieceKind(code) == KIND_KING)
                        break;
                    visit(MakeSquare(f, r), behind);
                    if (!withBatteries)
                        break;
                    behind = true;
                }
                f += d[0];
                r += d[1];
            }
        }
    }
}

}  // namespace

uint8_t ScanDirectUnpinnedAttackers(const TChessboard& p, int square, bool white, bool withKing, uint8_t* out)
{
    uint8_t n = 0;
    const int king = white ? p.WhiteKingSquare() : p.BlackKingSquare();
    if (withKing && KingDistance(king, square) == 1)
        out[n++] = static_cast<uint8_t>(king);
    VisitAttackers(p, square, white, false, [&](int s, bool) {
        if (n < 16 && MaySafelyTake(p, s, square, white))
            out[n++] = static_cast<uint8_t>(s);
    });
    return n;
}

uint8_t ScanUnpinnedAttackersWithBatteries(const TChessboard& p, int square, bool white, uint8_t* out)
{
    uint8_t n = 0;
    const int king = white ? p.WhiteKingSquare() : p.BlackKingSquare();
    if (KingDistance(king, square) == 1)
        out[n++] = static_cast<uint8_t>(king);
    VisitAttackers(p, square, white, true, [&](int s, bool behind) {
        if (n < 16 && MaySafelyTake(p, s, square, white))
            out[n++] = static_cast<uint8_t>(behind ? s + 0x80 : s);
    });
    return n;
}

int FindAttackerExceptKing(const TChessboard& p, int square, bool white)
{
    int found = -1;
    VisitAttackers(p, square, white, false, [&](int s, bool) {
        if (found < 0)
            found = s;
    });
    return found;
}

bool PieceAttacksSquare(const TChessboard& p, int square, int target)
{
    const uint8_t code = p.m_Squares[square];
    const int df = SquareFile(target) - SquareFile(square), dr = SquareRank(target) - SquareRank(square);
    if (square == target || !code)
        return false;
    switch (PieceKind(code)) {
    case KIND_KING: return std::abs(df) <= 1 && std::abs(dr) <= 1;
    case KIND_PAWN: return std::abs(df) == 1 && dr == (IsWhitePiece(code) ? 1 : -1);
    case KIND_KNIGHT: return std::abs(df * dr) == 2;
    default: break;
    }
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = std::abs(df) == std::abs(dr);
    if (!((straight && (code & KIND_ROOK)) || (diagonal && (code & KIND_BISHOP))))
        return false;
    const int step = 8 * ((dr > 0) - (dr < 0)) + ((df > 0) - (df < 0));
    for (int s = square + step; s != target; s += step)
        if (p.m_Squares[s])
            return false;
    return true;
}

int FirstOccupiedSquare(const TChessboard& p, int square, int sf, int sr)
{
    int f = SquareFile(square) + sf, r = SquareRank(square) + sr;
    while (IsOnBoard(f, r)) {
        const int s = MakeSquare(f, r);
        if (p.m_Squares[s])
            return s;
        f += sf;
        r += sr;
    }
    return -1;
}
