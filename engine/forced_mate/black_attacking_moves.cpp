#include "engine/forced_mate/black_attacking_moves.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"

namespace {

// A pawn kept despite a pin: on the king's file with the square below free
// (its push stays on the file), or diagonally below the king where the line
// beyond leaves the board or holds a white man it can take.
bool IsPinExempt(const TChessboard& p, int s)
{
    const int king = p.BlackKingSquare();
    if (SquareFile(s) == p.m_nBlackKingFile && s >= 8 && p.m_Squares[s - 8] == 0)
        return true;
    for (int offset : {9, 7}) {
        if (s != king - offset)
            continue;
        const int beyondFile = SquareFile(s) + (offset == 9 ? -1 : 1), beyondRank = SquareRank(s) - 1;
        if (!IsOnBoard(beyondFile, beyondRank) || (offset == 9 ? p.m_nBlackKingFile == 1 : p.m_nBlackKingFile == 6))
            return true;
        return IsWhitePiece(p.m_Squares[MakeSquare(beyondFile, beyondRank)]);
    }
    return false;
}

int ListAttackingMoves(TChessboard& p, int target, TMove* out, int excluded)
{
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || s == target || s == excluded)
            continue;
        if (code != BK && IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)) &&
            !((code & 0xDF) == BP && IsPinExempt(p, s)))
            continue;
        if (DoesPieceAttackSquare(p, target, s))
            continue;
        count += GenerateBlackPieceMovesAttackingSquare(p, s, target, out + count);
    }
    return count;
}

}  // namespace

int GenerateBlackPieceMovesAttackingSquare(TChessboard& p, int square, int target, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = GetBlackPieceMoves(p, square, moves, MAX_MOVES);
    const uint8_t piece = p.m_Squares[square];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int to = moves[i].m_nTo;
        if (to == target)
            continue;
        const uint8_t taken = p.m_Squares[to];
        const uint8_t arriving = moves[i].PromotionKind() ? static_cast<uint8_t>(BLACK | moves[i].PromotionKind()) : piece;
        p.m_Squares[square] = 0;
        p.m_Squares[to] = arriving;
        const bool attacks = DoesPieceAttackSquare(p, target, to);
        p.m_Squares[to] = taken;
        p.m_Squares[square] = piece;
        if (attacks)
            out[count++] = moves[i];
    }
    return count;
}

int ListBlackMovesAttackingSquare(TChessboard& p, int targetFile, int targetRank, TMove* out)
{
    return ListAttackingMoves(p, MakeSquare(targetFile, targetRank), out, -1);
}

int ListSafeBlackMovesAttackingSquare(TChessboard& p, int targetFile, int targetRank, TMove* out, int excluded)
{
    const int n = ListAttackingMoves(p, MakeSquare(targetFile, targetRank), out, excluded);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const int from = out[i].m_nFrom, to = out[i].m_nTo;
        const uint8_t piece = p.m_Squares[from];
        p.m_Squares[from] = 0;
        uint8_t attacker;
        bool taken = FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(to), SquareRank(to), &attacker);
        if (!taken && KingDistance(p.WhiteKingSquare(), to) == 1)
            taken = !IsSquareAttackedByBlack(p, SquareFile(to), SquareRank(to));
        p.m_Squares[from] = piece;
        if (!taken)
            out[kept++] = out[i];
    }
    return kept;
}
