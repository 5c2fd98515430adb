#include "engine/forced_mate/bishop_distances.h"

#include "board/attacks.h"
#include "engine/forced_mate/board_rules.h"

namespace {

// White cannot simply take a black piece standing on the square.
bool IsSafeStop(TChessboard& p, int s, int piece)
{
    if (CanWhiteTakeOn(p, s))
        return false;
    if (KingDistance(p.WhiteKingSquare(), s) > 1)
        return true;
    const uint8_t saved = p.m_Squares[piece];
    p.m_Squares[piece] = 0;
    const bool guarded = IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s));
    p.m_Squares[piece] = saved;
    return guarded;
}

}  // namespace

int ComputeSafeBlackBishopDistances(TChessboard& p, int8_t* distances, TSquareSet& frontier, int piece)
{
    while (frontier.m_nCount) {
        TSquareSet next;
        next.Clear();
        for (int i = 0; i < frontier.m_nCount; ++i) {
            const int d = frontier.m_Members[i];
            for (int df = -1; df <= 1; df += 2)
                for (int dr = -1; dr <= 1; dr += 2)
                    for (int f = SquareFile(d) + df, r = SquareRank(d) + dr; IsOnBoard(f, r); f += df, r += dr) {
                        const int s = MakeSquare(f, r);
                        const uint8_t code = p.m_Squares[s];
                        if (IsBlackPiece(code) && s != piece)
                            break;
                        if (distances[s] < 0) {
                            distances[s] = static_cast<int8_t>(distances[d] + 1);
                            if (s == piece || IsSafeStop(p, s, piece))
                                next.Add(static_cast<uint8_t>(s));
                        }
                        if (code && code != WK)
                            break;
                    }
        }
        frontier = next;
    }
    return 0;
}
