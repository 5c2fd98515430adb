// Least forms of the rook-line test between two squares and of the
// diagonal walk, as the piece-bearing tests ask them.
#include "engine/white/pending_services.h"

#include "board/attacks.h"

namespace {

int Sign(int x) { return (x > 0) - (x < 0); }

}  // namespace

bool IsLineOfRookPiecesBetween(const TChessboard& p, int fileA, int rankA, int fileB, int rankB)
{
    const int df = Sign(fileB - fileA), dr = Sign(rankB - rankA);
    if ((df != 0 && dr != 0) || (df == 0 && dr == 0))
        return false;
    const uint8_t own = p.m_Squares[MakeSquare(fileA, rankA)] & 0xC0;
    int others = 0;
    for (int f = fileA + df, r = rankA + dr; f != fileB || r != rankB; f += df, r += dr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (code == 0)
            continue;
        if ((code & 0x08) == 0 || PieceKind(code) == KIND_KNIGHT)
            return false;   // not a rook or queen
        if ((code & 0xC0) != own && ++others > 1)
            return false;
    }
    return true;
}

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
