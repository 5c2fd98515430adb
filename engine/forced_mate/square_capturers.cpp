#include "engine/forced_mate/square_capturers.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/predicates/piece_geometry.h"

namespace {

constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int Straights[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

inline int Sign(int v) { return (v > 0) - (v < 0); }

// Walks (df, dr) from `start` for a White slider of the mask that passes the
// pin rule for the square; pinned ones of the same kind are passed over and
// mark the one found behind them.
bool FindSliderCapturer(const TChessboard& p, int square, int start, int df, int dr, uint8_t mask, uint8_t* out)
{
    bool behindPinned = false;
    for (int f = SquareFile(start) + df, r = SquareRank(start) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const int s = MakeSquare(f, r);
        const uint8_t code = p.m_Squares[s];
        if (!code)
            continue;
        if ((code & mask) != mask || !IsWhitePiece(code))
            return false;
        if (IsFreeOfWhitePin(p, s, square)) {
            *out = static_cast<uint8_t>(s | (behindPinned ? BATTERY_PIECE : 0));
            return true;
        }
        behindPinned = true;
    }
    return false;
}

// The knights that could stand a jump from the square, in the scan order.
template <class F>
bool AnyKnightSquare(const TChessboard& p, int square, F accept)
{
    if (p.m_nWhiteKnights == 0)
        return false;
    if (p.m_bTrackWhitePieces) {
        for (int i = 0; i < p.m_nWhiteKnights && i < 2; ++i) {
            const int s = p.m_WhiteKnightSquares[i];
            const int df = SquareFile(s) - SquareFile(square), dr = SquareRank(s) - SquareRank(square);
            if (s < 64 && std::abs(df * dr) == 2 && p.m_Squares[s] == WN && accept(s))
                return true;
        }
        return false;
    }
    const TKnightJumps& jumps = KnightJumpTable[square];
    for (int i = 0; i < jumps.m_nCount; ++i) {
        const int s = square + jumps.m_Offsets[i];
        if (p.m_Squares[s] == WN && accept(s))
            return true;
    }
    return false;
}

// The line piece's walk to the black king: the single man between them,
// -1 when the piece does not fit the line or not exactly one man stands
// between.
int SingleManTowardsKing(const TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    const int df = SquareFile(king) - SquareFile(square), dr = SquareRank(king) - SquareRank(square);
    const bool straight = (df == 0) != (dr == 0), diagonal = df != 0 && std::abs(df) == std::abs(dr);
    const uint8_t code = p.m_Squares[square];
    if (!(straight && IsWhiteRookOrQueen(code)) && !(diagonal && IsWhiteBishopOrQueen(code)))
        return -1;
    const int sf = Sign(df), sr = Sign(dr);
    int man = -1;
    for (int f = SquareFile(square) + sf, r = SquareRank(square) + sr; MakeSquare(f, r) != king; f += sf, r += sr) {
        if (!p.m_Squares[MakeSquare(f, r)])
            continue;
        if (man >= 0)
            return -1;
        man = MakeSquare(f, r);
    }
    if (man < 0)
        return -1;
    const uint8_t m = p.m_Squares[man];
    const bool blackSliderOfLine = straight ? IsBlackRookOrQueen(m) : IsBlackBishopOrQueen(m);
    return blackSliderOfLine ? -1 : man;
}

}  // namespace

bool FindLegalWhiteCapturerOfSquare(const TChessboard& p, int file, int rank, uint8_t* out)
{
    const int square = MakeSquare(file, rank);
    // 1. The king next to it.
    if (KingDistance(p.WhiteKingSquare(), square) <= 1) {
        *out = static_cast<uint8_t>(p.WhiteKingSquare());
        return true;
    }
    // 2. Pawns; behind a pinned one a bishop or queen on its diagonal.
    if (p.m_nWhitePawns > 0 && rank >= 2)
        for (int df : {-1, 1}) {
            if (!IsOnBoard(file + df, rank - 1))
                continue;
            const int pawn = MakeSquare(file + df, rank - 1);
            if (p.m_Squares[pawn] != WP)
                continue;
            if (IsFreeOfWhitePin(p, pawn, square)) {
                *out = static_cast<uint8_t>(pawn);
                return true;
            }
            if (p.m_nWhiteBishops + p.m_nWhiteQueens > 0 && FindSliderCapturer(p, square, pawn, df, -1, 0x44, out)) {
                *out |= BATTERY_PIECE;
                return true;
            }
        }
    // 3. Knights.
    if (AnyKnightSquare(p, square, [&](int s) {
            if (!IsFreeOfWhitePin(p, s, square))
                return false;
            *out = static_cast<uint8_t>(s);
            return true;
        }))
        return true;
    // 4-5. Sliders.
    if (p.m_nWhiteBishops + p.m_nWhiteQueens > 0)
        for (const auto& d : Diagonals)
            if (FindSliderCapturer(p, square, square, d[0], d[1], 0x44, out))
                return true;
    if (p.m_nWhiteRooks + p.m_nWhiteQueens > 0)
        for (const auto& d : Straights)
            if (FindSliderCapturer(p, square, square, d[0], d[1], 0x48, out))
                return true;
    return false;
}

uint8_t GetCheapestWhiteAttackerCode(const TChessboard& p, int file, int rank)
{
    uint8_t attackers[32];
    const int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, file, rank, attackers);
    uint8_t best = 0;
    for (int i = 0; i < n; ++i) {
        if (attackers[i] >= 64)
            continue;
        const uint8_t code = p.m_Squares[attackers[i]];
        if (!best || PieceValueTable[PieceKind(code)] < PieceValueTable[PieceKind(best)])
            best = code;
    }
    return best;
}

