#include "engine/predicates/selection_patterns.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/small_sets.h"
#include "engine/forced_mate/trapped_pieces.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/pattern_probes.h"
#include "engine/predicates/search_predicates.h"
#include "engine/search/probe_services.h"

namespace {

inline bool OnDiagonal(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

// The squares of White's pieces of one code: the tracked ones (up to the
// count) while tracking is on, else every one on the board.
int WhitePieceSquares(const TChessboard& p, uint8_t code, uint8_t* out)
{
    int n = 0;
    if (p.m_bTrackWhitePieces) {
        const uint8_t* tracked = nullptr;
        int count = 0;
        switch (code) {
        case WB: tracked = p.m_WhiteBishopSquares; count = p.m_nWhiteBishops; break;
        case WR: tracked = p.m_WhiteRookSquares; count = p.m_nWhiteRooks; break;
        case WN: tracked = p.m_WhiteKnightSquares; count = p.m_nWhiteKnights; break;
        case WQ:
            if (p.m_nWhiteQueens && p.m_nWhiteQueenSquare < 64)
                out[n++] = p.m_nWhiteQueenSquare;
            return n;
        default: break;
        }
        for (int i = 0; i < count && i < 2; ++i)
            if (tracked[i] < 64)
                out[n++] = tracked[i];
        return n;
    }
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            out[n++] = static_cast<uint8_t>(s);
    return n;
}

// A move target of a trapped piece: a white pawn that a black man stops.
}  // namespace

bool IsWhiteDiagonalPieceOnBlackKingDiagonal(const TChessboard& p)
{
    uint8_t squares[64];
    int n = WhitePieceSquares(p, WQ, squares);
    n += WhitePieceSquares(p, WB, squares + n);
    const int king = p.BlackKingSquare();
    for (int i = 0; i < n; ++i)
        if (OnDiagonal(squares[i], king))
            return true;
    return false;
}

bool IsSquareHeldWhilePawnPromotes(TChessboard& p, int square)
{
    if (p.BlackPieceCount() > 1 || p.WhitePieceCount() == 0)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    if (!IsSquareAttackedByWhiteEx(p, f, r) || IsSquareAttackedByBlack(p, f, r))
        return false;
    if (p.m_nWhitePawns == 0)
        return false;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WP && TestWhitePawnPromotionOnSquare(p, s))
            return true;
    return false;
}

uint8_t RemoveWhiteQueen(TChessboard& p)
{
    int square = -1;
    if (p.m_nWhiteQueens == 1 && p.m_bTrackWhitePieces) {
        square = p.m_nWhiteQueenSquare < 64 ? p.m_nWhiteQueenSquare : -1;
    } else {
        for (int s = 0; s < 64 && square < 0; ++s)
            if (p.m_Squares[s] == WQ)
                square = s;
    }
    if (square < 0 || p.m_Squares[square] != WQ)
        return NoSquare;
    --p.m_nWhiteQueens;
    p.m_Squares[square] = 0;
    return static_cast<uint8_t>(square);
}

int CountNeighboursAttackedByWhite(const TChessboard& p, int file, int rank)
{
    int count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && IsOnBoard(file + df, rank + dr) && IsSquareAttackedByWhiteEx(p, file + df, rank + dr))
                ++count;
    return count;
}

bool IsBishopAndRookPawnEnding(const TChessboard& p)
{
    if (p.BlackPieceCount() || p.m_nWhiteRooks || p.m_nWhiteQueens || p.m_nWhiteKnights || p.m_nWhitePawns ||
        !p.m_nWhiteBishops)
        return false;
    if (p.m_nWhiteBishops >= 2) {
        uint8_t squares[64];
        const int n = WhitePieceSquares(p, WB, squares);
        for (int i = 1; i < n; ++i)
            if (SquareColour(squares[i]) != SquareColour(squares[0]))
                return false;
    }
    if (!p.m_nBlackPawns)
        return false;
    int file = -1;
    for (int s = 0; s < 64; ++s) {
        if (PieceKind(p.m_Squares[s]) != KIND_PAWN || !IsBlackPiece(p.m_Squares[s]))
            continue;
        const int f = SquareFile(s);
        if ((f != 0 && f != 7) || (file >= 0 && f != file))
            return false;
        file = f;
    }
    return file >= 0;
}

uint8_t GetKeepKingNearCornerLimit(const TChessboard& p)
{
    if (!IsBishopAndRookPawnEnding(p))
        return 0;
    const int s = EdgeDistance(p.m_nBlackKingFile) + EdgeDistance(p.m_nBlackKingRank);
    return static_cast<uint8_t>(s == 3 ? 3 : s + 1);
}

bool IsBlackKingCrampedNextToEdge(TChessboard& p)
{
    if (!p.m_nWhiteQueens || p.WhitePieceCount() <= 3 || p.BlackEdgeDistance() != 1)
        return false;
    return CountBlackKingFreeSquaresLifted(p) <= 2;
}

uint8_t IsQueenVersusRookAndPawnsEnding(const TChessboard& p)
{
    if (!p.m_nBlackPawns || p.m_nWhitePawns || p.m_nWhiteQueens != 1 || p.m_nWhiteRooks || p.m_nWhiteBishops ||
        p.m_nWhiteKnights)
        return 0;
    if (!p.m_nBlackRooks || p.BlackEdgeDistance() != 0)
        return 0;
    return p.m_nBlackBishops || (p.m_nBlackKnights >= 2 && p.m_nMoves >= 51) ? 1 : 0;
}

int CollectTrappedWhitePieces(TChessboard& p, uint8_t* out)
{
    int n = 0;
    for (int s = 0; s < 64; ++s) {
        bool trapped;
        switch (p.m_Squares[s]) {
        case WB: trapped = IsWhiteBishopTrapped(p, s); break;
        case WR: trapped = IsWhiteRookTrapped(p, s); break;
        case WQ: trapped = IsWhiteQueenTrapped(p, s); break;
        case WN: trapped = IsWhiteKnightTrapped(p, s); break;
        default: trapped = false; break;
        }
        if (!trapped)
            continue;
        if (out)
            out[n] = static_cast<uint8_t>(s);
        ++n;
    }
    return n;
}

bool IsVerifyHeuristicsCase(TChessboard& p, int16_t whiteValue, int16_t blackValue, uint8_t freeSquares)
{
    if (p.BlackEdgeDistance() == 0 || freeSquares > 3 || whiteValue > blackValue)
        return false;
    const int pieces = p.WhitePieceCount();
    if (pieces - CountTrappedWhitePieces(p) > 2)
        return false;
    if (freeSquares > 1) {
        int stuck = 0;
        for (int s = 0; s < 64; ++s) {
            switch (p.m_Squares[s]) {
            case WB: stuck += IsWhiteBishopTrapped(p, s); break;
            case WR: stuck += IsWhiteRookTrapped(p, s); break;
            case WN: stuck += IsWhiteKnightTrapped(p, s); break;
            default: break;
            }
        }
        const int near = KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 2 ? 1 : 0;
        if (near + pieces - stuck < 2)
            return false;
    }
    if (pieces > 1)
        return true;
    return CountWhitePawnsNearBlackKing(p) != 0;
}
