#include "engine/black/nearly_blocked_piece.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/predicates/position_services.h"

namespace {

constexpr int STRAIGHT[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int DIAGONAL[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr int KNIGHT[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

bool IsEmptySquare(const TChessboard& p, int file, int rank)
{
    return IsOnBoard(file, rank) && p.m_Squares[MakeSquare(file, rank)] == 0;
}

int CountWaysOut(const TChessboard& p, uint8_t code, int file, int rank)
{
    int ways = 0;
    if (PieceKind(code) == KIND_KNIGHT) {
        for (const auto& d : KNIGHT)
            if (IsOnBoard(file + d[0], rank + d[1]) && !IsBlackPiece(p.m_Squares[MakeSquare(file + d[0], rank + d[1])]))
                ++ways;
        return ways;
    }
    auto count = [&](const int (*dirs)[2]) {
        for (int i = 0; i < 4; ++i)
            if (IsEmptySquare(p, file + dirs[i][0], rank + dirs[i][1]) &&
                IsEmptySquare(p, file + 2 * dirs[i][0], rank + 2 * dirs[i][1]))
                ++ways;
    };
    if (code & KIND_ROOK)
        count(STRAIGHT);
    if (code & KIND_BISHOP)
        count(DIAGONAL);
    return ways;
}

bool IsAttackedByWhitePawn(const TChessboard& p, int file, int rank)
{
    if (rank < 2)
        return false;
    for (int df = -1; df <= 1; df += 2)
        if (IsOnBoard(file + df, rank - 1) && p.m_Squares[MakeSquare(file + df, rank - 1)] == WP)
            return true;
    return false;
}

// A square of the walk the figure could go to safely.
bool IsEscapeSquare(const TChessboard& p, int square, int value)
{
    const uint8_t code = p.m_Squares[square];
    if (IsBlackPiece(code))
        return false;
    if (IsWhitePiece(code) && FilterPieceValue(code) >= value)
        return true;
    const int f = SquareFile(square), r = SquareRank(square);
    if (CanWhitePawnCaptureOn(p, f, r))
        return false;
    if (!IsSquareAttackedByWhiteEx(p, f, r))
        return true;
    uint8_t defenders[64];
    return ListBlackAttackersOfSquare(p, f, r, defenders) > 1;
}

}  // namespace

bool IsBlackPieceNearlyBlocked(const TChessboard& p, const TMove& move)
{
    const int square = move.m_nTo, file = SquareFile(square), rank = SquareRank(square);
    const uint8_t code = p.m_Squares[square];
    if (!IsBlackPiece(code) || PieceKind(code) < KIND_BISHOP)
        return false;
    if (CountWaysOut(p, code, file, rank) >= 2)
        return false;
    const int takenValue = p.m_pParent ? FilterPieceValue(p.m_pParent->m_Squares[square]) : 0;
    if (takenValue < 3 &&
        (IsAttackedByWhitePawn(p, file, rank) ||
         (IsSquareAttackedByWhiteEx(p, file, rank) && !IsSquareAttackedByBlack(p, file, rank))))
        return false;
    if (PieceKind(code) == KIND_KNIGHT)
        return false;
    const int value = FilterPieceValue(code);
    auto walk = [&](const int (*dirs)[2]) {
        for (int i = 0; i < 4; ++i) {
            int f = file + dirs[i][0], r = rank + dirs[i][1];
            if (IsOnBoard(f, r) && MakeSquare(f, r) == move.m_nFrom)
                continue;
            for (; IsOnBoard(f, r); f += dirs[i][0], r += dirs[i][1]) {
                const int s = MakeSquare(f, r);
                if (IsEscapeSquare(p, s, value))
                    return true;
                if (p.m_Squares[s] != 0)
                    break;
            }
        }
        return false;
    };
    if ((code & KIND_ROOK) && walk(STRAIGHT))
        return true;
    return (code & KIND_BISHOP) && walk(DIAGONAL);
}
