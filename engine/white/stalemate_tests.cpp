#include "engine/white/stalemate_tests.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/line_geometry.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/king_region_counts.h"
#include "engine/white/pawn_line_clearing.h"

namespace {

bool IsBlackPawnCode(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

// A black pawn stands above the square on its file with only empty squares
// (or the white king) between.
bool HasBlackPawnAboveOnFile(const TChessboard& p, int square)
{
    for (int s = square + 8; s < 64; s += 8) {
        const uint8_t code = p.m_Squares[s];
        if (IsBlackPawnCode(code))
            return true;
        if (code && code != WK)
            return false;
    }
    return false;
}

// Every square at one of the offsets from the square (within the board)
// holds the code.
template <size_t N>
bool AreOffsetsHolding(const TChessboard& p, int square, const int (&offsets)[N][2], uint8_t code)
{
    for (const auto& o : offsets) {
        const int f = SquareFile(square) + o[0], r = SquareRank(square) + o[1];
        if (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] != code)
            return false;
    }
    return true;
}

constexpr int KnightOffsets[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int DiagonalOffsets[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

bool AreBlackBishopNeighboursBlack(const TChessboard& p, int square)
{
    for (const auto& o : DiagonalOffsets) {
        const int f = SquareFile(square) + o[0], r = SquareRank(square) + o[1];
        if (!IsOnBoard(f, r))
            continue;
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING)
            return false;
    }
    return true;
}

// The squares of White's knights or bishops: the tracked ones while the
// pieces are tracked, else those found from a1.
int WhitePieceSquares(const TChessboard& p, uint8_t code, int* out)
{
    const int count = code == WN ? p.m_nWhiteKnights : p.m_nWhiteBishops;
    int n = 0;
    if (p.m_bTrackWhitePieces && count <= 2) {
        const uint8_t* tracked = code == WN ? p.m_WhiteKnightSquares : p.m_WhiteBishopSquares;
        for (int i = 0; i < count; ++i)
            out[n++] = tracked[i];
        return n;
    }
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            out[n++] = s;
    return n;
}

bool IsFreeForBlackKing(const TChessboard& p, int f, int r)
{
    return IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhiteEx(p, f, r);
}

}  // namespace

bool IsBlackStalemated(TChessboard& p)
{
    if (p.m_nBlackKingChecker >= 0 || HasBlackKingFlightSquare(p))
        return false;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING)
            continue;
        if (PieceKind(code) == KIND_PAWN ? CanBlackPawnMoveLegally(p, s)
                                          : HasBlackPieceLegalMove(p, SquareFile(s), SquareRank(s)))
            return false;
    }
    return true;
}

bool DoesEveryMoveToSquareStalemate(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nTo != square)
            continue;
        TMove move = moves[i];
        TChessboard* child = CopyToNextPly(p);
        if (MakeWhiteMove(*child, &move) == MOVE_MADE && !IsBlackStalemated(*child))
            return false;
    }
    return true;
}

bool IsBlackStalematedAfterBlockingPawn(TChessboard& p, int file, int rank, const uint8_t* squares, int count)
{
    const int pawn = MakeSquare(file, rank), front = pawn - 8;
    // 1. King and pawns only; the square in front free.
    if (p.BlackPieceCount() || rank < 1 || p.m_Squares[front])
        return false;
    // 2. Every other black pawn is stuck for good.
    if (p.m_nBlackPawns > 1)
        for (int q = 8; q < 64; ++q) {
            if (q == pawn || !IsBlackPawnCode(p.m_Squares[q]))
                continue;
            if (!p.m_Squares[q - 8] || (count > 0 && q - 8 == squares[0]))
                return false;
            for (int side : {-1, 1}) {
                const int f = SquareFile(q) + side;
                if (f < 0 || f > 7)
                    continue;
                const int d = q - 8 + side;
                if (IsWhitePiece(p.m_Squares[d]) && !(count == 1 && d == squares[0]))
                    return false;
            }
        }
    // 3-4. Each listed piece in front of the pawn leaves the king no flight.
    TScopedLift lifted(p, pawn);
    const uint8_t track = p.m_bTrackWhitePieces;
    p.m_bTrackWhitePieces = 0;
    bool flight = false;
    for (int i = 0; i < count && !flight; ++i) {
        const int s = squares[i];
        const uint8_t code = p.m_Squares[s];
        p.m_Squares[s] = 0;
        p.m_Squares[front] = code;
        flight = HasBlackKingFlightSquare(p);
        p.m_Squares[front] = 0;
        p.m_Squares[s] = code;
    }
    p.m_bTrackWhitePieces = track;
    return !flight;
}

