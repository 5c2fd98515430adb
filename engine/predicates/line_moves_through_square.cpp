#include "engine/predicates/line_moves_through_square.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen.h"
#include "engine/predicates/line_geometry.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool OnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

bool OnFileOrRank(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }

struct TLineMoves {
    TMove* m_pOut;
    int m_nCount = 0;

    void Add(const TMove& move)
    {
        if (m_nCount < MAX_MOVES)
            m_pOut[m_nCount++] = move;
    }
};

// White's line pieces of one kind and the queens: tracked squares, or the
// board in square order.
int CollectLinePieces(const TChessboard& p, bool tracked, bool diagonal, uint8_t* out)
{
    int n = 0;
    const uint8_t kind = diagonal ? WB : WR;
    if (tracked) {
        if (p.m_nWhiteQueens && p.m_nWhiteQueenSquare < 64)
            out[n++] = p.m_nWhiteQueenSquare;
        const uint8_t* squares = diagonal ? p.m_WhiteBishopSquares : p.m_WhiteRookSquares;
        const int count = diagonal ? p.m_nWhiteBishops : p.m_nWhiteRooks;
        for (int i = 0; i < 2 && i < count; ++i)
            if (squares[i] < 64)
                out[n++] = squares[i];
        return n;
    }
    for (int s = 0; s < 64 && n < 16; ++s)
        if (p.m_Squares[s] == WQ)
            out[n++] = static_cast<uint8_t>(s);
    for (int s = 0; s < 64 && n < 16; ++s)
        if (p.m_Squares[s] == kind)
            out[n++] = static_cast<uint8_t>(s);
    return n;
}

// The piece on `piece` can move onto q along a line of the case.
bool ReachesAlongLine(const TChessboard& p, int piece, int q, bool diagonal)
{
    const bool queen = p.m_Squares[piece] == WQ;
    const bool fits = diagonal ? OnDiagonal(piece, q) : OnFileOrRank(piece, q);
    const bool queenFits = queen && (OnDiagonal(piece, q) || OnFileOrRank(piece, q));
    return (fits || queenFits) && IsLineClearBetween(p, piece, q);
}

// The walk from the square away from the king (steps df, dr).
void WalkBeyondSquare(TChessboard& p, int square, int df, int dr, bool tracked, TLineMoves& moves)
{
    const bool diagonal = df && dr;
    const int king = p.BlackKingSquare();
    uint8_t pieces[16];
    const int nPieces = CollectLinePieces(p, tracked, diagonal, pieces);
    for (int f = SquareFile(square) + df, r = SquareRank(square) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const int q = MakeSquare(f, r);
        const uint8_t code = p.m_Squares[q];
        if (IsWhitePiece(code)) {
            // A white man in front of a line piece of the case: its moves
            // off the line open it.
            int behind = NoSquare;
            for (int bf = f + df, br = r + dr; IsOnBoard(bf, br); bf += df, br += dr)
                if (p.m_Squares[MakeSquare(bf, br)]) {
                    behind = MakeSquare(bf, br);
                    break;
                }
            const bool opens = behind != NoSquare && (diagonal ? IsWhiteBishopOrQueen(p.m_Squares[behind])
                                                               : IsWhiteRookOrQueen(p.m_Squares[behind]));
            if (opens) {
                TMove own[MAX_MOVES];
                const int n = GetWhitePieceMoves(p, q, own, MAX_MOVES);
                for (int i = 0; i < n; ++i) {
                    const int to = own[i].m_nTo;
                    const bool leaves = diagonal ? (!OnDiagonal(to, king) || !OnDiagonal(to, behind))
                                                 : (df ? SquareRank(to) != SquareRank(king) : SquareFile(to) != SquareFile(king));
                    if (leaves)
                        moves.Add(own[i]);
                }
            }
            return;
        }
        if (r == 7 && !code && p.m_Squares[q - 8] == WP)
            moves.Add(MakeMove(q - 8, q, diagonal ? KIND_BISHOP : KIND_ROOK));
        for (int i = 0; i < nPieces; ++i)
            if (ReachesAlongLine(p, pieces[i], q, diagonal))
                moves.Add(MakeMove(pieces[i], q));
        if (code)
            return;
    }
}

