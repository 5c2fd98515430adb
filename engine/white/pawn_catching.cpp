#include "engine/white/pawn_catching.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/predicates/black_reply_walk.h"
#include "engine/predicates/line_geometry.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/king_region.h"

namespace {

bool IsBlackPawnOn(const TChessboard& p, int square)
{
    return IsBlackPiece(p.m_Squares[square]) && PieceKind(p.m_Squares[square]) == KIND_PAWN;
}

bool IsOnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

bool IsOnFileOrRank(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }

bool IsKnightJump(int a, int b)
{
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}

// The white king, with its square emptied, could stand on the square.
bool IsSafeForWhiteKing(TChessboard& p, int square)
{
    TLiftedKing lifted(p, WK);
    return !IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square));
}

// Last ply: the piece on `piece` (not the king) takes the pawn now, or (a
// pawn) stands in front of it.
bool CanTakeOnLastPly(const TChessboard& p, int pawn, int piece)
{
    const int ef = SquareFile(pawn), er = SquareRank(pawn);
    if (IsSquareAttackedByBlackIgnoringKing(p, ef, er))
        return false;
    if (KingDistance(p.BlackKingSquare(), pawn) == 1) {
        uint8_t attackers[MAX_ATTACKERS];
        if (ListWhiteAttackersOfSquare(p, ef, er, attackers) <= 1)
            return false;
    }
    const uint8_t code = p.m_Squares[piece];
    switch (IsWhitePiece(code) ? PieceKind(code) : 0) {
    case KIND_PAWN:
        return piece == pawn - 8;
    case KIND_KNIGHT:
        return IsKnightJump(piece, pawn) && !IsWhitePiecePinned(p, SquareFile(piece), SquareRank(piece));
    case KIND_BISHOP:
    case KIND_ROOK:
    case KIND_QUEEN: {
        const bool line = ((code & KIND_BISHOP) && IsOnDiagonal(piece, pawn)) ||
                          ((code & KIND_ROOK) == KIND_ROOK && IsOnFileOrRank(piece, pawn));
        return line && IsLineClearBetween(p, piece, pawn) && IsWhiteMoveSafeFromPin(p, piece, pawn);
    }
    default:
        return false;
    }
}

// A reply that checks the white king (a promotion with check, say) can
// leave the capture illegal: then only a capture the move maker accepts
// counts. A pawn in front of the black pawn blocks it whatever happens.
bool CatchesOnLastPly(TChessboard& p, int pawn, int piece)
{
    if (!CanTakeOnLastPly(p, pawn, piece))
        return false;
    if (p.m_nWhiteKingChecker < 0 || p.m_Squares[piece] == WP)
        return true;
    TMove capture = MakeMove(piece, pawn);
    TChessboard* child = CopyToNextPly(p);
    return MakeWhiteMove(*child, &capture) == MOVE_MADE;
}

// The white piece has just taken the pawn on `square`: it is not taken back
// at once (or the king cannot do it while a second check stands).
bool IsCaptureGood(TChessboard& child, int square)
{
    const int checker = child.m_nBlackKingChecker;
    const bool kingNext = KingDistance(child.BlackKingSquare(), square) == 1;
    if (checker < 0 || checker == square) {
        uint8_t attacker;
        if (kingNext && !IsSquareAttackedByWhiteEx(child, SquareFile(square), SquareRank(square)))
            return false;
        return !FindUnpinnedBlackAttackerExceptKing(child, SquareFile(square), SquareRank(square), &attacker);
    }
    return !kingNext || IsSquareAttackedByWhiteWithoutBlackKing(child, square);
}

bool WhiteCatches(TChessboard& p, int pawn, int piece, uint8_t plies);

bool BlackCannotEscape(TChessboard& p, int pawn, int piece, uint8_t plies)
{
    if (!IsBlackPawnOn(p, pawn))
        return false;
    // Black escapes with a reply that takes the piece or after which White
    // no longer catches the pawn (followed to where it went).
    const TReplyWalk walk = WalkBlackReplies(p, [&](const TMove& reply, TChessboard& child) {
        if (reply.m_nTo == piece || !child.m_Squares[piece])
            return true;
        const int next = reply.m_nFrom == pawn ? reply.m_nTo : pawn;
        return !WhiteCatches(child, next, piece, static_cast<uint8_t>(plies - 1));
    });
    return walk == TReplyWalk::Done;
}

