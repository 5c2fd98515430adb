#include "board/material_predicates.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"

namespace {

int FindFirst(const TChessboard& p, uint8_t code)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return s;
    return -1;
}

bool IsCorner(int s) { return s == 0 || s == 7 || s == 56 || s == 63; }

}  // namespace

bool HasBlackKingFewNeighbours(const TChessboard& p)
{
    if (p.m_nWhiteRooks + p.m_nWhiteQueens > 0 || p.m_nWhiteBishops + p.m_nWhiteKnights > 1 || p.m_nWhitePawns == 0)
        return false;
    const int bk = p.BlackKingSquare();
    int men = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                ++men;
        }
    return IsCorner(bk) ? men == 0 : men < 2;
}

int CountBlackPawnsAround(const TChessboard& p, int square)
{
    int n = 0;
    for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
            const int f = SquareFile(square) + df, r = SquareRank(square) + dr;
            if (IsOnBoard(f, r) && (p.m_Squares[MakeSquare(f, r)] & 0xDF) == BP)
                ++n;
        }
    return n;
}

int CountBlackPawnsNearBlackKing(const TChessboard& p)
{
    return CountBlackPawnsAround(p, p.BlackKingSquare());
}

bool HasBlackPawnMovedToSquare(const TChessboard& position, int square)
{
    // Follow the piece on the square back through the moves that brought it.
    int followed = square;
    for (const TChessboard* q = &position; q && q->m_pParent; q = q->m_pParent) {
        if (q->m_LastMove.m_nTo != followed || q->m_LastMove.m_nFrom == q->m_LastMove.m_nTo)
            continue;
        const uint8_t mover = q->m_pParent->m_Squares[q->m_LastMove.m_nFrom];
        if ((mover & 0xDF) == BP)
            return true;
        followed = q->m_LastMove.m_nFrom;
    }
    return false;
}

bool AreAllWhitePawnsOnOneRookFile(const TChessboard& p)
{
    bool onA = false, onH = false, elsewhere = false;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s);
        if (f == 0)
            onA = true;
        else if (f == 7)
            onH = true;
        else
            elsewhere = true;
    }
    return !elsewhere && (onA != onH);
}

bool HasSameColouredWhiteBishops(const TChessboard& p)
{
    int first = -1;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != WB)
            continue;
        if (first < 0)
            first = s;
        else
            return SquareColour(first) == SquareColour(s);
    }
    return false;
}

void UpdateTrackedWhiteSquares(TChessboard& p)
{
    int rooks = 0, bishops = 0, knights = 0, queens = 0;
    uint8_t rookSquares[2] = {NoSquare, NoSquare}, bishopSquares[2] = {NoSquare, NoSquare};
    uint8_t knightSquares[2] = {NoSquare, NoSquare}, queenSquare = NoSquare;
    bool track = true;
    for (int s = 0; s < 64; ++s) {
        switch (p.m_Squares[s]) {
        case WR:
            if (rooks < 2)
                rookSquares[rooks] = static_cast<uint8_t>(s);
            else
                track = false;
            ++rooks;
            break;
        case WN:
            if (knights < 2)
                knightSquares[knights] = static_cast<uint8_t>(s);
            else
                track = false;
            ++knights;
            break;
        case WB:
            if (bishops < 2 && !(bishops == 1 && SquareColour(s) == SquareColour(bishopSquares[0])))
                bishopSquares[bishops] = static_cast<uint8_t>(s);
            else
                track = false;
            ++bishops;
            break;
        case WQ:
            if (queens == 0)
                queenSquare = static_cast<uint8_t>(s);
            else
                track = false;
            ++queens;
            break;
        default: break;
        }
    }
    for (int i = 0; i < 2; ++i) {
        p.m_WhiteRookSquares[i] = rookSquares[i];
        p.m_WhiteBishopSquares[i] = bishopSquares[i];
        p.m_WhiteKnightSquares[i] = knightSquares[i];
    }
    p.m_nWhiteQueenSquare = queenSquare;
    p.m_bTrackWhitePieces = track ? 1 : 0;
}

bool HasBlackPawnOnFile(const TChessboard& p, int file)
{
    for (int r = 1; r <= 6; ++r)
        if ((p.m_Squares[MakeSquare(file, r)] & 0xDF) == BP)
            return true;
    return false;
}

bool HasWhitePawnCapture(const TChessboard& p)
{
    for (int s = 8; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        for (int df : {-1, 1}) {
            if (f + df < 0 || f + df > 7)
                continue;
            if (IsBlackPiece(p.m_Squares[MakeSquare(f + df, r + 1)]))
                return true;
            if (r == 4 && p.m_Squares[MakeSquare(f + df, 4)] == BP && p.m_LastMove.m_nTo == MakeSquare(f + df, 4) &&
                p.m_LastMove.m_nFrom == MakeSquare(f + df, 6))
                return true;
        }
    }
    return false;
}

