#include "engine/black/white_king_in_check.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/pins.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Walks the squares strictly between the king and the checker, from the
// king outwards, and answers whether a White piece can be set on one.
bool CanBlockBetween(TChessboard& p, int king, int checker)
{
    const int kf = SquareFile(king), kr = SquareRank(king);
    const int df = SquareFile(checker) - kf, dr = SquareRank(checker) - kr;
    const int sf = Sign(df), sr = Sign(dr);
    int8_t found[2];
    for (int f = kf + sf, r = kr + sr; MakeSquare(f, r) != checker; f += sf, r += sr)
        if (CanWhiteBlockOnSquare(p, f, r, found))
            return true;
    return false;
}

// The checker stands on a line with the king with at least one square
// between them.
bool IsBlockableLine(int king, int checker)
{
    const int df = std::abs(SquareFile(checker) - SquareFile(king));
    const int dr = std::abs(SquareRank(checker) - SquareRank(king));
    return (df == dr && df > 1) || (df == 0 && dr > 1) || (dr == 0 && df > 1);
}

// A black pawn that has just double-stepped to rank 5 and checks: a white
// pawn beside it takes en passant when that capture leaves the king safe.
bool CanTakeCheckingPawnEnPassant(TChessboard& p, int checker)
{
    if (SquareRank(checker) != 4 || p.m_Squares[checker] != BP)
        return false;
    if (p.m_LastMove.m_nTo != checker || p.m_LastMove.m_nFrom != checker + 16)
        return false;
    for (int side : {-1, 1}) {
        const int file = SquareFile(checker) + side;
        if (file < 0 || file > 7)
            continue;
        const int from = checker + side;
        if (p.m_Squares[from] != WP)
            continue;
        // The exposure test of the capture itself: it also sees the rank
        // both pawns leave at once.
        if (!IsWhiteMoveExposingKing(p, MakeMove(from, checker + 8)))
            return true;
    }
    return false;
}

}  // namespace

bool CanWhiteKingEscapeCheck(TChessboard& p)
{
    // 1. A king step.
    if (CanWhiteKingMove(p))
        return true;
    // 2. A double check leaves only the king.
    const int checker = p.m_nWhiteKingChecker;
    if (checker == 64)
        return false;
    // 3. A capture of the checker.
    int8_t pairs[2 * MAX_ATTACKERS];
    uint8_t count = 0;
    GetWhitePiecesReachingSquare(p, SquareFile(checker), SquareRank(checker), pairs, &count);
    for (int i = 0; i < count; ++i)
        if (IsWhiteMoveSafeFromPin(p, MakeSquare(pairs[2 * i], pairs[2 * i + 1]), checker))
            return true;
    // 4. A block on the checking line.
    const int king = p.WhiteKingSquare();
    if (IsBlockableLine(king, checker) && CanBlockBetween(p, king, checker))
        return true;
    // 5. The checking pawn taken en passant.
    return CanTakeCheckingPawnEnPassant(p, checker);
}

unsigned CountWhiteKingFreeSquaresWithKingLifted(TChessboard& p)
{
    static constexpr int kNeighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    const int kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    const int king = MakeSquare(kf, kr);
    p.m_Squares[king] = 0;
    unsigned free = 0;
    for (const auto& d : kNeighbours) {
        const int f = kf + d[0], r = kr + d[1];
        if (IsOnBoard(f, r) && !(p.m_Squares[MakeSquare(f, r)] & WHITE) && !IsSquareAttackedByBlack(p, f, r))
            ++free;
    }
    p.m_Squares[king] = WK;
    return free;
}

uint8_t FindWhitePieceSkeweredByCheck(TChessboard& p)
{
    // 1. The line checker (in double check, the piece that just moved).
    if (p.m_nWhiteKingChecker < 0)
        return NoSquare;
    const int checker = p.m_nWhiteKingChecker == 64 ? p.m_LastMove.m_nTo : p.m_nWhiteKingChecker;
    const uint8_t checkerCode = p.m_Squares[checker];
    if ((checkerCode & 0x0C) == 0)
        return NoSquare;
    // 2. The first piece behind the king, away from the checker.
    const int kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    const int sf = Sign(kf - SquareFile(checker)), sr = Sign(kr - SquareRank(checker));
    int f = kf + sf, r = kr + sr;
    while (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == 0) {
        f += sf;
        r += sr;
    }
    if (!IsOnBoard(f, r))
        return NoSquare;
    const int behind = MakeSquare(f, r);
    const uint8_t code = p.m_Squares[behind];
    // 3. Only a White bishop, rook, queen or knight is worth the skewer.
    if ((code & 0x5C) <= 0x40)
        return NoSquare;
    // 4. Worth more than the checker: lost whatever guards it.
    const int value = PieceValueTable[PieceKind(code)], checkerValue = PieceValueTable[PieceKind(checkerCode)];
    if (value > checkerValue)
        return static_cast<uint8_t>(behind);
    // 5. Worth the same and White's last piece of its class: the exchange
    // itself is the loss.
    if (value == checkerValue) {
        const int kind = PieceKind(code);
        bool last = false;
        if (kind == KIND_BISHOP || kind == KIND_KNIGHT)
            last = p.m_nWhiteRooks == 0 && p.m_nWhiteQueens == 0 && p.m_nWhiteBishops + p.m_nWhiteKnights == 1;
        else if (kind == KIND_ROOK)
            last = p.m_nWhiteQueens == 0 && p.m_nWhiteRooks == 1;
        else if (kind == KIND_QUEEN)
            last = p.m_nWhiteQueens == 1;
        if (last)
            return static_cast<uint8_t>(behind);
    }
    // 6. Otherwise lost only when undefended.
    return IsSquareAttackedByWhiteEx(p, f, r) ? NoSquare : static_cast<uint8_t>(behind);
}

bool CanWhiteInterposeAgainstCheck(TChessboard& p)
{
    const int checker = p.m_nWhiteKingChecker;
    if (checker < 0 || checker == 64)
        return false;
    const int king = p.WhiteKingSquare();
    if (KingDistance(king, checker) <= 1)
        return false;
    return IsBlockableLine(king, checker) && CanBlockBetween(p, king, checker);
}

bool CanWhiteBlockOnSquare(TChessboard& p, int file, int rank, int8_t* found)
{
    // The board's list of pieces that can move onto an empty square is this
    // test: pawn pushes (double steps included), knights and line pieces,
    // pinned pieces only along their pin line.
    int8_t pairs[2 * MAX_REACHING_PIECES];
    if (ListUnpinnedWhitePiecesMovingToSquare(p, file, rank, pairs) == 0)
        return false;
    found[0] = pairs[0];
    found[1] = pairs[1];
    return true;
}
