#include "engine/predicates/check_geometry.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "engine/predicates/line_geometry.h"
#include "board/checking_moves.h"
#include "board/escapes.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/legality_filters.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The first piece from square beyond it, walking away from `from`, is a
// line piece of the colour for that line.
bool LinePieceBeyond(const TChessboard& p, int from, int square, bool white)
{
    const int sf = Sign(SquareFile(square) - SquareFile(from)), sr = Sign(SquareRank(square) - SquareRank(from));
    const int f = SquareFile(square), r = SquareRank(square);
    if (sf == 0 || sr == 0)
        return white ? IsRayEndWhiteRookOrQueen(p, f, r, sf, sr) : IsRayEndBlackRookOrQueen(p, f, r, sf, sr);
    return white ? IsRayEndWhiteBishopOrQueen(p, f, r, sf, sr) : IsRayEndBlackBishopOrQueen(p, f, r, sf, sr);
}

// The move played on the board in place with its counts and king squares
// (castling rook and en-passant pawn included), undone at scope end.
class TMoveOnBoard {
public:
    TMoveOnBoard(TChessboard& p, const TMove& m)
        : m_Position(p), m_Saved(), m_nFrom(m.m_nFrom), m_nTo(m.m_nTo)
    {
        const uint8_t piece = p.m_Squares[m_nFrom];
        m_Saved.Save(p);
        std::memcpy(m_Squares, p.m_Squares, sizeof m_Squares);
        const int df = SquareFile(m_nTo) - SquareFile(m_nFrom);
        if (PieceKind(piece) == KIND_PAWN && df != 0 && p.m_Squares[m_nTo] == 0) {
            const int taken = MakeSquare(SquareFile(m_nTo), SquareRank(m_nFrom));
            LowerPieceCount(p, p.m_Squares[taken], taken);
            p.m_Squares[taken] = 0;
        }
        if (PieceKind(piece) == KIND_KING && std::abs(df) == 2) {
            const int rookFrom = df > 0 ? m_nFrom + 3 : m_nFrom - 4, rookTo = (m_nFrom + m_nTo) / 2;
            p.m_Squares[rookTo] = p.m_Squares[rookFrom];
            p.m_Squares[rookFrom] = 0;
        }
        TScopedMove move(p, m_nFrom, m_nTo, m.m_nPromotion);
        // The scoped move's own restore must not run: this record restores
        // the whole board at once.
        move.Release();
    }
    ~TMoveOnBoard()
    {
        std::memcpy(m_Position.m_Squares, m_Squares, sizeof m_Squares);
        m_Saved.Restore(m_Position);
    }
    TMoveOnBoard(const TMoveOnBoard&) = delete;  // restores exactly once
    TMoveOnBoard& operator=(const TMoveOnBoard&) = delete;

private:
    TChessboard& m_Position;
    TDerivedFields m_Saved;
    uint8_t m_Squares[64];
    uint8_t m_nFrom, m_nTo;
};

bool DoesMoveGiveCheck(TChessboard& p, const TMove& move, bool white)
{
    TMoveOnBoard played(p, move);
    return white ? IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank)
                 : IsSquareAttackedByBlack(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank);
}

int LegalMoves(TChessboard& p, TMove* moves)
{
    if (p.IsWhiteToMove())
        return FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves, MAX_MOVES));
    return FilterLegalBlackMoves(p, moves, GenerateBlackMoves(p, moves, MAX_MOVES));
}

bool AnyMoveChecks(TChessboard& p, TMove* moves, int n, bool white)
{
    for (int i = 0; i < n; ++i)
        if (DoesMoveGiveCheck(p, moves[i], white))
            return true;
    return false;
}

// A line piece of the side attacks the other king along an open line.
bool LinePieceChecks(const TChessboard& p, bool white)
{
    const int kf = white ? p.m_nBlackKingFile : p.m_nWhiteKingFile;
    const int kr = white ? p.m_nBlackKingRank : p.m_nWhiteKingRank;
    for (int sf = -1; sf <= 1; ++sf)
        for (int sr = -1; sr <= 1; ++sr) {
            if (!sf && !sr)
                continue;
            const bool hit = (sf == 0 || sr == 0)
                                 ? (white ? IsRayEndWhiteRookOrQueen(p, kf, kr, sf, sr) : IsRayEndBlackRookOrQueen(p, kf, kr, sf, sr))
                                 : (white ? IsRayEndWhiteBishopOrQueen(p, kf, kr, sf, sr) : IsRayEndBlackBishopOrQueen(p, kf, kr, sf, sr));
            if (hit)
                return true;
        }
    return false;
}

