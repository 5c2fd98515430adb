#include "engine/predicates/black_promotion_threats.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "board/material_predicates.h"
#include "engine/forced_mate/square_attack_tests.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/material_gate.h"
#include "engine/predicates/square_pair.h"
#include "engine/predicates/white_attacking_moves.h"
#include "engine/predicates/white_captures_on_square.h"

namespace {

constexpr int SQUARE_PAIR_CAPACITY = 256;

bool AreOnOneLine(int a, int b)
{
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    return df == 0 || dr == 0 || df == dr;
}

bool IsBlackPawnCode(uint8_t code) { return (code & ~PIECE_MARKER) == BP; }

}  // namespace

bool MayBlackPawnMove(const TChessboard& p, int from, int to)
{
    const int king = p.BlackKingSquare();
    if (!AreOnOneLine(from, king))
        return true;
    const int ff = SquareFile(from) - SquareFile(king), fr = SquareRank(from) - SquareRank(king);
    const int tf = SquareFile(to) - SquareFile(king), tr = SquareRank(to) - SquareRank(king);
    if (ff * tr == fr * tf)
        return true;
    return !IsPinnedAgainstBlackKing(p, SquareFile(from), SquareRank(from));
}

namespace {

// White can simply stop the pawn on s: take it, or stand before it.
bool CanWhiteMeetPawn(TChessboard& p, int s)
{
    const int checker = p.m_nWhiteKingChecker;
    if (CanKingTakeOnSquare(p, s, true))
        return true;
    uint8_t attacker;
    if ((checker < 0 || checker == s) && FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(s), SquareRank(s), &attacker))
        return true;
    const int file = SquareFile(s);
    if (CanWhiteCoverFirstRankSquareWithPieceLifted(p, file, s))
        return true;
    // A safe White move onto a line of the promotion square, the pawn gone;
    // where Black guards that square, king moves do not count.
    TScopedLift pawn(p, s);
    const TAttackMoveSource source = IsSquareAttackedByBlack(p, file, 0) ? TAttackMoveSource::WithoutKingMoves
                                                                         : TAttackMoveSource::AllMoves;
    return TestWhiteMovesAttackingSquare(p, file, source);
}

bool IsBlackKingNextTo(const TChessboard& p, int square) { return KingDistance(p.BlackKingSquare(), square) == 1; }

// The ordering byte of a move, read unsigned.
uint8_t Mark(const TMove& move) { return static_cast<uint8_t>(move.m_nScore); }

}  // namespace

bool HasBlackPromotionThreat(TChessboard& p)
{
    if (p.m_nBlackPawns == 0)
        return false;
    for (int s = 8; s < 16; ++s) {
        if (p.m_Squares[s] != BP || p.m_Squares[s - 8] != 0)
            continue;
        if (!p.IsWhiteToMove()) {
            if (MayBlackPawnMove(p, s, s - 8))
                return true;
            continue;
        }
        if (!CanWhiteMeetPawn(p, s))
            return true;
    }
    return false;
}

bool IsBlackPromotionSafeFromWhiteKing(TChessboard& p, int s)
{
    // 1. Only with White in check and a pawn low enough.
    if (p.m_nWhiteKingChecker < 0 || s < 0 || s > 15)
        return false;
    // 2. The promotion square, or a white piece beside it to take.
    const int file = SquareFile(s);
    int promotion = file;
    if (IsWhitePiece(p.m_Squares[promotion])) {
        if (file > 0 && IsWhitePiece(p.m_Squares[file - 1]))
            promotion = file - 1;
        else if (file < 7 && IsWhitePiece(p.m_Squares[file + 1]))
            promotion = file + 1;
        else
            return false;
    }
    // 3. The white king on a line with it.
    const int king = p.WhiteKingSquare();
    if (AreOnOneLine(promotion, king))
        return false;
    // 4. The white king takes the undefended pawn.
    if (KingDistance(king, s) == 1 && !IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s)))
        return false;
    // 5. The last move must bear on the promotion square; close by, Black
    //    must also guard it without the pawn.
    const int last = p.m_LastMove.m_nTo;
    if (last > 63 || !AreOnOneLine(last, promotion))
        return false;
    if (KingDistance(last, promotion) <= 1) {
        const uint8_t pawn = p.m_Squares[s];
        p.m_Squares[s] = 0;
        const bool guarded = IsSquareAttackedByBlack(p, SquareFile(promotion), 0);
        p.m_Squares[s] = pawn;
        if (!guarded)
            return false;
    }
    // 6. The king too far to come near.
    if (KingDistance(king, promotion) > 2)
        return true;
    // 7. Every square next to both the king and the promotion square held
    //    by Black.
    int common[8];
    const int n = ListCommonNeighbourSquares(king, promotion, common);
    for (int i = 0; i < n; ++i)
        if (!IsSquareAttackedByBlack(p, SquareFile(common[i]), SquareRank(common[i])))
            return false;
    return true;
}

