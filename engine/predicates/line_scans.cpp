#include "engine/predicates/line_scans.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/line_geometry.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The first piece from the square along the step, or -1.
int FirstPiece(const TChessboard& p, int square, int sf, int sr)
{
    for (int f = SquareFile(square) + sf, r = SquareRank(square) + sr; IsOnBoard(f, r); f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return MakeSquare(f, r);
    return -1;
}

// The piece first met beyond `square` walking away from `from` is a line
// piece of the colour moving along that line.
bool LinePieceBeyond(const TChessboard& p, int from, int square, uint8_t colour)
{
    const int sf = Sign(SquareFile(square) - SquareFile(from)), sr = Sign(SquareRank(square) - SquareRank(from));
    const int s = FirstPiece(p, square, sf, sr);
    if (s < 0)
        return false;
    const uint8_t mask = static_cast<uint8_t>(colour | (sf == 0 || sr == 0 ? KIND_ROOK : KIND_BISHOP));
    return (p.m_Squares[s] & mask) == mask && (p.m_Squares[s] & 0xC0) == colour;
}

// Moves along the given steps: empty squares count, the first enemy piece
// counts once, an own piece stops.
int CountRays(const TChessboard& p, int square, const int (*steps)[2], uint8_t own)
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        for (int f = SquareFile(square) + steps[i][0], r = SquareRank(square) + steps[i][1]; IsOnBoard(f, r);
             f += steps[i][0], r += steps[i][1]) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (code && (code & 0xC0) == own)
                break;
            ++n;
            if (code)
                break;
        }
    return n;
}

constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int Straights[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

bool IsDiscoveredCheckSquare(const TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    return AreSquaresOnLine(square, king) && IsLineClearBetween(p, square, king) && LinePieceBeyond(p, king, square, WHITE);
}

uint8_t FindFirstWhitePieceOnDiagonals(const TChessboard& p, int square)
{
    constexpr int order[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : order)
        for (int f = SquareFile(square) + d[0], r = SquareRank(square) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1])
            if (IsWhitePiece(p.m_Squares[MakeSquare(f, r)]))
                return static_cast<uint8_t>(MakeSquare(f, r));
    return NoSquare;
}

uint8_t GetWhiteQueenOrRookSquare(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces) {
        if (p.m_nWhiteQueens)
            return p.m_nWhiteQueenSquare;
        return p.m_nWhiteRooks ? p.m_WhiteRookSquares[0] : NoSquare;
    }
    const uint8_t code = p.m_nWhiteQueens ? WQ : WR;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return static_cast<uint8_t>(s);
    return NoSquare;
}

int CountWhiteDiagonalMoves(const TChessboard& p, int square) { return CountRays(p, square, Diagonals, WHITE); }
int CountBlackDiagonalMoves(const TChessboard& p, int square) { return CountRays(p, square, Diagonals, BLACK); }
int CountWhiteStraightMoves(const TChessboard& p, int square) { return CountRays(p, square, Straights, WHITE); }
int CountBlackStraightMoves(const TChessboard& p, int square) { return CountRays(p, square, Straights, BLACK); }

bool DoesMoveUncoverWhiteLineToSquare(const TChessboard& p, const TMove& move, int square)
{
    const int from = move.m_nFrom;
    return AreSquaresOnLine(from, square) && IsLineClearBetween(p, from, square) && LinePieceBeyond(p, square, from, WHITE);
}

uint8_t FindDiscoveredCheckPiece(TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const int taken = MakeSquare(SquareFile(to), SquareRank(from));
    const int king = p.BlackKingSquare();
    // The capture played on the squares; the lines are read from the king.
    const uint8_t pawn = p.m_Squares[from], victim = p.m_Squares[taken], there = p.m_Squares[to];
    p.m_Squares[from] = 0;
    p.m_Squares[taken] = 0;
    p.m_Squares[to] = pawn;
    int found = -1;
    auto tryLine = [&](int through, bool diagonal) {
        if (found >= 0 || !AreSquaresOnLine(through, king))
            return;
        const int df = SquareFile(through) - SquareFile(king), dr = SquareRank(through) - SquareRank(king);
        if (diagonal != (df != 0 && dr != 0))
            return;
        const int s = FirstPiece(p, king, Sign(df), Sign(dr));
        const uint8_t mask = diagonal ? 0x44 : 0x48;
        if (s >= 0 && (p.m_Squares[s] & (0xC0 | mask)) == (WHITE | mask))
            found = s;
    };
    tryLine(taken, true);
    tryLine(taken, false);
    tryLine(from, false);
    tryLine(from, true);
    p.m_Squares[to] = there;
    p.m_Squares[taken] = victim;
    p.m_Squares[from] = pawn;
    return found >= 0 ? static_cast<uint8_t>(found) : NoSquare;
}

