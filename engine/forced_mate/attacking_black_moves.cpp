#include "engine/forced_mate/attacking_black_moves.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/small_sets.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/black_attack_moves.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_data.h"

namespace {

// A pawn the pin test would wrongly hold: on the king's file with room to
// push (the push stays on the pin line), or diagonally below the king with
// nothing behind it on the line, or with a white man there it may take.
bool PawnKeepsAMoveOnItsPinLine(const TChessboard& p, int s)
{
    if (PieceKind(p.m_Squares[s]) != KIND_PAWN)
        return false;
    const int king = p.BlackKingSquare();
    if (SquareFile(s) == SquareFile(king))
        return s >= 8 && p.m_Squares[s - 8] == 0;
    const int step = king - s;
    const bool downLeft = step == 9 && SquareFile(s) == SquareFile(king) - 1;
    const bool downRight = step == 7 && SquareFile(s) == SquareFile(king) + 1;
    if (!downLeft && !downRight)
        return false;
    const int beyondFile = SquareFile(s) + (downLeft ? -1 : 1), beyondRank = SquareRank(s) - 1;
    if (!IsOnBoard(beyondFile, beyondRank))
        return true;
    return IsWhitePiece(p.m_Squares[MakeSquare(beyondFile, beyondRank)]);
}

// Gathers the attacking moves of every black piece but those on the target
// and on `excluded` (-1 for none).
int CollectAttackingMoves(TChessboard& p, int target, TMove* out, int excluded)
{
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || s == target || s == excluded)
            continue;
        // 1. Pieces that cannot leave their pin line are left out.
        if (code != BK && !PawnKeepsAMoveOnItsPinLine(p, s) &&
            IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)))
            continue;
        // 2. A piece already bearing on the target adds nothing new.
        if (DoesPieceAttackSquare(p, target, s))
            continue;
        // 3. Its moves after which it (or a line it opens) attacks the target.
        TMove moves[MAX_MOVES];
        const int n = GenerateBlackPieceMovesAttackingSquare(p, s, target, moves);
        for (int i = 0; i < n && count < MAX_MOVES; ++i)
            out[count++] = moves[i];
    }
    return count;
}

// White can take at once on the destination of the black move: an
// unpinned white man other than the king attacks it, or it lies next to
// the white king and Black does not defend it; the mover lifted.
bool WhiteTakesOnDestination(TChessboard& p, const TMove& move)
{
    const int d = move.m_nTo, f = SquareFile(d), r = SquareRank(d);
    TScopedLift lifted(p, move.m_nFrom);
    uint8_t attacker = 0;
    if (FindUnpinnedWhiteAttackerExceptKing(p, f, r, &attacker))
        return true;
    return KingDistance(d, p.WhiteKingSquare()) == 1 && !IsSquareAttackedByBlack(p, f, r);
}

}  // namespace

int ListBlackMovesAttackingSquare(TChessboard& p, int file, int rank, TMove* out)
{
    return CollectAttackingMoves(p, MakeSquare(file, rank), out, -1);
}

int ListSafeBlackMovesAttackingSquare(TChessboard& p, int file, int rank, TMove* out, int excluded)
{
    const int n = CollectAttackingMoves(p, MakeSquare(file, rank), out, excluded);
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (!WhiteTakesOnDestination(p, out[i]))
            out[kept++] = out[i];
    return kept;
}

uint8_t FindWhiteKingWalkStep(TChessboard& p, bool barSquaresBlackCanReach)
{
    // 1. The squares the king may use.
    uint8_t mask[64];
    const bool searchData = p.m_pSearchData && p.m_pSearchData->m_bSearchData;
    const TSquareSet* avoided = searchData ? &SearchDataOf(p)->m_KingRouteExcluded : nullptr;
    const int bk = p.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        bool allowed;
        if (IsWhitePiece(code) && code != WK)
            allowed = false;
        else if (s == bk)
            allowed = true;
        else if (avoided && avoided->Contains(static_cast<uint8_t>(s)))
            allowed = false;
        else if (IsSquareAttackedByBlackIgnoringKing(p, SquareFile(s), SquareRank(s)) &&
                 !IsPromotionSquareGuardedOnlyByBlack(p, s))
            allowed = false;
        else if (barSquaresBlackCanReach) {
            TMove moves[MAX_MOVES];
            int n = ListBlackMovesAttackingSquare(p, SquareFile(s), SquareRank(s), moves);
            n = DropPieceMovesNextToSquare(moves, n, bk, s);
            allowed = n == 0;
        } else
            allowed = true;
        mask[s] = allowed ? 1 : 0;
    }
    // 2. The walk; its first entry is the king's own square.
    uint8_t path[64];
    const uint8_t length = FindKingWalk(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, p.m_nBlackKingFile,
                                        p.m_nBlackKingRank, mask, path, 0, nullptr, NoSquare);
    if (length == NoSquare || length < 2)
        return NoSquare;
    return path[1];
}

uint8_t FindSafeWhiteKingWalkStep(TChessboard& p)
{
    return FindWhiteKingWalkStep(p, true);
}
