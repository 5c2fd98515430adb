#include "engine/forced_mate/pawn_paths.h"

#include <cstdlib>

#include "board/attacks.h"

namespace {

// The rank of the knight's square catches the pawn, by its file distance to
// the target and the target's rank.
bool Catches(int fileDistance, int targetRank, int rank)
{
    switch (fileDistance) {
    case 0: return rank >= targetRank;
    case 1:
        switch (targetRank) {
        case 4: return rank == 3 || rank == 4 || rank == 7;
        case 5: return rank == 4 || rank == 5;
        case 6: return rank == 5;
        default: return rank >= targetRank - 1 && rank != targetRank + 1;
        }
    case 2: return targetRank == 6 ? rank == 6 : rank >= targetRank;
    default: return false;
    }
}

}  // namespace

bool IsSquareReachableStepwise(const TChessboard& p, int file, int rank, int target)
{
    const int tf = SquareFile(target), tr = SquareRank(target);
    if (target == MakeSquare(file, rank))
        return true;
    if (tr <= rank)
        return false;
    if (tr == rank + 1 && std::abs(tf - file) == 1)
        return true;
    const uint8_t straight = p.m_Squares[target - 8];
    if ((straight == 0 || (straight & 0xDF) == BP) && IsSquareReachableStepwise(p, file, rank, target - 8))
        return true;
    if (tf != 0 && IsWhitePiece(p.m_Squares[target - 9]) && IsSquareReachableStepwise(p, file, rank, target - 9))
        return true;
    if (tf == 7)
        return false;
    return IsWhitePiece(p.m_Squares[target - 7]) && IsSquareReachableStepwise(p, file, rank, target - 7);
}

bool CanBlackKnightCatchPawn(TChessboard& p, int knight, int targetFile, int targetRank, int previous)
{
    const int target = MakeSquare(targetFile, targetRank);
    const int distance = KingDistance(knight, target);
    const TKnightJumps& jumps = KnightJumpTable[knight];
    for (int i = 0; i < jumps.m_nCount; ++i) {
        const int s = knight + jumps.m_Offsets[i];
        if (IsBlackPiece(p.m_Squares[s]) || s == previous || KingDistance(s, target) > distance)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (IsSquareAttackedByWhiteEx(p, f, r)) {
            const uint8_t saved = p.m_Squares[knight];
            p.m_Squares[knight] = 0;
            const bool defended = IsSquareAttackedByBlack(p, f, r);
            p.m_Squares[knight] = saved;
            if (!defended)
                continue;
        }
        if (Catches(std::abs(f - targetFile), targetRank, r))
            return true;
        if (targetRank != 7 && CanBlackKnightCatchPawn(p, s, targetFile, targetRank + 1, knight))
            return true;
    }
    return false;
}