bool IsDrawnKingPawnEnding(const TChessboard& p)
{
    const int pawn = FindFirst(p, WP);
    if (pawn < 0)
        return false;
    const int f = SquareFile(pawn), r = SquareRank(pawn);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int wf = p.m_nWhiteKingFile, wr = p.m_nWhiteKingRank;
    // 1. A rook pawn with the black king ahead of it within one file.
    if (f == 0 || f == 7)
        return std::abs(kf - f) <= 1 && kr > r;
    // 2. A pawn on its second rank may still gain the opposition.
    if (r == 1)
        return false;
    // 3. The black king on one of the two squares in front of the pawn.
    if (kf == f && (kr == r + 1 || kr == r + 2) && kr != 7)
        return true;
    if (r > 4)
        return false;
    // 5. Otherwise only a king beside the square in front of the pawn.
    if (KingDistance(MakeSquare(kf, kr), MakeSquare(f, r + 1)) != 1)
        return false;
    if (wr == r + 2 && std::abs(wf - f) <= 1)
        return false;
    const int g = kf == f - 1 ? f + 1 : f - 1;
    if (std::abs(wf - g) > 1)
        return true;
    const int near = kr == r ? r : r + 1;
    if (std::abs(wr - near) < 2)
        return false;
    return std::abs(wr - (r + 2)) > 1;
}

bool IsWrongBishopRookPawnDraw(const TChessboard& p)
{
    const int pawn = FindFirst(p, WP);
    if (pawn < 0)
        return false;
    const int f = SquareFile(pawn), r = SquareRank(pawn);
    if (f != 0 && f != 7)
        return false;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int bishop = p.m_bTrackWhitePieces && p.m_nWhiteBishops > 0 ? p.m_WhiteBishopSquares[0] : FindFirst(p, WB);
    if (bishop < 0 || std::abs(kf - f) > 1 || kr <= r || SquareColour(bishop) == SquareColour(MakeSquare(f, 7)))
        return false;
    if (std::abs(kr - 7) <= 1)
        return true;
    // The race to the square in front of the promotion corner's neighbour.
    const int t = f == 0 ? MakeSquare(1, 6) : MakeSquare(6, 6);
    return KingDistance(MakeSquare(kf, kr), t) < KingDistance(p.WhiteKingSquare(), t) - 1;
}

bool AreWhitePawnsTooSlow(const TChessboard& p)
{
    const int m = (p.m_nMoves + 1) / 2;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int s = 8; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // 1. In time to promote.
        if ((r == 1 && m >= 5) || (r >= 2 && m >= 7 - r))
            return false;
        // 2. Near enough to the black king to take part in a mate.
        if (std::abs(kf - f) > m + 1)
            continue;
        if (kr > r) {
            int e = std::abs(kr - r) - 1;
            if (r == 1 && e != 0)
                --e;
            if (m >= e)
                return false;
        } else if (p.m_nMoves == 1 || r - kr + 3 <= m) {
            return false;
        }
    }
    return true;
}

void PutPiece(TChessboard& p, int square, uint8_t code)
{
    p.m_Squares[square] = code;
    const uint8_t at = static_cast<uint8_t>(square);
    uint8_t* slots = nullptr;
    switch (code) {
    case WK:
        p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(square));
        p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(square));
        return;
    case BK:
        p.m_nBlackKingFile = static_cast<int8_t>(SquareFile(square));
        p.m_nBlackKingRank = static_cast<int8_t>(SquareRank(square));
        SetBlackKingEdgeDistance(p);
        return;
    case WQ:
        // The first queen put while tracking is on becomes the tracked one.
        if (p.m_nWhiteQueens == 0 && p.m_bTrackWhitePieces)
            p.m_nWhiteQueenSquare = at;
        ++p.m_nWhiteQueens;
        return;
    case WB: slots = p.m_WhiteBishopSquares; break;
    case WR: slots = p.m_WhiteRookSquares; break;
    case WN: slots = p.m_WhiteKnightSquares; break;
    case WP:
    case BP:
    case BB:
    case BR:
    case BQ:
    case BN: break;
    default: return;   // an empty square or no piece code: only the byte
    }
    uint8_t* count = PieceCountOf(p, code);
    // The first two of a white kind are tracked while tracking is on.
    if (slots && *count < 2 && p.m_bTrackWhitePieces)
        slots[*count] = at;
    ++*count;
}

int WhiteMaterialWeight(const TChessboard& p)
{
    return 9 * p.m_nWhiteQueens + 5 * p.m_nWhiteRooks + 3 * (p.m_nWhiteBishops + p.m_nWhiteKnights) + p.m_nWhitePawns;
}

int BlackMaterialWeight(const TChessboard& p)
{
    return 9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks + 3 * (p.m_nBlackBishops + p.m_nBlackKnights) + p.m_nBlackPawns;
}
