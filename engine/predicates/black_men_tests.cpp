#include "engine/predicates/black_men_tests.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/checking_moves.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/small_board_functions.h"
#include "engine/runtime/search_move_makers.h"

namespace {

bool IsBlackFigure(uint8_t code) { return IsBlackPiece(code) && code != BK && PieceKind(code) != KIND_PAWN; }

template <class TTest>
int CountInKingBox(const TChessboard& p, TTest test)
{
    int n = 0;
    for (int f = p.m_nBlackKingFile - 1; f <= p.m_nBlackKingFile + 1; ++f)
        for (int r = p.m_nBlackKingRank - 1; r <= p.m_nBlackKingRank + 1; ++r)
            n += IsOnBoard(f, r) && test(p.m_Squares[MakeSquare(f, r)]);
    return n;
}



// Not next to the black king, or guarded by another White piece.
bool IsBackedUp(const TChessboard& p, int square)
{
    uint8_t found;
    return KingDistance(square, p.BlackKingSquare()) != 1 ||
           FindWhiteAttacker(p, SquareFile(square), SquareRank(square), &found);
}

bool IsUnpinnedBlackPieceAttacking(const TChessboard& p, int square)
{
    uint8_t found;
    return FindUnpinnedBlackAttackerExceptKing(p, SquareFile(square), SquareRank(square), &found);
}

}  // namespace

bool HasBlackPawnNextToBlackKing(const TChessboard& p)
{
    return CountInKingBox(p, [](uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }) > 0;
}

uint8_t CountBlackNonPawnPiecesNextToBlackKing(const TChessboard& p)
{
    if (p.BlackPieceCount() == 0)
        return 0;
    return static_cast<uint8_t>(CountInKingBox(p, IsBlackFigure));
}

bool AreBlackPiecesSelfBlocked(const TChessboard& p)
{
    static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    static const int king[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackFigure(code))
            continue;
        const bool isKnight = code == BN;
        for (int i = 0; i < 8; ++i) {
            const int df = isKnight ? knight[i][0] : king[i][0], dr = isKnight ? knight[i][1] : king[i][1];
            const bool diagonal = df && dr;
            if (!isKnight && !(code & (diagonal ? KIND_BISHOP : KIND_ROOK)))
                continue;
            const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
            if (!IsOnBoard(f, r))
                continue;
            const uint8_t there = p.m_Squares[MakeSquare(f, r)];
            if (!IsBlackPiece(there) || there == BK)
                return false;
        }
    }
    return true;
}

bool AreBlackPiecesImmobileAfterMove(const TChessboard& p)
{
    if (!p.m_pParent || p.m_LastMove.IsPass() || !IsBlackFigure(p.m_pParent->m_Squares[p.m_LastMove.m_nTo]))
        return false;
    return p.BlackPieceCount() == 0 || AreBlackPiecesSelfBlocked(p);
}

bool CanWhiteQueenCoverSquareSafely(TChessboard& p, int file, int rank)
{
    if (p.m_nWhiteQueens != 1)
        return false;
    int queen = p.m_bTrackWhitePieces ? p.m_nWhiteQueenSquare : -1;
    for (int s = 0; s < 64 && queen < 0; ++s)
        if (p.m_Squares[s] == WQ)
            queen = s;
    if (queen < 0)
        return false;
    const int x = MakeSquare(file, rank);
    const int blackKing = p.BlackKingSquare();
    TMove checks[MAX_MOVES];
    int n = GenerateWhiteCheckingMoves(p, checks, MAX_MOVES);
    n = FilterLegalWhiteMoves(p, checks, n);
    for (int i = 0; i < n; ++i) {
        if (checks[i].m_nFrom != queen)
            continue;
        const int t = checks[i].m_nTo;
        if (t == x) {
            TChessboard* child = CopyToNextPly(p);
            TMove move = checks[i];
            return MakeWhiteMove(*child, &move) && !IsUnpinnedBlackPieceAttacking(*child, x) && IsBackedUp(*child, x);
        }
        if (!AreSquaresOnLine(t, x) || !IsLineClearBetween(p, t, x) || !AreSquaresOnLine(t, blackKing) || !IsLineClearBetween(p, blackKing, t))
            continue;
        TChessboard* child = CopyToNextPly(p);
        TMove move = checks[i];
        if (!MakeWhiteMove(*child, &move) || IsUnpinnedBlackPieceAttacking(*child, t) || !IsBackedUp(*child, t))
            continue;
        uint8_t found;
        if (FindUnpinnedBlackAttacker(*child, file, rank, &found))
            continue;
        const int distance = KingDistance(blackKing, x);
        if (distance > 2 || (distance == 2 && AreCommonNeighboursAttackedByWhite(*child, file, rank,
                                                                                   SquareFile(blackKing),
                                                                                   SquareRank(blackKing))))
            return true;
    }
    return false;
}

bool IsBlackQueenTrapped(TChessboard& p, int q)
{
    for (int sf = -1; sf <= 1; ++sf)
        for (int sr = -1; sr <= 1; ++sr) {
            if (!sf && !sr)
                continue;
            for (int f = SquareFile(q) + sf, r = SquareRank(q) + sr; IsOnBoard(f, r); f += sf, r += sr) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (IsBlackPiece(code))
                    break;
                bool lost = CanWhitePawnCaptureOn(p, f, r);
                if (!lost && IsSquareAttackedByWhiteEx(p, f, r)) {
                    const uint8_t queen = p.m_Squares[q];
                    p.m_Squares[q] = 0;
                    lost = !IsSquareAttackedByBlack(p, f, r);
                    p.m_Squares[q] = queen;
                }
                if (!lost)
                    return false;
                if (code)
                    break;  // a White man ends the line
            }
        }
    return true;
}