// White may still castle with the rook on `corner` along the line of play.
bool HasCastlingRight(const TChessboard& p, int corner)
{
    const TChessboard* root = GetRootPosition(p);
    if (root->m_Squares[4] != WK || root->m_Squares[corner] != WR || p.m_Squares[corner] != WR)
        return false;
    for (const TChessboard* q = &p; q->m_pParent; q = q->m_pParent)
        if (q->m_LastMove.m_nTo == 4 || q->m_LastMove.m_nTo == corner)
            return false;
    return true;
}

// The castling that brings a rook to d1 (file 3) or f1 (file 5) below the
// square on the black king's file.
void AddCastling(TChessboard& p, int square, TLineMoves& moves)
{
    if (p.m_Squares[4] != WK || p.m_nWhiteKingChecker >= 0)
        return;
    const int file = SquareFile(square);
    if ((file != 3 && file != 5) || p.m_nBlackKingFile != file || p.m_nBlackKingRank <= SquareRank(square))
        return;
    const uint8_t held = p.m_Squares[square];
    if (IsBlackPiece(held) && PieceKind(held) == KIND_PAWN)
        return;
    const bool queenSide = file == 3;
    const int corner = queenSide ? 0 : 7;
    if (!HasCastlingRight(p, corner))
        return;
    for (int s = file + 8; s < square; s += 8)
        if (p.m_Squares[s])
            return;
    // The king's path and the rook's must be empty as well.
    const int lo = queenSide ? 1 : 5, hi = queenSide ? 3 : 6;
    for (int s = lo; s <= hi; ++s)
        if (p.m_Squares[s])
            return;
    const int passed = queenSide ? 3 : 5, landed = queenSide ? 2 : 6;
    if (IsSquareAttackedByBlack(p, passed, 0) || IsSquareAttackedByBlack(p, landed, 0))
        return;
    moves.Add(MakeMove(4, landed));
}

int ListLineMoves(TChessboard& p, TMove* out, int file, int rank, bool tracked)
{
    const int square = MakeSquare(file, rank), king = p.BlackKingSquare();
    if (square == king)
        return 0;
    const uint8_t held = p.m_Squares[square];
    const int df = Sign(file - p.m_nBlackKingFile), dr = Sign(rank - p.m_nBlackKingRank);
    TLineMoves moves{out};
    if (df && dr) {
        // 1. A diagonal of the king.
        if (!OnDiagonal(square, king) || IsBlackBishopOrQueen(held) || (!p.m_nWhiteQueens && !p.m_nWhiteBishops))
            return 0;
        if (!IsLineClearBetween(p, square, king))
            return 0;
        WalkBeyondSquare(p, square, df, dr, tracked, moves);
    } else {
        // 2. The king's file or rank.
        if (IsBlackRookOrQueen(held) || (!p.m_nWhiteQueens && !p.m_nWhiteRooks))
            return 0;
        if (!IsLineClearBetween(p, square, king))
            return 0;
        if (IsBlackPiece(held) && PieceKind(held) == KIND_PAWN && !df) {
            const bool blocked = rank > 0 && p.m_Squares[square - 8];
            const bool takes = rank > 0 && ((file > 0 && IsWhitePiece(p.m_Squares[square - 9])) ||
                                            (file < 7 && IsWhitePiece(p.m_Squares[square - 7])));
            if (!blocked || !takes)
                return 0;
        }
        WalkBeyondSquare(p, square, df, dr, tracked, moves);
        // 3. The castlings, after the other moves.
        AddCastling(p, square, moves);
    }
    return moves.m_nCount;
}

}  // namespace

int ListLineMovesThroughSquare(TChessboard& p, TMove* out, int file, int rank)
{
    return ListLineMoves(p, out, file, rank, false);
}

int ListLineMovesThroughSquareTracked(TChessboard& p, TMove* out, int file, int rank)
{
    return ListLineMoves(p, out, file, rank, true);
}
