#include "engine/predicates/one_colour_play.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/runtime/search_data.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

int TrackedKnights(const TChessboard& p) { return p.m_nWhiteKnights < 2 ? p.m_nWhiteKnights : 2; }

// A black pawn's move from `from` to `to` does not expose its king.
bool PawnMoveKeepsPin(const TChessboard& p, int from, int to)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = SquareFile(from) - kf, dr = SquareRank(from) - kr;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return true;
    if (!IsPinnedAgainstBlackKing(p, SquareFile(from), SquareRank(from)))
        return true;
    const int tf = SquareFile(to) - kf, tr = SquareRank(to) - kr;
    // The move stays on the pin line: same direction from the king.
    return Sign(tf) == Sign(df) && Sign(tr) == Sign(dr) && (tf * dr == tr * df);
}

// The square is attacked by exactly one white piece, the one on `piece`.
bool AttackedOnlyBy(const TChessboard& p, int f, int r, int piece)
{
    uint8_t list[64];
    const int n = ListWhiteAttackersOfSquare(p, f, r, list);
    return n == 1 && (list[0] & 63) == piece;
}

}  // namespace

int GetKnightApproachSquares(int knight, int king, int files[2], int ranks[2])
{
    const int fK = SquareFile(king), rK = SquareRank(king);
    const int dF = SquareFile(knight) - fK, dR = SquareRank(knight) - rK;
    const int sF = Sign(dF), sR = Sign(dR), aF = std::abs(dF), aR = std::abs(dR), s = aF + aR;
    if (aF > 3 || aR > 3 || s > 5)
        return 0;
    int n = 2;
    auto set = [&](int f0, int r0, int f1, int r1) {
        files[0] = f0, ranks[0] = r0, files[1] = f1, ranks[1] = r1;
    };
    switch (s) {
    case 1:
        if (dF == 0)
            set(fK - 1, rK - sR, fK + 1, rK - sR);
        else
            set(fK - sF, rK - 1, fK - sF, rK + 1);
        break;
    case 2:
        if (dF == 0)
            set(fK - 1, rK, fK + 1, rK);
        else if (dR == 0)
            set(fK, rK - 1, fK, rK + 1);
        else
            set(fK, rK - dR + 1, fK - dF + 1, rK);
        break;
    case 3:
        if (dF == 0)
            set(fK - 1, rK + sR, fK + 1, rK + sR);
        else
            set(fK + sF, rK - 1, fK + sF, rK + 1);
        break;
    case 4:
        if (aF == 2) {
            set(fK, rK + sR, fK + sF, rK);
        } else {
            n = 1;
            if (aF == 1)
                set(fK, rK + sR, 0, 0);
            else
                set(fK + sF, rK, 0, 0);
        }
        break;
    default:  // 5
        n = 1;
        set(fK + sF, rK + sR, 0, 0);
        break;
    }
    // Off-board squares drop out; a remaining second square moves up.
    if (n == 2 && !IsOnBoard(files[1], ranks[1]))
        n = 1;
    if (!IsOnBoard(files[0], ranks[0])) {
        --n;
        if (n == 1)
            files[0] = files[1], ranks[0] = ranks[1];
    }
    return n;
}

bool AreWhiteKnightApproachSquaresOpen(const TChessboard& p)
{
    if (!p.m_bTrackWhitePieces)
        return false;
    for (int k = 0; k < TrackedKnights(p); ++k) {
        int files[2], ranks[2];
        const int knight = p.m_WhiteKnightSquares[k];
        const int n = GetKnightApproachSquares(knight, p.BlackKingSquare(), files, ranks);
        bool open = false;
        for (int i = 0; i < n && !open; ++i) {
            const uint8_t code = p.m_Squares[MakeSquare(files[i], ranks[i])];
            uint8_t list[64];
            const bool held = IsBlackPiece(code) && (code & 0xDF) != BB;
            open = !held && ListWhiteAttackersOfSquare(p, files[i], ranks[i], list) <= 1;
        }
        if (!open)
            return false;
    }
    return true;
}