bool KingCatches(TChessboard& p, int pawn, int king, uint8_t plies)
{
    const int d = KingDistance(pawn, king);
    if (d == 1)
        return IsSafeForWhiteKing(p, pawn);
    if (d > 2 || plies == 1)
        return false;
    int common[8];
    const int n = ListCommonNeighbourSquares(king, pawn, common);
    for (int i = 0; i < n; ++i) {
        const int s = common[i];
        if (IsWhitePiece(p.m_Squares[s]) || !IsSafeForWhiteKing(p, s))
            continue;
        TMove step = MakeMove(king, s);
        TChessboard* child = CopyToNextPly(p);
        if (MakeWhiteMove(*child, &step) == MOVE_MADE && BlackCannotEscape(*child, pawn, s, static_cast<uint8_t>(plies - 1)))
            return true;
    }
    return false;
}

bool WhiteCatches(TChessboard& p, int pawn, int piece, uint8_t plies)
{
    const uint8_t code = p.m_Squares[piece];
    // 1. The en-passant capture right after the pawn's double step.
    if (code == WP && SquareRank(pawn) == 4 && p.m_pParent && p.m_LastMove.m_nFrom == pawn + 16 &&
        p.m_LastMove.m_nTo == pawn && IsBlackPawnOn(p, pawn) &&
        ((piece == pawn - 1 && SquareFile(pawn) > 0) || (piece == pawn + 1 && SquareFile(pawn) < 7)) &&
        IsWhiteMoveSafeFromPin(p, piece, pawn + 8)) {
        TMove capture = MakeMove(piece, pawn + 8);
        TChessboard* child = CopyToNextPly(p);
        if (MakeWhiteMove(*child, &capture) == MOVE_MADE)
            return true;
    }
    // 2. The king walks up to the pawn.
    if (code == WK)
        return KingCatches(p, pawn, piece, plies);
    // 3. Last ply.
    if (plies <= 1)
        return CatchesOnLastPly(p, pawn, piece);
    // 4. The piece's moves, each answered by every defence.
    TMove moves[MAX_MOVES];
    const int n = p.m_nWhiteKingChecker >= 0 ? GenerateWhiteEvasions(p, moves, MAX_MOVES)
                                             : GetWhitePieceMoves(p, piece, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nFrom != piece)
            continue;
        TMove move = moves[i];
        TChessboard* child = CopyToNextPly(p);
        if (MakeWhiteMove(*child, &move) != MOVE_MADE)
            continue;
        if (move.m_nTo != pawn) {
            if (BlackCannotEscape(*child, pawn, move.m_nTo, static_cast<uint8_t>(plies - 1)))
                return true;
        } else if (IsCaptureGood(*child, pawn)) {
            return true;
        }
    }
    return false;
}

// White's one figure: the tracked square of the strongest kind while the
// pieces are tracked, else the first bishop, rook, queen or knight from a1.
int FindWhiteFigureSquare(const TChessboard& p)
{
    if (!p.m_bTrackWhitePieces) {
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(p.m_Squares[s]) && PieceKind(p.m_Squares[s]) >= KIND_BISHOP)
                return s;
        return NoSquare;
    }
    if (p.m_nWhiteQueens)
        return p.m_nWhiteQueenSquare;
    if (p.m_nWhiteRooks)
        return p.m_WhiteRookSquares[0];
    if (p.m_nWhiteBishops)
        return p.m_WhiteBishopSquares[0];
    if (p.m_nWhiteKnights)
        return p.m_WhiteKnightSquares[0];
    return NoSquare;
}

}  // namespace

bool CanWhitePieceCatchBlackPawn(TChessboard& p, int pawn, int piece, uint8_t plies)
{
    return p.IsWhiteToMove() ? WhiteCatches(p, pawn, piece, plies) : BlackCannotEscape(p, pawn, piece, plies);
}

bool CanWhiteCatchBothBlackPawns(TChessboard& p, const TSmallByteSet& squares)
{
    if (squares.m_nCount < 2)
        return false;
    int pawns = 0;
    for (int i = 0; i < squares.m_nCount; ++i)
        pawns += IsBlackPawnOn(p, squares.m_Members[i]);
    if (pawns != 2)
        return false;
    const int figure = FindWhiteFigureSquare(p);
    // A figure the caller promised but that is not there catches nothing.
    if (figure == NoSquare)
        return false;
    const uint8_t plies = p.IsWhiteToMove() ? 3 : 2;
    const int king = p.WhiteKingSquare();
    bool kingTook = false, figureTook = false;
    for (int i = 0; i < squares.m_nCount; ++i) {
        const int pawn = squares.m_Members[i];
        if (!IsBlackPawnOn(p, pawn))
            continue;
        if (!kingTook && KingDistance(king, pawn) <= 2 && CanWhitePieceCatchBlackPawn(p, pawn, king, plies))
            kingTook = true;
        else if (!figureTook && CanWhitePieceCatchBlackPawn(p, pawn, figure, plies))
            figureTook = true;
        else
            return false;
    }
    return true;
}
