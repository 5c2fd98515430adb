#include "engine/predicates/promotion_guards.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_lists.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_tests.h"
#include "engine/runtime/search_move_makers.h"

namespace {

constexpr int SeventhRankFirst = 48, SeventhRankEnd = 56;

bool IsBlackPawnCode(uint8_t code) { return (code & 0xDF) == BP; }

bool IsNextToBlackKing(const TChessboard& p, int square)
{
    return KingDistance(p.BlackKingSquare(), square) == 1;
}

// The black line piece moves along the line from `from` to `to`.
bool IsOnPieceLine(uint8_t code, int from, int to)
{
    const int df = std::abs(SquareFile(to) - SquareFile(from)), dr = std::abs(SquareRank(to) - SquareRank(from));
    if (df == 0 && dr == 0)
        return false;
    if (df == dr)
        return (code & KIND_BISHOP) != 0;
    if (df == 0 || dr == 0)
        return (code & KIND_ROOK) != 0;
    return false;
}

bool IsKnightStep(int from, int to)
{
    const int df = std::abs(SquareFile(to) - SquareFile(from)), dr = std::abs(SquareRank(to) - SquareRank(from));
    return df * dr == 2;
}

}  // namespace

bool ProbeWhitePromotionLine(TChessboard& p, int square)
{
    bool pawn = false;
    for (int s = SeventhRankFirst; s < 64 && !pawn; ++s)
        pawn = p.m_Squares[s] == WP;
    if (!pawn || p.m_nMoves <= 2)
        return false;
    TMove captures[MAX_ATTACKERS];
    const int n = ListWhiteCapturesOntoSquare(p, square, captures);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (MakeWhiteMove(*next, &captures[i]) == MOVE_REFUSED)
            continue;
        TMove recaptures[MAX_ATTACKERS];
        const int m = ListBlackCapturesOntoSquare(*next, square, recaptures);
        bool holds = true;
        for (int j = 0; j < m && holds; ++j) {
            TChessboard* after = CopyToNextPly(*next);
            const uint8_t result = MakeBlackMove(*after, &recaptures[j], 0);
            if (result == MOVE_REFUSED)
                continue;
            holds = result != MOVE_NO_MATE_LEFT && CanWhitePawnPromoteSafely(*after);
        }
        if (holds)
            return true;
    }
    return false;
}

bool CanBlackPieceTakeSeventhRankWhitePawn(TChessboard& p, int s)
{
    const uint8_t code = p.m_Squares[s];
    if (!IsBlackPiece(code) || IsBlackPawnCode(code))
        return false;
    for (int t = SeventhRankFirst; t < SeventhRankEnd; ++t) {
        if (p.m_Squares[t] != WP)
            continue;
        switch (PieceKind(code)) {
        case KIND_KING:
            if (KingDistance(s, t) == 1) {
                TScopedLift king(p, s);
                if (!IsSquareAttackedByWhite(p, SquareFile(t), SquareRank(t)))
                    return true;
            }
            break;
        case KIND_BISHOP:
        case KIND_ROOK:
        case KIND_QUEEN:
            if (IsOnPieceLine(code, s, t) && IsLineClearBetween(p, s, t) && IsBlackMoveSafeFromPin(p, s, t))
                return true;
            break;
        case KIND_KNIGHT:
            if (IsKnightStep(s, t) && !IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)))
                return true;
            break;
        default:
            return false;
        }
    }
    return false;
}

bool CanBlackPieceCoverPromotionSquare(TChessboard& p, int s)
{
    if (IsBlackPawnCode(p.m_Squares[s]))
        return false;
    for (int t = SeventhRankFirst; t < SeventhRankEnd; ++t) {
        const int promotion = t + 8;
        if (p.m_Squares[t] != WP || p.m_Squares[promotion])
            continue;
        const int f = SquareFile(promotion), r = SquareRank(promotion);
        TScopedLift pawn(p, t);
        if (IsSquareAttackedByBlackIgnoringKing(p, f, r))
            continue;
        if (IsNextToBlackKing(p, promotion)) {
            TScopedLift king(p, p.BlackKingSquare());
            if (!IsSquareAttackedByWhite(p, f, r))
                continue;
        }
        TMove scratch[MAX_MOVES];
        if (CanBlackPieceAttackSquareNextMove(p, s, promotion, scratch, MAX_MOVES))
            return true;
    }
    return false;
}

uint8_t FindSingleGuardOfWhitePromotionSquare(TChessboard& p)
{
    uint8_t found = NoSquare;
    for (int t = SeventhRankFirst; t < SeventhRankEnd; ++t) {
        const int promotion = t + 8;
        if (p.m_Squares[t] != WP || p.m_Squares[promotion] || !IsWhiteMoveSafeFromPin(p, t, promotion))
            continue;
        const int f = SquareFile(promotion), r = SquareRank(promotion);
        // 1. The black guards of the promotion square, the king left out.
        uint8_t guards[MAX_ATTACKERS];
        const int n = ListUnpinnedBlackAttackersExceptKing(p, f, r, guards);
        if (n == 0)
            return 0;
        if (n > 1)
            continue;
        // 2. The king holds the square, or the guard is itself guarded.
        const int g = guards[0] & ATTACKER_SQUARE_MASK;
        if ((IsNextToBlackKing(p, promotion) && !IsSquareAttackedByWhiteEx(p, f, r)) ||
            IsSquareAttackedByBlackIgnoringKing(p, SquareFile(g), SquareRank(g)))
            continue;
        // 3. Nor may the king defend the guard.
        if (KingDistance(p.BlackKingSquare(), g) > 1 || IsSquareAttackedByWhite(p, SquareFile(g), SquareRank(g)))
            found = static_cast<uint8_t>(g);
    }
    return found;
}

TSmallByteSet& CollectLooseBlackPawnsBeforeWhitePawns(TChessboard& p, TSmallByteSet& set)
{
    set.Clear();
    for (int b = 16; b < 64; ++b) {
        if (!IsBlackPawnCode(p.m_Squares[b]))
            continue;
        int white = -1;
        if (p.m_Squares[b - 8] == WP)
            white = b - 8;
        else if (b >= 24 && p.m_Squares[b - 8] == 0 && p.m_Squares[b - 16] == WP)
            white = b - 16;
        if (white < 0 || IsSquareAttackedByBlack(p, SquareFile(b), SquareRank(b)))
            continue;
        if (WouldWhitePawnBePassedWithoutBlackPawn(p, white, b))
            set.Add(static_cast<uint8_t>(b));
    }
    return set;
}

bool IsBlackPawnUnableToPromote(const TChessboard& p, int s, bool needsPawn)
{
    if ((needsPawn && !IsBlackPawnCode(p.m_Squares[s])) || SquareRank(s) == 0)
        return false;
    const int below = s - 8;
    if (!p.m_Squares[below] && !IsBlackPawnUnableToPromote(p, below, false))
        return false;
    const int file = SquareFile(s);
    for (int side = -1; side <= 1; side += 2) {
        if (file + side < 0 || file + side > 7)
            continue;
        if (IsWhitePiece(p.m_Squares[below + side]) && !IsWhitePiece(p.m_Squares[s + side]) &&
            !IsBlackPawnUnableToPromote(p, below + side, false))
            return false;
    }
    return true;
}
