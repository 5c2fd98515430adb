#include "engine/predicates/seventh_rank_probes.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/unstoppable_pawns.h"
#include "engine/predicates/white_capture_lists.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// The square's content set aside for a test and put back at scope end;
// counts and derived fields are not touched.
class TSquareCleared {
public:
    TSquareCleared(TChessboard& p, int square) : m_Position(p), m_nSquare(square), m_nCode(p.m_Squares[square])
    {
        p.m_Squares[square] = 0;
    }
    ~TSquareCleared() { m_Position.m_Squares[m_nSquare] = m_nCode; }
    TSquareCleared(const TSquareCleared&) = delete;  // puts back exactly once
    TSquareCleared& operator=(const TSquareCleared&) = delete;

private:
    TChessboard& m_Position;
    int m_nSquare;
    uint8_t m_nCode;
};

// A capture on the eighth rank that Black can answer is still good when a
// second white pawn retakes and at most one black piece attacks there.
bool IsCaptureBackedBySecondPawn(TChessboard& p, int target, int second)
{
    const int tf = SquareFile(target), tr = SquareRank(target);
    if (!CanWhitePawnCaptureOn(p, tf, tr))
        return false;
    TSquareCleared lifted(p, second);
    uint8_t attackers[MAX_ATTACKERS];
    return ListUnpinnedBlackAttackers(p, tf, tr, attackers) < 2;
}

// The promotion moves of the seventh-rank pawn on the square, judged with
// the pawn lifted (stage A of the probes).
bool HasGoodPromotionMove(TChessboard& p, int pawn)
{
    const int file = SquareFile(pawn);
    TSquareCleared lifted(p, pawn);
    const int checker = p.m_nWhiteKingChecker;
    if (checker >= 0) {
        // In check only the capture of a checker diagonally ahead counts.
        if (checker == 64 || checker < 56)
            return false;
        const bool ahead = (file > 0 && checker == pawn + 7) || (file < 7 && checker == pawn + 9);
        return ahead && !CanBlackTakeOn(p, checker) && IsWhiteMoveSafeFromPin(p, pawn, checker);
    }
    // A pinned push does not end the pawn's turn: its captures follow.
    if (p.m_Squares[pawn + 8] == 0 && !CanBlackTakeOn(p, pawn + 8) && IsWhiteMoveSafeFromPin(p, pawn, pawn + 8))
        return true;
    for (int side : {-1, 1}) {
        const int target = pawn + 8 + side;
        if (file + side < 0 || file + side > 7 || !IsBlackPiece(p.m_Squares[target]))
            continue;
        if (!IsWhiteMoveSafeFromPin(p, pawn, target))
            continue;
        if (!CanBlackTakeOn(p, target) || IsCaptureBackedBySecondPawn(p, target, pawn + 2 * side))
            return true;
    }
    return false;
}

// Stage B: a sixth-rank pawn reaches the seventh rank safely next move
// (White to move, not in check).
bool CanWhitePromoteInTwo(TChessboard& p)
{
    if (p.m_nMoves == 1)
        return false;
    for (int s = 40; s < 48; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s);
        // 1. The black king beside the promotion square cannot stop a push
        // that White guards on both squares.
        if (p.m_nBlackKingRank == 7 && std::abs(p.m_nBlackKingFile - f) == 1 && p.m_Squares[s + 8] == 0) {
            TSquareCleared lifted(p, s);
            uint8_t attacker;
            if (IsSquareAttackedByWhiteEx(p, f, 6) && IsSquareAttackedByWhiteEx(p, f, 7) &&
                IsWhiteMoveSafeFromPin(p, s, s + 8) && !FindBlackAttackerExceptKing(p, f, 6, &attacker) &&
                !FindBlackAttackerExceptKing(p, f, 7, &attacker))
                return true;
        }
        // 2. A step to the seventh rank that Black cannot answer.
        if (CanWhitePawnStepToSeventhSafely(p, s))
            return true;
    }
    return false;
}

// Stage D: the rule of the square for a passed pawn, Black having only
// king and pawns.
bool IsPawnOutsideTheSquare(const TChessboard& p)
{
    if (p.BlackPieceCount() != 0)
        return false;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int s = 8; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (!(kr < r || 7 - r < std::abs(kf - f)))
            continue;
        bool passed = true;
        for (int x = f - 1; x <= f + 1 && passed; ++x)
            for (int y = r + 1; y < 8 && passed && x >= 0 && x <= 7; ++y)
                passed = !IsBlackPiece(p.m_Squares[MakeSquare(x, y)]);
        if (passed)
            return true;
    }
    return false;
}

}  // namespace

