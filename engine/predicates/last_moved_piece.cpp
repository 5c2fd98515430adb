#include "engine/predicates/last_moved_piece.h"

#include <cstdint>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/position_services.h"

namespace {

// The value of the cheapest attacker below square 64 (not pinned, not
// behind another), and whether there is one.
bool CheapestDirect(const TChessboard& p, const uint8_t* list, int n, int* value)
{
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (list[i] >= 64)
            continue;
        const int v = PieceValueTable[p.m_Squares[list[i]] & 0x1F];
        if (!any || v < *value)
            *value = v;
        any = true;
    }
    return any;
}

bool MatchesNet(const TChessboard& p, int king, int queen, int pawn, int kingTarget, int empty)
{
    if (p.m_Squares[king] != BK || p.m_Squares[queen] != WQ || p.m_Squares[pawn] != WP || p.m_Squares[empty] != 0 ||
        KingDistance(p.WhiteKingSquare(), kingTarget) > 2)
        return false;
    return !IsSquareAttackedByBlackIgnoringKing(p, SquareFile(queen), SquareRank(queen)) &&
           !IsSquareAttackedByBlackIgnoringKing(p, SquareFile(pawn), SquareRank(pawn));
}

}  // namespace

bool CanWhiteWinLastMovedPiece(const TChessboard& p)
{
    const int s = p.m_LastMove.m_nTo, f = SquareFile(s), r = SquareRank(s);
    if (CanWhitePawnCaptureOn(p, f, r))
        return true;
    uint8_t white[64], black[64];
    const int nWhite = ListWhiteAttackersOfSquare(p, f, r, white);
    int whiteCheapest = 0;
    if (nWhite == 0 || !CheapestDirect(p, white, nWhite, &whiteCheapest))
        return false;
    if (whiteCheapest < 9)
        return true;
    const int nBlack = ListBlackAttackersOfSquare(p, f, r, black);
    if (nBlack == 0)
        return true;
    int blackCheapest = 0;
    if (CheapestDirect(p, black, nBlack, &blackCheapest))
        return blackCheapest == 10 && nBlack < nWhite;
    return whiteCheapest == 9;
}

bool MatchesQueenPawnNetOnH7(const TChessboard& p)
{
    // h7, f7, g7, g6, g8; then a7, c7, b7, b6, b8.
    return MatchesNet(p, 55, 53, 54, 46, 62) || MatchesNet(p, 48, 50, 49, 41, 57);
}

