// Least form of the diagonal walk, as the piece-bearing tests ask it.
#include "engine/white/pending_services.h"

#include "board/attacks.h"

void WalkPiecePath(TChessboard& p, uint8_t* distances, const uint8_t* starts, int count, int target)
{
    for (int s = 0; s < 64; ++s)
        distances[s] = 255;
    uint8_t queue[64];
    int head = 0, tail = 0;
    for (int i = 0; i < count; ++i)
        if (distances[starts[i]] == 255) {
            distances[starts[i]] = 0;
            queue[tail++] = starts[i];
        }
    while (head < tail) {
        const int s = queue[head++];
        if (distances[s] != 0 && IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s)))
            continue;
        for (int df = -1; df <= 1; df += 2)
            for (int dr = -1; dr <= 1; dr += 2)
                for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; IsOnBoard(f, r); f += df, r += dr) {
                    const int t = MakeSquare(f, r);
                    const uint8_t code = p.m_Squares[t];
                    if ((IsBlackPiece(code) && t != target) || (IsWhitePiece(code) && code != WK && t != target))
                        break;
                    if (distances[t] == 255) {
                        distances[t] = static_cast<uint8_t>(distances[s] + 1);
                        queue[tail++] = static_cast<uint8_t>(t);
                    }
                    if (code != 0)
                        break;
                }
    }
}