bool WhiteToMovePromotesByForce(TChessboard& p)
{
    if (CanWhitePromoteNow(p))
        return true;
    return p.m_nWhiteKingChecker < 0 ? CanWhitePromoteInTwo(p) : HasUnstoppableWhitePawn(p);
}

namespace {

// Stage C: Black to move, after every Black answer White still forces a
// promotion.
bool EveryBlackAnswerAllowsPromotion(TChessboard& p)
{
    return p.m_nWhitePawns > 0 && CanWhiteForcePromotion(p);
}

// Squares strictly between lie empty on the line from a king to the square.
bool IsOnOpenLineFrom(const TChessboard& p, int king, int square)
{
    const int df = SquareFile(square) - SquareFile(king), dr = SquareRank(square) - SquareRank(king);
    if (square == king || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)))
        return false;
    const int step = 8 * ((dr > 0) - (dr < 0)) + ((df > 0) - (df < 0));
    for (int s = king + step; s != square; s += step)
        if (p.m_Squares[s] != 0)
            return false;
    return true;
}

}  // namespace

bool CanWhitePromoteNow(TChessboard& p)
{
    for (int s = 48; s < 56; ++s)
        if (p.m_Squares[s] == WP && HasGoodPromotionMove(p, s))
            return true;
    return false;
}

bool ProbeWhitePawnAdvance(TChessboard& p)
{
    if (p.m_nWhitePawns == 0)
        return false;
    if (p.IsWhiteToMove() ? WhiteToMovePromotesByForce(p) : EveryBlackAnswerAllowsPromotion(p))
        return true;
    return IsPawnOutsideTheSquare(p);
}

bool ProbeSeventhRankWhitePawnMoves(TChessboard& p, int square)
{
    bool seventh = false;
    for (int s = 48; s < 56 && !seventh; ++s)
        seventh = p.m_Squares[s] == WP;
    if (!seventh)
        return false;
    TMove moves[MAX_ATTACKERS];
    const int n = GenerateLegalWhiteCapturesOnSquare(p, square, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*next, &move))
            continue;
        if (next->IsWhiteToMove() ? WhiteToMovePromotesByForce(*next) : EveryBlackAnswerAllowsPromotion(*next))
            return true;
    }
    return false;
}

bool ProbeSeventhRankWhitePawnMovesWithoutPiece(TChessboard& p, int square)
{
    const int8_t checker = p.m_nWhiteKingChecker;
    bool answer;
    {
        TScopedLift lift(p, square);
        // 1. A line to the white king opened, or a checking knight gone:
        // look for the checker again.
        const int king = p.WhiteKingSquare();
        const bool knightGone =
            lift.Piece() == BN &&
            std::abs(SquareFile(king) - SquareFile(square)) * std::abs(SquareRank(king) - SquareRank(square)) == 2;
        if (IsOnOpenLineFrom(p, king, square) || knightGone) {
            uint8_t attacker;
            p.m_nWhiteKingChecker = FindBlackAttackerExceptKing(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, &attacker)
                                        ? static_cast<int8_t>(attacker & ATTACKER_SQUARE_MASK)
                                        : static_cast<int8_t>(-1);
        }
        // 2. A line from a white piece to the black king opened with White
        // to move: not a position to judge.
        if (p.IsWhiteToMove() && IsOnOpenLineFrom(p, p.BlackKingSquare(), square) &&
            IsSquareAttackedByWhiteEx(p, p.m_nBlackKingFile, p.m_nBlackKingRank))
            answer = false;
        else
            answer = p.IsWhiteToMove() ? WhiteToMovePromotesByForce(p) : EveryBlackAnswerAllowsPromotion(p);
    }
    p.m_nWhiteKingChecker = checker;
    return answer;
}

bool CanWhitePromoteOrHasPromotedQueen(TChessboard& p, uint8_t)
{
    if (p.m_nWhiteQueens > 0 && (p.m_wStateFlags & STATE_WHITE_PROMOTED_QUEEN))
        return true;
    return CanWhitePromoteNow(p);
}

bool CanWhitePromoteOrJustPromotedQueen(TChessboard& p)
{
    if (p.m_nWhiteQueens > 0 && p.m_pParent && p.m_pParent->m_LastMove.PromotionKind() == KIND_QUEEN)
        return true;
    return CanWhitePromoteNow(p);
}