bool AreBlackPawnsOffColour(const TChessboard& p, int c)
{
    if (p.m_nBlackPawns == 0 && p.m_nWhitePawns == 0)
        return true;
    for (int s = 0; s < 64; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        if (SquareColour(s) == c)
            return false;
        const int f = SquareFile(s), r = SquareRank(s), ahead = s - 8;
        if (r == 0)
            continue;
        const uint8_t front = p.m_Squares[ahead];
        if (IsBlackPiece(front))
            continue;
        if (IsWhitePiece(front)) {
            if (IsSquareAttackedByBlack(p, f, r - 1))
                return false;
            continue;
        }
        for (int df : {-1, 1}) {
            if (!IsOnBoard(f + df, r - 1))
                continue;
            const int t = MakeSquare(f + df, r - 1);
            if (IsWhitePiece(p.m_Squares[t]) && p.m_Squares[t] != WK && PawnMoveKeepsPin(p, s, t))
                return false;
        }
        if (!PawnMoveKeepsPin(p, s, ahead))
            continue;
        if (!IsSquareAttackedByWhiteEx(p, f, r - 1) || IsSquareAttackedByBlack(p, f, r - 1))
            return false;
    }
    for (int s = 8; s < 56; ++s) {
        if ((p.m_Squares[s] & 0xDF) != WP)
            continue;
        if (SquareColour(s) != c)
            return false;
        const int r = SquareRank(s);
        if ((p.m_Squares[s + 8] & 0xDF) != BP && (r == 1 || r >= 5))
            return false;
    }
    return true;
}

bool IsBlackBishopSeparated(const TChessboard& p, int b)
{
    if (KingDistance(b, p.BlackKingSquare()) > 1)
        return true;
    const int N = p.m_nMoves, R = p.m_nRootMoves;
    if (N + 3 <= R) {
        const TChessboard* stack = p.m_pSearchData ? p.m_pSearchData->m_pPlyStack : nullptr;
        if (stack && N + 3 < PLY_STACK_SIZE && stack[N + 2].m_LastMove.m_nTo == b && stack[N + 3].m_Squares[b] == 0)
            return true;
        const TChessboard* above = p.m_pParent ? p.m_pParent->m_pParent : nullptr;
        return above && above->m_pParent && above->m_Squares[above->m_LastMove.m_nTo] == BK &&
               above->m_pParent->m_nBlackKingChecker < 0;
    }
    if (!IsSquareAttackedByWhiteEx(p, SquareFile(b), SquareRank(b)))
        return false;
    return SquareColour(b) != SquareColour(p.BlackKingSquare());
}

bool AreWhiteKnightsCloseToBlackKing(const TChessboard& p)
{
    const int fK = p.m_nBlackKingFile, rK = p.m_nBlackKingRank;
    for (int k = 0; k < TrackedKnights(p); ++k) {
        const int knight = p.m_WhiteKnightSquares[k];
        const int fN = SquareFile(knight), rN = SquareRank(knight);
        const int tF = Sign(fK - fN), tR = Sign(rK - rN);
        const int aF = std::abs(fK - fN), aR = std::abs(rK - rN);
        const int distance = aF > aR ? aF : aR;
        if (distance > 3 || (aF == 3 && aR == 3))
            return false;
        int xs[2][2];
        int n = 2;
        if (fN == fK) {
            xs[0][0] = fN - 1, xs[0][1] = rN + 2 * tR, xs[1][0] = fN + 1, xs[1][1] = rN + 2 * tR;
        } else if (rN == rK) {
            xs[0][0] = fN + 2 * tF, xs[0][1] = rN - 1, xs[1][0] = fN + 2 * tF, xs[1][1] = rN + 1;
        } else if (distance == 3) {
            n = 1;
            if (aF == 3)
                xs[0][0] = fN + 2 * tF, xs[0][1] = rN + tR;
            else
                xs[0][0] = fN + tF, xs[0][1] = rN + 2 * tR;
        } else {
            xs[0][0] = fN + tF, xs[0][1] = rN + 2 * tR, xs[1][0] = fN + 2 * tF, xs[1][1] = rN + tR;
        }
        bool passes = false;
        for (int i = 0; i < n && !passes; ++i)
            passes = IsOnBoard(xs[i][0], xs[i][1]) && AttackedOnlyBy(p, xs[i][0], xs[i][1], knight);
        if (!passes)
            return false;
    }
    return true;
}
