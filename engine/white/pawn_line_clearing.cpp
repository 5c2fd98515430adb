#include "engine/white/pawn_line_clearing.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/forced_mate/pawn_paths.h"
#include "engine/white/pending_services.h"

namespace {

// A white pawn standing on the line can step or take off it.
bool CanPawnLeaveLine(const TChessboard& p, int pawn, int df, int dr)
{
    const int f = SquareFile(pawn), r = SquareRank(pawn);
    if (r >= 7)
        return false;
    const int ahead = pawn + 8;
    auto canTake = [&](int fileStep) {
        const int tf = f + fileStep;
        return tf >= 0 && tf < 8 && IsBlackPiece(p.m_Squares[MakeSquare(tf, r + 1)])
               && IsWhiteMoveSafeFromPin(p, pawn, MakeSquare(tf, r + 1));
    };
    if (df == 0)   // along a file only a capture leaves it
        return canTake(-1) || canTake(1);
    if (dr == 0)   // along a rank every push or capture does
        return (p.m_Squares[ahead] == 0 && IsWhiteMoveSafeFromPin(p, pawn, ahead)) || canTake(-1) || canTake(1);
    // Along a diagonal: the push, or the capture that turns off it.
    if (p.m_Squares[ahead] == 0)
        return IsWhiteMoveSafeFromPin(p, pawn, ahead);
    return canTake(dr > 0 ? -df : df);
}

// The pin test is not needed for a pawn on its king's file with the square
// ahead empty, or touching its king diagonally from above with the capture
// away from the king open.
bool IsPawnFreeOfPinTest(const TChessboard& p, int pawn)
{
    const int f = SquareFile(pawn), r = SquareRank(pawn);
    if (f == p.m_nWhiteKingFile && r > p.m_nWhiteKingRank && r < 7 && p.m_Squares[pawn + 8] == 0)
        return true;
    if (r == p.m_nWhiteKingRank + 1 && std::abs(f - p.m_nWhiteKingFile) == 1) {
        const int away = f + (f - p.m_nWhiteKingFile);
        if (away < 0 || away > 7)
            return true;
        return r < 7 && IsBlackPiece(p.m_Squares[MakeSquare(away, r + 1)]);
    }
    return false;
}

}  // namespace

bool CanLineBeCleared(const TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    const int df = (toFile > fromFile) - (toFile < fromFile);
    const int dr = (toRank > fromRank) - (toRank < fromRank);
    bool obstacle = false;
    for (int f = fromFile + df, r = fromRank + dr; f != toFile || r != toRank; f += df, r += dr) {
        const int s = MakeSquare(f, r);
        const uint8_t code = p.m_Squares[s];
        if (code == 0)
            continue;
        if (obstacle)
            return false;
        obstacle = true;
        if (IsBlackPiece(code)) {
            // 1. A black piece must be takeable: not covered, and next to its
            // king only when White attacks it.
            uint8_t attackers[MAX_ATTACKERS];
            if (IsSquareAttackedByBlackIgnoringKing(p, f, r))
                return false;
            if (KingDistance(s, p.BlackKingSquare()) == 1 && ListWhiteAttackersOfSquare(p, f, r, attackers) == 0)
                return false;
        } else if (code == WK) {
            // 2. The white king steps aside.
        } else if (code != WP) {
            // 3. A white piece leaves unless a pin holds it.
            if (IsWhitePiecePinned(p, f, r))
                return false;
        } else {
            // 4. A white pawn needs a move off the line.
            if (!IsPawnFreeOfPinTest(p, s) && IsWhitePiecePinned(p, f, r))
                return false;
            if (!CanPawnLeaveLine(p, s, df, dr))
                return false;
        }
    }
    return true;
}

bool CanWhitePieceStopBlackPawn(TChessboard& p, int pawn)
{
    if (p.WhitePieceCount() == 0)
        return false;
    const int e = SquareFile(pawn), n = SquareRank(pawn);
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code))
            continue;
        const int kind = PieceKind(code);
        // The pawn needs j moves to the square j ranks ahead; the piece has
        // j + 1 moves to be there first.
        for (int j = 0; j <= n; ++j) {
            const int rank = n - j;
            const int path = MakeSquare(e, rank);
            switch (kind) {
            case KIND_BISHOP:
                if (CanBishopReachSquareInMoves(p, s, e, rank, j + 1))
                    return true;
                break;
            case KIND_ROOK:
                if (CanRookReachSquareInMoves(p, s, e, rank, j + 1))
                    return true;
                break;
            case KIND_QUEEN: {
                if (IsSquareAttackedByBlack(p, e, rank))
                    break;
                if (s == path || j >= 1)
                    return true;
                const int fd = std::abs(SquareFile(s) - e), rd = std::abs(SquareRank(s) - rank);
                if ((fd == 0 || rd == 0 || fd == rd) && CanLineBeCleared(p, SquareFile(s), SquareRank(s), e, rank))
                    return true;
                break;
            }
            case KIND_KNIGHT: {
                const int fd = std::abs(SquareFile(s) - e), rd = std::abs(SquareRank(s) - rank);
                if (s == path || fd * rd == 2)
                    return true;
                if (j == 0)
                    break;
                const TKnightJumps& jumps = KnightJumpTable[s];
                for (int i = 0; i < jumps.m_nCount; ++i) {
                    const int t = s + jumps.m_Offsets[i];
                    const int tfd = std::abs(SquareFile(t) - e), trd = std::abs(SquareRank(t) - rank);
                    if (!IsWhitePiece(p.m_Squares[t]) && tfd * trd == 2
                        && !IsSquareAttackedByBlack(p, SquareFile(t), SquareRank(t)))
                        return true;
                }
                break;
            }
            default:
                j = n;   // kings and pawns are not tried
                break;
            }
        }
    }
    return false;
}

bool HasKnightMoveTowardsSquare(TChessboard& p, int knight, int file, int rank)
{
    // The knight on the target square itself has no way forward.
    if (knight == MakeSquare(file, rank))
        return false;
    return CanBlackKnightCatchPawn(p, knight, file, rank, -1);
}