bool IsSquareAttackedByWhiteIgnoringKing(const TChessboard& p, int file, int rank)
{
    const int square = MakeSquare(file, rank);
    if (rank >= 2)
        for (int df : {-1, 1})
            if (IsOnBoard(file + df, rank - 1) && p.m_Squares[MakeSquare(file + df, rank - 1)] == WP)
                return true;
    const TKnightJumps& jumps = KnightJumpTable[square];
    for (int i = 0; i < jumps.m_nCount; ++i)
        if (p.m_Squares[square + jumps.m_Offsets[i]] == WN)
            return true;
    for (const auto& d : Diagonals)
        if (IsRayEndWhiteBishopOrQueen(p, file, rank, d[0], d[1]))
            return true;
    for (const auto& d : Straights)
        if (IsRayEndWhiteRookOrQueen(p, file, rank, d[0], d[1]))
            return true;
    return false;
}

bool DoesLastMoveAttackBlackQueen(const TChessboard& p)
{
    const int to = p.m_LastMove.m_nTo, from = p.m_LastMove.m_nFrom;
    for (int q = 0; q < 64; ++q) {
        if (p.m_Squares[q] != BQ)
            continue;
        // 1. The man that moved.
        if (DoesPieceAttackSquare(p, q, to))
            return true;
        // 2. A line it opened from the queen through its origin.
        const int df = SquareFile(from) - SquareFile(q), dr = SquareRank(from) - SquareRank(q);
        if (from == q || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
            continue;
        const int sf = Sign(df), sr = Sign(dr);
        bool open = true;
        for (int f = SquareFile(q) + sf, r = SquareRank(q) + sr; MakeSquare(f, r) != from && open; f += sf, r += sr)
            open = !p.m_Squares[MakeSquare(f, r)];
        if (!open)
            continue;
        for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (!code)
                continue;
            if ((sf == 0 || sr == 0) ? IsWhiteRookOrQueen(code) : IsWhiteBishopOrQueen(code))
                return true;
            break;
        }
    }
    return false;
}

bool DoesWhiteLinePieceXrayBlackKing(const TChessboard& p, int square)
{
    return SingleManTowardsKing(p, square) >= 0;
}

uint8_t FindBlackPiecePinnedByWhiteLinePiece(const TChessboard& p, int square)
{
    const int man = SingleManTowardsKing(p, square);
    if (man < 0 || !IsBlackPiece(p.m_Squares[man]) || PieceKind(p.m_Squares[man]) == KIND_PAWN)
        return 0;
    return static_cast<uint8_t>(man);
}

bool DoesWhiteLinePiecePinBlackPiece(const TChessboard& p, int square)
{
    return FindBlackPiecePinnedByWhiteLinePiece(p, square) != 0;
}