bool EnPassantDiscovers(TChessboard& p, int file, int rank, bool white)
{
    const TMove& last = p.m_LastMove;
    const int taken = last.m_nTo;
    const uint8_t pawn = white ? WP : BP, enemyPawn = white ? BP : WP;
    const int from = MakeSquare(file, rank);
    if (p.m_Squares[from] != pawn || p.m_Squares[taken] != enemyPawn || SquareRank(taken) != rank ||
        std::abs(SquareFile(taken) - file) != 1 || std::abs(last.m_nTo - last.m_nFrom) != 16)
        return false;
    const int land = (last.m_nFrom + last.m_nTo) / 2;
    p.m_Squares[from] = 0;
    p.m_Squares[taken] = 0;
    p.m_Squares[land] = pawn;
    const bool discovered = LinePieceChecks(p, white);
    p.m_Squares[land] = 0;
    p.m_Squares[taken] = enemyPawn;
    p.m_Squares[from] = pawn;
    return discovered;
}

// The piece on from, set down on to (the squares only, for the test),
// attacks the target by its own geometry.
bool AttacksAfterStep(TChessboard& p, int from, int to, int target)
{
    const uint8_t piece = p.m_Squares[from], captured = p.m_Squares[to];
    p.m_Squares[from] = 0;
    p.m_Squares[to] = piece;
    const bool attacks = PieceAttacksSquare(p, to, target);
    p.m_Squares[to] = captured;
    p.m_Squares[from] = piece;
    return attacks;
}

bool QueenChecks(TChessboard& p, int square, bool white)
{
    const uint8_t queen = white ? WQ : BQ;
    if (p.m_Squares[square] != queen)
        return false;
    TMove moves[MAX_MOVES];
    int n = white ? GetWhitePieceMoves(p, square, moves, MAX_MOVES) : GetBlackPieceMoves(p, square, moves, MAX_MOVES);
    n = white ? FilterLegalWhiteMoves(p, moves, n) : FilterLegalBlackMoves(p, moves, n);
    const int king = white ? p.BlackKingSquare() : p.WhiteKingSquare();
    for (int i = 0; i < n; ++i)
        if (AttacksAfterStep(p, square, moves[i].m_nTo, king))
            return true;
    return false;
}

}  // namespace

bool DoesWhiteMoveGiveCheck(TChessboard& p, const TMove& move)
{
    return DoesMoveGiveCheck(p, move, true);
}

bool DoesBlackMoveGiveCheck(TChessboard& p, const TMove& move)
{
    return DoesMoveGiveCheck(p, move, false);
}

bool DoesWhiteEnPassantGiveCheck(TChessboard& p, const TMove& move)
{
    return DoesMoveGiveCheck(p, move, true);
}

bool DoesWhiteMovePinBlackPiece(TChessboard& p, const TMove& move, int a, int b)
{
    const int king = p.BlackKingSquare();
    const uint8_t piece = p.m_Squares[move.m_nFrom];
    const bool lineMover = PieceKind(piece) == KIND_BISHOP || PieceKind(piece) == KIND_ROOK ||
                           PieceKind(piece) == KIND_QUEEN || move.PromotionKind() != 0;
    auto onKingLine = [&](int s) {
        if (!AreSquaresOnLine(a, king) || s == a)
            return false;
        const int dfa = SquareFile(a) - SquareFile(king), dra = SquareRank(a) - SquareRank(king);
        const int dfs = SquareFile(s) - SquareFile(a), drs = SquareRank(s) - SquareRank(a);
        return dfa * drs == dra * dfs && AreSquaresOnLine(s, a);
    };
    if (!((onKingLine(move.m_nTo) && lineMover && IsLineClearBetween(p, move.m_nTo, a)) ||
          (onKingLine(move.m_nFrom) && IsLineClearBetween(p, move.m_nFrom, a))))
        return false;
    TScopedMove made(p, move.m_nFrom, move.m_nTo, move.m_nPromotion);
    const int dfa = SquareFile(a) - SquareFile(king), dra = SquareRank(a) - SquareRank(king);
    const int dfb = SquareFile(a) - SquareFile(b), drb = SquareRank(a) - SquareRank(b);
    return AreSquaresOnLine(a, king) && dfa * drb != dra * dfb && IsLineClearBetween(p, a, king) &&
           IsPinnedAgainstBlackKing(p, SquareFile(a), SquareRank(a));
}