int ListEnPassantCapturersOfDoubleStep(const TChessboard& p, const TMove& move, uint8_t* out)
{
    const bool white = p.IsWhiteToMove();
    const int from = move.m_nFrom, to = move.m_nTo;
    const int king = white ? p.BlackKingSquare() : p.WhiteKingSquare();
    const uint8_t colour = white ? WHITE : BLACK;
    // A double step that uncovers a check through its from-square.
    if (AreSquaresOnLine(from, king) && SquareFile(from) != SquareFile(king) && IsLineClearBetween(p, from, king) &&
        LinePieceBeyond(p, king, from, colour))
        return 0;
    int n = 0;
    const uint8_t enemy = white ? BP : WP;
    for (int df : {-1, 1}) {
        const int f = SquareFile(to) + df;
        if (f >= 0 && f <= 7 && (p.m_Squares[MakeSquare(f, SquareRank(to))] & 0xDF) == enemy)
            out[n++] = static_cast<uint8_t>(MakeSquare(f, SquareRank(to)));
    }
    return n;
}

namespace {

// From the square toward the piece on `piece` (on one line with it): at
// most `screens` white men other than pawns in between, nothing else.
bool LineThroughWhiteMen(const TChessboard& p, int square, int piece, int screens)
{
    const int sf = Sign(SquareFile(piece) - SquareFile(square)), sr = Sign(SquareRank(piece) - SquareRank(square));
    int seen = 0;
    for (int f = SquareFile(square) + sf, r = SquareRank(square) + sr; MakeSquare(f, r) != piece; f += sf, r += sr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (!code)
            continue;
        if (!IsWhitePiece(code) || code == WP || ++seen > screens)
            return false;
    }
    return true;
}

}  // namespace

bool IsSquareAttackedByWhiteXray(const TChessboard& p, int file, int rank)
{
    const int square = MakeSquare(file, rank);
    // 1-3. King, pawns, knights.
    if (KingDistance(p.WhiteKingSquare(), square) <= 1)
        return true;
    for (int df : {-1, 1})
        if (rank >= 2 && IsOnBoard(file + df, rank - 1) && p.m_Squares[MakeSquare(file + df, rank - 1)] == WP)
            return true;
    if (p.m_nWhiteKnights)
        for (int i = 0; i < KnightJumpTable[square].m_nCount; ++i)
            if (p.m_Squares[square + KnightJumpTable[square].m_Offsets[i]] == WN)
                return true;
    // 4. The tracked line pieces, each along its one line to the square,
    // through at most one white man.
    if (p.m_bTrackWhitePieces) {
        auto along = [&](int piece, bool straight, bool diagonal) {
            if (piece > 63 || piece == square)
                return false;
            const int df = SquareFile(piece) - file, dr = SquareRank(piece) - rank;
            const bool isStraight = df == 0 || dr == 0, isDiagonal = std::abs(df) == std::abs(dr);
            return ((straight && isStraight) || (diagonal && isDiagonal)) && LineThroughWhiteMen(p, square, piece, 1);
        };
        if (p.m_nWhiteQueens && along(p.m_nWhiteQueenSquare, true, true))
            return true;
        for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
            if (along(p.m_WhiteRookSquares[i], true, false))
                return true;
        for (int i = 0; i < p.m_nWhiteBishops && i < 2; ++i)
            if (along(p.m_WhiteBishopSquares[i], false, true))
                return true;
        return false;
    }
    // 5. Every line from the square through any white men but pawns.
    for (int sf = -1; sf <= 1; ++sf)
        for (int sr = -1; sr <= 1; ++sr) {
            const bool straight = !sf || !sr;
            if ((!sf && !sr) || (straight ? p.m_nWhiteQueens + p.m_nWhiteRooks : p.m_nWhiteQueens + p.m_nWhiteBishops) == 0)
                continue;
            const uint8_t mask = straight ? 0x48 : 0x44;
            for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (!code)
                    continue;
                if ((code & (0xC0 | mask)) == (WHITE | mask))
                    return true;
                if (!IsWhitePiece(code) || code == WP)
                    break;
            }
        }
    return false;
}

uint8_t FindFirstBlackPieceOnLongDiagonal(const TChessboard& p, int square)
{
    const bool main = SquareFile(square) == SquareRank(square);
    for (int i = 0; i < 8; ++i) {
        const int s = main ? MakeSquare(i, i) : MakeSquare(7 - i, i);
        if (IsBlackPiece(p.m_Squares[s]))
            return static_cast<uint8_t>(s);
    }
    return NoSquare;
}

int ClampToInnerLine(int index)
{
    return index < 1 ? 1 : index > 6 ? 6 : index;
}

bool IsBlackKingConfinementActive(const TChessboard& p, bool flag)
{
    return (p.m_nHeuristics & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE)) != 0 ||
           (flag && (p.m_nHeuristics & SH_ASSERTBLACKKINGSURROUNDED) != 0);
}

bool IsOnLongDiagonal(int square)
{
    constexpr uint8_t mask[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    return (mask[SquareRank(square)] >> SquareFile(square)) & 1;
}