bool TestPawnBlockStalemate(TChessboard& p, int file, int rank, int square)
{
    const uint8_t one = static_cast<uint8_t>(square);
    return IsBlackStalematedAfterBlockingPawn(p, file, rank, &one, 1);
}

bool TestMinorPieceEndingCase(TChessboard& p)
{
    // 1. Minor pieces and pawns only.
    if (!p.m_nBlackPawns || p.m_nWhiteRooks || p.m_nWhiteQueens || p.m_nBlackRooks || p.m_nBlackQueens)
        return false;
    // 2. White's pawns are blocked and have nothing to take.
    for (int s = 8; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const uint8_t ahead = p.m_Squares[s + 8];
        if (!ahead || ahead == WK)
            return false;
        if ((SquareFile(s) > 0 && IsBlackPiece(p.m_Squares[s + 7])) || (SquareFile(s) < 7 && IsBlackPiece(p.m_Squares[s + 9])))
            return false;
    }
    // 3-4. White's minor pieces are tied to a black pawn on their file or
    // walled in by their own pawns.
    int squares[16];
    for (int i = 0, n = WhitePieceSquares(p, WN, squares); i < n; ++i)
        if (!HasBlackPawnAboveOnFile(p, squares[i]) && !AreOffsetsHolding(p, squares[i], KnightOffsets, WP))
            return false;
    for (int i = 0, n = WhitePieceSquares(p, WB, squares); i < n; ++i)
        if (!HasBlackPawnAboveOnFile(p, squares[i]) && !AreOffsetsHolding(p, squares[i], DiagonalOffsets, WP))
            return false;
    // 5. Black's minor pieces cannot move.
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] == BN && !AreKnightSquaresBlockedByBlack(p, SquareFile(s), SquareRank(s)))
            return false;
        if (p.m_Squares[s] == BB && !AreBlackBishopNeighboursBlack(p, s))
            return false;
    }
    // 6. Kings in opposition: the squares between are held.
    const int wk = p.WhiteKingSquare(), bk = p.BlackKingSquare();
    if (KingDistance(wk, bk) == 2) {
        int common[8];
        const int n = ListCommonNeighbourSquares(wk, bk, common);
        for (int i = 0; i < n; ++i) {
            uint8_t attacker;
            if (!IsBlackPiece(p.m_Squares[common[i]]) &&
                !FindWhiteAttackerExceptKing(p, SquareFile(common[i]), SquareRank(common[i]), &attacker))
                return false;
        }
    }
    // 7. The black king has exactly one free neighbour.
    int free = -1, frees = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && IsFreeForBlackKing(p, p.m_nBlackKingFile + df, p.m_nBlackKingRank + dr)) {
                ++frees;
                free = MakeSquare(p.m_nBlackKingFile + df, p.m_nBlackKingRank + dr);
            }
    if (frees != 1)
        return false;
    // 8. Beyond it White covers everything.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(free) + df, r = SquareRank(free) + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || MakeSquare(f, r) == bk || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                continue;
            if (!IsSquareAttackedByWhiteEx(p, f, r))
                return false;
        }
    // 9. The white king can wait.
    return HasWhiteKingSafeSquare(p);
}