uint8_t ListWhiteKingDiscoveryMoves(TChessboard& p, int file, int rank, TMove* out)
{
    const int s = MakeSquare(file, rank), king = p.WhiteKingSquare();
    if (!AreSquaresOnLine(s, king) || !IsLineClearBetween(p, s, king) || !LinePieceBeyond(p, s, king, true))
        return 0;
    const int lf = Sign(SquareFile(king) - file), lr = Sign(SquareRank(king) - rank);
    uint8_t n = 0;
    p.m_Squares[king] = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((!df && !dr) || (df == lf && dr == lr) || (df == -lf && dr == -lr))
                continue;
            const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
            if (!IsOnBoard(f, r) || IsWhitePiece(p.m_Squares[MakeSquare(f, r)]) || IsSquareAttackedByBlack(p, f, r))
                continue;
            out[n++] = MakeMove(king, MakeSquare(f, r));
        }
    p.m_Squares[king] = WK;
    return n;
}

bool TestSquareAreSquaresOnLine(const TChessboard& p, int s, int a)
{
    const int king = IsWhitePiece(p.m_Squares[s]) ? p.WhiteKingSquare() : p.BlackKingSquare();
    return AreSquaresOnLine(s, a) && IsLineClearBetween(p, s, a) && AreSquaresOnLine(s, king) && IsLineClearBetween(p, s, king);
}

bool DoesMoveOpenLineToSquare(const TChessboard& p, const TMove& move, int target)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const uint8_t kind = PieceKind(p.m_Squares[from]);
    if (!AreSquaresOnLine(from, target) || !IsLineClearBetween(p, from, target) || kind == KIND_QUEEN)
        return false;
    const bool straight = SquareFile(from) == SquareFile(target) || SquareRank(from) == SquareRank(target);
    if (kind == KIND_BISHOP && !straight)
        return false;
    if (kind == KIND_ROOK && straight)
        return false;
    if (!LinePieceBeyond(p, target, from, false))
        return false;
    if (kind == KIND_BISHOP || kind == KIND_ROOK)
        return true;
    // A king, pawn or knight must leave the line.
    if (!AreSquaresOnLine(to, from))
        return true;
    const int lf = Sign(SquareFile(target) - SquareFile(from)), lr = Sign(SquareRank(target) - SquareRank(from));
    const int mf = Sign(SquareFile(to) - SquareFile(from)), mr = Sign(SquareRank(to) - SquareRank(from));
    return !((mf == lf && mr == lr) || (mf == -lf && mr == -lr));
}

bool DoesMoveControlSquare(const TChessboard& p, int target, const TMove& move)
{
    const int to = move.m_nTo;
    const uint8_t kind = PieceKind(p.m_Squares[move.m_nFrom]);
    const int df = std::abs(SquareFile(to) - SquareFile(target)), dr = std::abs(SquareRank(to) - SquareRank(target));
    switch (kind) {
    case KIND_KING: return (to != target && df <= 1 && dr <= 1) || DoesMoveOpenLineToSquare(p, move, target);
    case KIND_PAWN:
        return (SquareRank(to) == SquareRank(target) + 1 && df == 1) || DoesMoveOpenLineToSquare(p, move, target);
    case KIND_KNIGHT: return df * dr == 2 || DoesMoveOpenLineToSquare(p, move, target);
    case KIND_BISHOP:
        return (to != target && df == dr && IsLineClearBetween(p, to, target)) || DoesMoveOpenLineToSquare(p, move, target);
    case KIND_ROOK:
        return (to != target && (df == 0 || dr == 0) && IsLineClearBetween(p, to, target)) ||
               DoesMoveOpenLineToSquare(p, move, target);
    case KIND_QUEEN: return to != target && AreSquaresOnLine(to, target) && IsLineClearBetween(p, to, target);
    default: return false;
    }
}

