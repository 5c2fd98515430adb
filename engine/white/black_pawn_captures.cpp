#include "engine/white/black_pawn_captures.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/position_services.h"

namespace {

bool IsBlackPawnCode(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

// A black pawn diagonally above the square may take on it.
bool IsProtectedByBlackPawn(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r > 5 || !p.m_nBlackPawns)
        return false;
    for (int side : {-1, 1}) {
        if (f + side < 0 || f + side > 7)
            continue;
        const int s = MakeSquare(f + side, r + 1);
        if (IsBlackPawnCode(p.m_Squares[s]) && IsBlackMoveSafeFromPin(p, s, square))
            return true;
    }
    return false;
}

bool IsAttackedByWhitePawn(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return r >= 2 && ((f > 0 && p.m_Squares[square - 9] == WP) || (f < 7 && p.m_Squares[square - 7] == WP));
}

// The low pawn can neither take nor step on.
bool IsStuck(TChessboard& p, int pawn)
{
    const int f = SquareFile(pawn);
    for (int side : {-1, 1}) {
        if (f + side < 0 || f + side > 7)
            continue;
        const int target = pawn - 8 + side;
        if (IsWhitePiece(p.m_Squares[target]) && IsBlackMoveSafeFromPin(p, pawn, target))
            return false;
    }
    const int below = pawn - 8;
    if (!IsBlackMoveSafeFromPin(p, pawn, below) || p.m_Squares[below])
        return true;
    TScopedLift lifted(p, pawn);
    return IsSquareAttackedByWhite(p, SquareFile(below), SquareRank(below)) &&
           !IsSquareAttackedByBlack(p, SquareFile(below), SquareRank(below));
}

// A pinned black piece that may still be asked to help: the king, a pawn
// on the king's file with room to push, or a pawn diagonally below the
// king with a capture along that diagonal or on the edge file.
bool MayHelpThoughPinned(const TChessboard& p, int s)
{
    const uint8_t code = p.m_Squares[s];
    const int king = p.BlackKingSquare();
    if (code == BK)
        return true;
    if (!IsBlackPawnCode(code))
        return false;
    if (SquareFile(s) == SquareFile(king) && s >= 8 && !p.m_Squares[s - 8])
        return true;
    const int kf = SquareFile(king);
    for (int side : {-1, 1}) {
        if ((side < 0 && kf == 0) || (side > 0 && kf == 7) || s != king - 8 + side)
            continue;
        const int target = s - 8 + side;
        const bool capture = SquareFile(s) + side >= 0 && SquareFile(s) + side <= 7 && target >= 0 &&
                             IsWhitePiece(p.m_Squares[target]);
        if (capture || SquareFile(s) == 0 || SquareFile(s) == 7)
            return true;
    }
    return false;
}

// Some black piece other than the pawn can come to its defence in one move.
bool IsRescued(TChessboard& p, int pawn)
{
    TMove scratch[MAX_MOVES];
    for (int s = 0; s < 64; ++s) {
        if (s == pawn || !IsBlackPiece(p.m_Squares[s]))
            continue;
        if (IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)) && !MayHelpThoughPinned(p, s))
            continue;
        if (CanBlackPieceAttackSquareNextMove(p, s, pawn, scratch, MAX_MOVES))
            return true;
    }
    return false;
}

}  // namespace

int CountAttackedBlackPawns(TChessboard& p, TAttackedBlackPawns& out, const TSmallByteSet* pawns)
{
    out = TAttackedBlackPawns{};
    uint8_t squares[64];
    int count = 0;
    if (pawns) {
        for (int i = 0; i < pawns->m_nCount; ++i)
            if (pawns->m_Members[i] < 64 && IsBlackPawnCode(p.m_Squares[pawns->m_Members[i]]))
                squares[count++] = pawns->m_Members[i];
    } else {
        for (int s = 0; s < 64; ++s)
            if (IsBlackPawnCode(p.m_Squares[s]))
                squares[count++] = static_cast<uint8_t>(s);
    }
    int total = 0;
    const int wk = p.WhiteKingSquare(), bk = p.BlackKingSquare();
    for (int i = 0; i < count; ++i) {
        const int x = squares[i];
        const int f = SquareFile(x), r = SquareRank(x);
        // 1. White's attackers, the king counted when it is next to the pawn.
        uint8_t attackers[MAX_ATTACKERS + 1];
        int k = ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, attackers);
        if (KingDistance(wk, x) == 1)
            attackers[k++] = static_cast<uint8_t>(wk);
        total += k;
        if (k > 0) {
            // 2-3. Attacked; can White really take it?
            ++out.m_nAttacked;
            out.m_nAttackedLow += x < 24;
            bool capturable = IsAttackedByWhitePawn(p, x);
            if (!capturable)
                capturable = !IsProtectedByBlackPawn(p, x) && !(k == 1 && KingDistance(bk, x) == 1) &&
                             !(k == 1 && !DoesWhiteMoveCoverBlackPromotionSquares(p, attackers[0], x));
            // 4. Taken low on the board: is it stuck for good?
            if (capturable) {
                ++out.m_nCapturable;
                if (x < 24) {
                    ++out.m_nCapturableLow;
                    if (IsStuck(p, x) && !IsRescued(p, x))
                        ++out.m_nStuckLow;
                }
            }
        }
        // 5. The white king's distances.
        const int m = KingDistance(wk, x);
        const bool isProtected = IsProtectedByBlackPawn(p, x);
        if (m < out.m_nNearestFree && !isProtected && KingDistance(bk, x) != 1)
            out.m_nNearestFree = m;
        if (m < out.m_nNearestUnprotected && !isProtected)
            out.m_nNearestUnprotected = m;
    }
    return total;
}

bool DoesWhiteMoveCoverBlackPromotionSquares(TChessboard& p, int from, int to)
{
    for (int pawn = 8; pawn < 16; ++pawn) {
        if (pawn == to || !IsBlackPawnCode(p.m_Squares[pawn]))
            continue;
        const int f = SquareFile(pawn);
        int targets[3], n = 0;
        if (!p.m_Squares[pawn - 8])
            targets[n++] = pawn - 8;
        if (f > 0 && IsWhitePiece(p.m_Squares[pawn - 9]))
            targets[n++] = pawn - 9;
        if (f < 7 && IsWhitePiece(p.m_Squares[pawn - 7]))
            targets[n++] = pawn - 7;
        for (int i = 0; i < n; ++i) {
            TScopedMove move(p, from, to, 0);
            TScopedLift lifted(p, pawn);
            const int s = targets[i];
            const bool covered = IsSquareAttackedByWhite(p, SquareFile(s), SquareRank(s)) ||
                                 IsSquareAttackedByWhiteEx(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
            if (!covered)
                return false;
        }
    }
    return true;
}

void ListOtherPromotionKinds(uint8_t kind, TSmallByteSet& kinds)
{
    kinds.Clear();
    if (kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN && kind != KIND_KNIGHT)
        return;
    for (uint8_t k : {KIND_BISHOP, KIND_ROOK, KIND_QUEEN, KIND_KNIGHT})
        if (k != kind)
            kinds.Add(k);
}
