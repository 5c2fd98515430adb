// Least form of the black king's way between two squares: a breadth-first
// walk of king steps. The target may hold a black man (the pawn the king
// heads for); the stop request of the problem is not polled.
#include "engine/white/pending_services.h"

#include <cstring>

#include "board/attacks.h"
#include "engine/predicates/board_edits.h"

uint8_t RunBoardScan(TChessboard& position, int from, int to, uint8_t* way)
{
    if (from == to) {
        if (way)
            way[0] = static_cast<uint8_t>(from);
        return 0;
    }
    TScopedLift king(position, position.BlackKingSquare());
    uint8_t previous[64];
    std::memset(previous, 255, sizeof previous);
    uint8_t queue[64];
    int head = 0, tail = 0;
    queue[tail++] = static_cast<uint8_t>(from);
    previous[from] = static_cast<uint8_t>(from);
    while (head < tail) {
        const int s = queue[head++];
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                    continue;
                const int t = MakeSquare(f, r);
                if (previous[t] != 255)
                    continue;
                if (t != to && (IsBlackPiece(position.m_Squares[t]) || IsSquareAttackedByWhite(position, f, r)))
                    continue;
                previous[t] = static_cast<uint8_t>(s);
                if (t == to) {
                    int steps = 0;
                    for (int x = to; x != from; x = previous[x])
                        ++steps;
                    if (way) {
                        int i = steps;
                        for (int x = to; i >= 0; x = previous[x])
                            way[i--] = static_cast<uint8_t>(x);
                    }
                    return static_cast<uint8_t>(steps);
                }
                queue[tail++] = static_cast<uint8_t>(t);
            }
    }
    return 255;
}