bool HasNoCastlingOrEnPassant(TChessboard& p)
{
    if (p.m_nVetoMode & 3)
        return false;
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    auto right = [&](int king, int corner) {
        const uint8_t kingCode = king == 4 ? WK : BK, rookCode = king == 4 ? WR : BR;
        return p.m_Squares[king] == kingCode && p.m_Squares[corner] == rookCode && root &&
               root->m_Squares[king] == kingCode && root->m_Squares[corner] == rookCode &&
               IsSquareUntouchedSinceRoot(p, king) && IsSquareUntouchedSinceRoot(p, corner);
    };
    if (right(4, 0) || right(4, 7) || right(60, 56) || right(60, 63))
        return false;
    if (!p.m_pParent)
        return true;
    // En passant: every legal capture counts, whatever checks stand (the
    // capture may also shut a checking line).
    const bool white = p.IsWhiteToMove();
    const TMove& last = p.m_LastMove;
    const int to = last.m_nTo;
    if (SquareRank(to) != (white ? 4 : 3) || std::abs(last.m_nTo - last.m_nFrom) != 16 ||
        p.m_Squares[to] != (white ? BP : WP))
        return true;
    TMove moves[MAX_MOVES];
    const int land = (last.m_nFrom + last.m_nTo) / 2;
    for (int df : {-1, 1}) {
        const int f = SquareFile(to) + df;
        if (f < 0 || f > 7)
            continue;
        const int from = MakeSquare(f, SquareRank(to));
        if (p.m_Squares[from] != (white ? WP : BP))
            continue;
        moves[0] = MakeMove(from, land);
        if ((white ? FilterLegalWhiteMoves(p, moves, 1) : FilterLegalBlackMoves(p, moves, 1)) == 1)
            return false;
    }
    return true;
}

bool HasWhiteCheckingEvasion(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = FilterLegalWhiteMoves(p, moves, GenerateWhiteEvasions(p, moves, MAX_MOVES));
    return AnyMoveChecks(p, moves, n, true);
}

bool HasBlackCheckingEvasion(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = FilterLegalBlackMoves(p, moves, GenerateBlackEvasions(p, moves, MAX_MOVES));
    return AnyMoveChecks(p, moves, n, false);
}

bool HasWhiteCheckingMove(TChessboard& p)
{
    if (p.m_nWhiteKingChecker >= 0)
        return HasWhiteCheckingEvasion(p);
    // The checking-move generator lists every check by geometry; legality
    // is all that is left to judge.
    TMove moves[MAX_MOVES];
    return FilterLegalWhiteMoves(p, moves, GenerateWhiteCheckingMoves(p, moves, MAX_MOVES)) > 0;
}

bool HasBlackCheckingMove(TChessboard& p)
{
    if (p.m_nBlackKingChecker >= 0)
        return HasBlackCheckingEvasion(p);
    TMove moves[MAX_MOVES];
    const int n = LegalMoves(p, moves);
    return AnyMoveChecks(p, moves, n, false);
}

bool HasBlackPieceCheckingMove(TChessboard& p)
{
    if (p.BlackPieceCount() == 0)
        return false;
    const int king = p.WhiteKingSquare();
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) < KIND_BISHOP)
            continue;
        TMove moves[MAX_MOVES];
        const int n = FilterLegalBlackMoves(p, moves, GetBlackPieceMoves(p, s, moves, MAX_MOVES));
        for (int i = 0; i < n; ++i)
            if (AttacksAfterStep(p, s, moves[i].m_nTo, king))
                return true;
    }
    return false;
}

bool HasWhiteQueenCheckingMove(TChessboard& p, int square)
{
    return QueenChecks(p, square, true);
}

bool HasBlackQueenCheckingMove(TChessboard& p, int square)
{
    return QueenChecks(p, square, false);
}

bool DoesWhiteEnPassantDiscoverCheck(TChessboard& p, int file, int rank)
{
    return EnPassantDiscovers(p, file, rank, true);
}

bool DoesBlackEnPassantDiscoverCheck(TChessboard& p, int file, int rank)
{
    return EnPassantDiscovers(p, file, rank, false);
}
