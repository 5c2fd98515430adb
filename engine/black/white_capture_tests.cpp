#include "engine/black/white_capture_tests.h"

#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/position_services.h"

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

bool FindBlackQueenOnLinesFromSquare(TChessboard& p, int square)
{
    const int sf = SquareFile(square), sr = SquareRank(square);
    const uint8_t piece = p.m_Squares[square];
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((!df && !dr) || !IsOnBoard(sf + df, sr + dr) || !IsWhiteMoveSafeFromPin(p, square, MakeSquare(sf + df, sr + dr)))
                continue;
            for (int f = sf + df, r = sr + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int q = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[q];
                if (code == BQ)
                    return true;
                if (IsWhitePiece(code))
                    break;
                // A square on the way: safe when no Black piece but the king
                // takes there, and the king cannot either.
                p.m_Squares[square] = 0;
                uint8_t found;
                const bool taken = FindUnpinnedBlackAttackerExceptKing(p, f, r, &found);
                p.m_Squares[square] = piece;
                uint8_t attackers[MAX_ATTACKERS];
                if (!taken && (KingDistance(p.BlackKingSquare(), q) > 1 || ListWhiteAttackersOfSquare(p, f, r, attackers) > 1))
                    return true;
                if (code != 0)
                    break;
            }
        }
    return false;
}

int ListWinnableBlackFigures(const TChessboard& p, uint8_t* squares, uint8_t* flags)
{
    int n = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackFigure(code))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        uint8_t attackers[MAX_ATTACKERS];
        int flag = -1;
        if (IsSquareAttackedByBlack(p, f, r)) {
            if (CanWhitePawnCaptureOn(p, f, r)) {
                flag = 1;
            } else if (code == BQ) {
                const int count = ListWhiteAttackersOfSquare(p, f, r, attackers);
                for (int i = 0; i < count && flag < 0; ++i)
                    if (attackers[i] < 64 && PieceValueTable[PieceKind(p.m_Squares[attackers[i]])] < 6)
                        flag = 1;
            }
        } else {
            const int count = ListDirectUnpinnedWhiteAttackers(p, f, r, attackers);
            int cheapest = -1;
            for (int i = 0; i < count; ++i) {
                const int v = PieceValueTable[PieceKind(p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK])];
                if (cheapest < 0 || v < cheapest)
                    cheapest = v;
            }
            if (cheapest >= 0)
                flag = cheapest < PieceValueTable[PieceKind(code)] ? 1 : 0;
        }
        if (flag < 0)
            continue;
        squares[n] = static_cast<uint8_t>(s);
        flags[n++] = static_cast<uint8_t>(flag);
    }
    return n;
}