uint8_t TestBlackPawnPromotionOnFile(TChessboard& p, int file, int flag)
{
    const int promotion = file, pawnSquare = file + 8;
    // 1. A white piece on the promotion square that Black wins.
    if (IsWhitePiece(p.m_Squares[promotion]) && PassesSquarePairMaterialGate(p)) {
        const bool takes = (IsBlackKingNextTo(p, promotion) && !IsSquareAttackedByWhiteEx(p, file, 0)) ||
                           IsSquareAttackedByBlackIgnoringKing(p, file, 0);
        const bool covered = IsBlackKingNextTo(p, pawnSquare) || IsSquareAttackedByBlackIgnoringKing(p, file, 1) ||
                             !IsSquareAttackedByWhiteEx(p, file, 1);
        if (takes && covered) {
            TMove moves[WHITE_ATTACKING_MOVES_CAPACITY];
            const int n = GenerateWhiteMovesAttackingSquare(p, file, 0, moves);
            bool onlyFromSquare = true;
            for (int i = 0; i < n; ++i)
                onlyFromSquare &= moves[i].m_nFrom == promotion;
            if (onlyFromSquare)
                return 255;
        }
    }
    // 2. Nothing more to judge.
    if (flag != 1 || !IsBlackPawnCode(p.m_Squares[pawnSquare]))
        return 1;
    // 3. The pawn's ways to promote.
    int targets[3];
    int options = 0;
    if (p.m_Squares[promotion] == 0 && p.m_Squares[pawnSquare] == BP && MayBlackPawnMove(p, pawnSquare, promotion))
        targets[options++] = promotion;
    for (int side : {-1, 1}) {
        const int t = promotion + side;
        if (file + side >= 0 && file + side <= 7 && IsWhitePiece(p.m_Squares[t]) && p.m_Squares[t] != WK &&
            MayBlackPawnMove(p, pawnSquare, t))
            targets[options++] = t;
    }
    if (options == 0)
        return 1;
    // 4. White's answers for each way.
    static thread_local TMove lists[3][SQUARE_PAIR_CAPACITY];
    int counts[3];
    for (int i = 0; i < options; ++i) {
        counts[i] = CollectWhiteMovesForSquarePair(p, file, 1, SquareFile(targets[i]), 0, lists[i]);
        if (counts[i] == 0)
            return 0;
    }
    // 5. One way: its list decides.
    if (options == 1) {
        if (Mark(lists[0][0]) == 0)
            return 1;
        return Mark(lists[0][counts[0] - 1]) == 2 ? 2 : 255;
    }
    // 6. Several: the answers common to all, by their marks.
    TMove common[SQUARE_PAIR_CAPACITY];
    int n = 0;
    for (int i = 0; i < counts[0]; ++i) {
        bool everywhere = true;
        for (int k = 1; k < options && everywhere; ++k)
            everywhere = std::any_of(lists[k], lists[k] + counts[k],
                                     [&](const TMove& m) { return SameMove(m, lists[0][i]); });
        if (everywhere)
            common[n++] = lists[0][i];
    }
    if (n == 0)
        return 0;
    std::sort(common, common + n, [](const TMove& a, const TMove& b) { return Mark(a) < Mark(b); });
    if (Mark(common[0]) == 0)
        return 1;
    return Mark(common[n - 1]) == 2 ? 2 : 255;
}

bool HasPawnOrWhiteKingInFileBand(const TChessboard& p, int file, int ranks)
{
    for (int f = std::max(file - 1, 0); f <= std::min(file + 1, 7); ++f)
        for (int r = 0; r < ranks && r < 8; ++r) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (code == WK || code == WP || IsBlackPawnCode(code))
                return true;
        }
    return false;
}

uint8_t CountPromotionSquaresNearBlackKing(const TChessboard& p, const TSmallByteSet& squares)
{
    uint8_t count = 0;
    for (int i = 0; i < squares.m_nCount; ++i) {
        const int s = squares.m_Members[i];
        if (s >= 8 && s <= 16 && KingDistance(s - 8, p.BlackKingSquare()) <= 2)
            ++count;
    }
    return count;
}
