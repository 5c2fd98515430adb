#include "engine/predicates/fork_tests.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "board/probe_attackers.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/double_attack.h"
#include "engine/predicates/piece_values.h"
#include "engine/predicates/white_move_safety.h"

namespace {

bool IsBlackFigure(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) >= KIND_BISHOP; }

}  // namespace

bool HasWhiteKingForkSquare(TChessboard& p)
{
    const int king = p.WhiteKingSquare();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nWhiteKingFile + df, r = p.m_nWhiteKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || IsWhitePiece(p.m_Squares[MakeSquare(f, r)]))
                continue;
            p.m_Squares[king] = 0;
            const bool guarded = IsSquareAttackedByBlack(p, f, r);
            p.m_Squares[king] = WK;
            if (!guarded && TestBlackGuardsOfSquare(p, f, r))
                return true;
        }
    return false;
}

bool TestMoveWithPieceLifted(TChessboard& p, int count, const uint8_t* targets, const TMove& move)
{
    const int8_t checker = p.m_nWhiteKingChecker;
    TScopedMove made(p, move.m_nFrom, move.m_nTo, 0);
    if (p.m_Squares[move.m_nTo] == WK)
        p.m_nWhiteKingChecker = -1;
    const bool answer = !IsSquareAttackedByWhiteEx(p, p.m_nBlackKingFile, p.m_nBlackKingRank) &&
                        CanBlackMeetDoubleAttack(p, count, targets);
    made.Restore();
    p.m_nWhiteKingChecker = checker;
    return answer;
}

bool CanWhiteCaptureBlackPieceNextToBlackKing(TChessboard& p)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            if (!IsBlackFigure(p.m_Squares[s]))
                continue;
            uint8_t attacker, attackers[16];
            if (CanWhiteCaptureWithChecker(p, s, p.m_nWhiteKingChecker) &&
                !FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker) &&
                ListWhiteAttackersOfSquare(p, f, r, attackers) == 1)
                return true;
        }
    return false;
}

uint8_t FindBlackPieceOnOpenedLine(TChessboard& p)
{
    if (p.m_nWhiteKingChecker >= 0)
        return NoSquare;
    const int from = p.m_LastMove.m_nFrom;
    const int king = p.WhiteKingSquare();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            const int w = FirstOccupiedSquare(p, from, df, dr);
            if (w < 0)
                continue;
            const uint8_t white = p.m_Squares[w];
            if (!((df && dr) ? IsWhiteBishopOrQueen(white) : IsWhiteRookOrQueen(white)))
                continue;
            // A pinned piece may still move along the line of its pin.
            const int lf = SquareFile(w) - SquareFile(king), lr = SquareRank(w) - SquareRank(king);
            if (lf * dr != lr * df && IsPinnedAgainstWhiteKing(p, SquareFile(w), SquareRank(w)))
                continue;
            const int b = FirstOccupiedSquare(p, from, -df, -dr);
            if (b < 0 || !IsBlackFigure(p.m_Squares[b]))
                continue;
            if (EnginePieceValue(white) < EnginePieceValue(p.m_Squares[b]) ||
                !CanBlackCaptureOnWithSquareVacated(p, SquareFile(b), SquareRank(b), w))
                return static_cast<uint8_t>(b);
        }
    return NoSquare;
}
