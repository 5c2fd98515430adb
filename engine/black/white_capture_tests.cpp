#include "engine/black/white_capture_tests.h"

#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"

namespace {

bool IsBlackFigure(uint8_t code)
{
    const int kind = PieceKind(code);
    return IsBlackPiece(code) && (kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT);
}

// The capture from `from` wins the figure on `to`: worth more than the
// capturer, or defended by no Black piece and not next to the black king.
bool WinsFigure(TChessboard& p, int from, int to)
{
    const uint8_t capturer = p.m_Squares[from];
    if ((p.m_nHeuristics & SH_SWEEPINGWHITEROOK) && capturer != WR)
        return false;
    if (PieceValueTable[PieceKind(p.m_Squares[to])] > PieceValueTable[PieceKind(capturer)])
        return true;
    p.m_Squares[from] = 0;
    uint8_t defender;
    const bool defended = FindUnpinnedBlackAttackerExceptKing(p, SquareFile(to), SquareRank(to), &defender);
    p.m_Squares[from] = capturer;
    return !defended && KingDistance(p.BlackKingSquare(), to) > 1;
}

bool KingTakesFigure(TChessboard& p, int square)
{
    const int kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    p.m_Squares[square] = 0;
    bool found = false;
    for (int df = -1; df <= 1 && !found; ++df)
        for (int dr = -1; dr <= 1 && !found; ++dr) {
            const int f = kf + df, r = kr + dr;
            found = (df || dr) && IsOnBoard(f, r) && IsBlackFigure(p.m_Squares[MakeSquare(f, r)]) &&
                    !IsSquareAttackedByBlack(p, f, r);
        }
    p.m_Squares[square] = WK;
    return found;
}

bool LinePieceTakesFigure(TChessboard& p, int square, bool straight, bool diagonal)
{
    const int sf = SquareFile(square), sr = SquareRank(square);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const bool isDiagonal = df && dr;
            if ((!df && !dr) || (isDiagonal ? !diagonal : !straight))
                continue;
            int f = sf + df, r = sr + dr;
            if (!IsOnBoard(f, r) || !IsWhiteMoveSafeFromPin(p, square, MakeSquare(f, r)))
                continue;
            while (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == 0) {
                f += df;
                r += dr;
            }
            if (IsOnBoard(f, r) && IsBlackFigure(p.m_Squares[MakeSquare(f, r)]) &&
                WinsFigure(p, square, MakeSquare(f, r)))
                return true;
        }
    return false;
}

}  // namespace

bool CanWhitePieceCaptureBlackFigure(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    switch (p.m_Squares[square]) {
    case WK:
        return KingTakesFigure(p, square);
    case WP:
        for (int df : {-1, 1}) {
            const int to = MakeSquare(f + df, r + 1);
            if (IsOnBoard(f + df, r + 1) && IsBlackFigure(p.m_Squares[to]) && IsWhiteMoveSafeFromPin(p, square, to))
                return true;
        }
        return false;
    case WB: return LinePieceTakesFigure(p, square, false, true);
    case WR: return LinePieceTakesFigure(p, square, true, false);
    case WQ: return LinePieceTakesFigure(p, square, true, true);
    case WN: {
        bool targets[64] = {};
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.m_nCount; ++i)
            targets[square + jumps.m_Offsets[i]] = true;
        for (int to = 0; to < 64; ++to)
            if (targets[to] && IsBlackFigure(p.m_Squares[to]) && IsWhiteMoveSafeFromPin(p, square, to) &&
                WinsFigure(p, square, to))
                return true;
        return false;
    }
    default:
        return false;
    }
}
