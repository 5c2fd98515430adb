#include "engine/predicates/king_zone_reach.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/white_attacking_moves.h"
#include "engine/runtime/search_data.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool SharesLine(int a, int b)
{
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    return a != b && (df == 0 || dr == 0 || df == dr);
}

bool SharesDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

bool SharesFileOrRank(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }

// The squares strictly between a and b (on one line) are empty, `vacated`
// counted empty.
bool IsClearBetween(const TChessboard& p, int a, int b, int vacated = -1)
{
    const int df = Sign(SquareFile(b) - SquareFile(a)), dr = Sign(SquareRank(b) - SquareRank(a));
    for (int f = SquareFile(a) + df, r = SquareRank(a) + dr; MakeSquare(f, r) != b; f += df, r += dr) {
        const int s = MakeSquare(f, r);
        if (s != vacated && p.m_Squares[s])
            return false;
    }
    return true;
}

// The pin rule: a piece other than the king may leave the line through its
// king and itself only when it is not pinned.
bool PinAllows(const TChessboard& p, int from, int to) { return IsWhiteMoveSafeFromPin(p, from, to); }

bool PinAllowsDirection(const TChessboard& p, int t, int df, int dr)
{
    const int king = p.WhiteKingSquare();
    if (!SharesLine(t, king) || !IsPinnedAgainstWhiteKing(p, SquareFile(t), SquareRank(t)))
        return true;
    const int kf = Sign(SquareFile(king) - SquareFile(t)), kr = Sign(SquareRank(king) - SquareRank(t));
    return (kf == df && kr == dr) || (kf == -df && kr == -dr);
}

bool IsKnightJump(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) * std::abs(SquareRank(a) - SquareRank(b)) == 2;
}

// No move of the line, from this position up, ended on the square.
bool IsUntouchedInLine(const TChessboard& p, int square)
{
    for (const TChessboard* q = &p; q && q->m_pParent; q = q->m_pParent)
        if (q->m_LastMove.m_nTo == square)
            return false;
    return true;
}

// Castling puts a rook on f1 or d1 that attacks the zone square u.
bool CanCastleOntoZone(TChessboard& p, int u)
{
    const int uf = SquareFile(u), ur = SquareRank(u);
    const TSearchData* sd = p.m_pSearchData && p.m_pSearchData->m_bSearchData ? SearchDataOf(p) : nullptr;
    const TChessboard* root = sd ? sd->m_pRootBoard : nullptr;
    if (!root || p.WhiteKingSquare() != 4 || root->m_Squares[4] != WK || !IsUntouchedInLine(p, 4))
        return false;
    struct TSide {
        int m_nRook, m_nRookTo, m_nFile;
        int m_Empty[3];
        int m_Safe[2];
    };
    static const TSide sides[2] = {{7, 5, 5, {5, 6, -1}, {5, 6}}, {0, 3, 3, {1, 2, 3}, {3, 2}}};
    for (const TSide& side : sides) {
        if (!(ur == 0 || uf == side.m_nFile) || p.m_Squares[side.m_nRook] != WR || root->m_Squares[side.m_nRook] != WR ||
            !IsUntouchedInLine(p, side.m_nRook))
            continue;
        bool ok = true;
        for (int e : side.m_Empty)
            ok &= e < 0 || p.m_Squares[e] == 0;
        for (int s : side.m_Safe)
            ok &= !IsSquareAttackedByBlack(p, SquareFile(s), 0);
        if (!ok || u == side.m_nRookTo)
            continue;
        p.m_Squares[4] = 0;
        const bool reaches = SharesFileOrRank(side.m_nRookTo, u) && IsClearBetween(p, side.m_nRookTo, u);
        p.m_Squares[4] = WK;
        if (reaches)
            return true;
    }
    return false;
}

bool KingReaches(TChessboard& p, int t, int u)
{
    if (KingDistance(t, u) == 2) {
        int common[8];
        const int n = ListCommonNeighbourSquares(t, u, common);
        for (int i = 0; i < n; ++i)
            if (!IsWhitePiece(p.m_Squares[common[i]]) &&
                !IsSquareAttackedByBlack(p, SquareFile(common[i]), SquareRank(common[i])))
                return true;
    }
    const int uf = SquareFile(u), ur = SquareRank(u);
    return t == 4 && (ur == 0 || uf == 3 || uf == 5) && CanCastleOntoZone(p, u);
}

bool PawnReaches(const TChessboard& p, int t, int u)
{
    const int f = SquareFile(t), r = SquareRank(t), uf = SquareFile(u), ur = SquareRank(u);
    auto isBlack = [&](int file, int rank) { return IsOnBoard(file, rank) && IsBlackPiece(p.m_Squares[MakeSquare(file, rank)]); };
    // 1. A push or capture after which the pawn attacks u.
    if (ur > 2 && ur == r + 2) {
        if (std::abs(uf - f) == 2) {
            const int between = (uf + f) / 2;
            if (isBlack(between, r + 1) && PinAllows(p, t, MakeSquare(between, r + 1)))
                return true;
        } else if (std::abs(uf - f) == 1) {
            if (p.m_Squares[t + 8] == 0 && PinAllows(p, t, t + 8))
                return true;
        } else if (uf == f) {
            for (int df = -1; df <= 1; df += 2)
                if (isBlack(f + df, r + 1) && PinAllows(p, t, MakeSquare(f + df, r + 1)))
                    return true;
        }
    }
    if (r == 1 && ur == 4 && std::abs(uf - f) == 1 && p.m_Squares[t + 8] == 0 && p.m_Squares[t + 16] == 0 &&
        PinAllows(p, t, t + 16))
        return true;
    // 2. A promotion from whose square u is in reach.
    if (r == 6) {
        const int targets[3] = {t + 8, f > 0 ? t + 7 : -1, f < 7 ? t + 9 : -1};
        for (int i = 0; i < 3; ++i) {
            const int d = targets[i];
            if (d < 0 || (i == 0 ? p.m_Squares[d] != 0 : !IsBlackPiece(p.m_Squares[d])) || d == u)
                continue;
            if (PinAllows(p, t, d) &&
                IsMovePathClearWithVacatedSquare(p, f, r, SquareFile(d), SquareRank(d), uf, ur))
                return true;
        }
    }
    return false;
}

bool KnightReaches(const TChessboard& p, int t, int u)
{
    for (int offset : {-17, -15, -10, -6, 6, 10, 15, 17}) {
        const int d = t + offset;
        if (d < 0 || d >= 64 || !IsKnightJump(t, d) || IsWhitePiece(p.m_Squares[d]))
            continue;
        if (IsKnightJump(d, u) && PinAllows(p, t, d))
            return true;
    }
    return false;
}

// Walks the line piece's directions (diagonal ones only for a bishop) from
// t: a square where it lands on u, or from where u lies on a clear line of
// the kind it moves along, is a way to the zone.
bool LinePieceReaches(const TChessboard& p, int t, int u, bool diagonalOnly)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || (diagonalOnly && (df == 0 || dr == 0)) || !PinAllowsDirection(p, t, df, dr))
                continue;
            for (int f = SquareFile(t) + df, r = SquareRank(t) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int s = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[s];
                if (IsWhitePiece(code))
                    break;
                if (s == u || ((diagonalOnly ? SharesDiagonal(s, u) : SharesLine(s, u)) && IsClearBetween(p, s, u)))
                    return true;
                if (code)
                    break;
            }
        }
    return false;
}

bool RookReaches(const TChessboard& p, int t, int u)
{
    if (SharesFileOrRank(t, u)) {
        const int df = Sign(SquareFile(u) - SquareFile(t)), dr = Sign(SquareRank(u) - SquareRank(t));
        int pieces = 0, only = -1;
        for (int f = SquareFile(t) + df, r = SquareRank(t) + dr; MakeSquare(f, r) != u; f += df, r += dr)
            if (p.m_Squares[MakeSquare(f, r)]) {
                ++pieces;
                only = MakeSquare(f, r);
            }
        return pieces == 1 && IsBlackPiece(p.m_Squares[only]) && PinAllows(p, t, only);
    }
    const int corners[2] = {MakeSquare(SquareFile(u), SquareRank(t)), MakeSquare(SquareFile(t), SquareRank(u))};
    for (int c : corners)
        if (PinAllows(p, t, c) && !IsWhitePiece(p.m_Squares[c]) && IsClearBetween(p, t, c) && IsClearBetween(p, c, u))
            return true;
    return false;
}

// Stepping off the line t-u uncovers a white line piece onto u.
bool UncoversOntoZone(TChessboard& p, int t, int u)
{
    const uint8_t code = p.m_Squares[t];
    const uint8_t kind = PieceKind(code);
    const int df = Sign(SquareFile(t) - SquareFile(u)), dr = Sign(SquareRank(t) - SquareRank(u));
    const bool diagonal = SharesDiagonal(t, u), straight = SharesFileOrRank(t, u);
    if ((!diagonal && !straight) || !IsClearBetween(p, t, u))
        return false;
    const bool lineBehind = diagonal ? p.m_nWhiteBishops + p.m_nWhiteQueens > 0 &&
                                           IsRayEndWhiteBishopOrQueen(p, SquareFile(t), SquareRank(t), df, dr)
                                     : p.m_nWhiteRooks + p.m_nWhiteQueens > 0 &&
                                           IsRayEndWhiteRookOrQueen(p, SquareFile(t), SquareRank(t), df, dr);
    if (!lineBehind)
        return false;
    auto stepOff = [&](const int (*steps)[2], int count) {
        for (int i = 0; i < count; ++i) {
            const int f = SquareFile(t) + steps[i][0], r = SquareRank(t) + steps[i][1];
            if (IsOnBoard(f, r) && !IsWhitePiece(p.m_Squares[MakeSquare(f, r)]) && PinAllows(p, t, MakeSquare(f, r)))
                return true;
        }
        return false;
    };
    if (kind == KIND_ROOK) {
        static const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        return diagonal && stepOff(steps, 4);
    }
    if (kind == KIND_BISHOP) {
        static const int steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        return straight && stepOff(steps, 4);
    }
    if (kind != KIND_KING && kind != KIND_PAWN && kind != KIND_KNIGHT)
        return false;
    TMove moves[32];
    const int n = GetWhitePieceMoves(p, t, moves, 32);
    for (int i = 0; i < n; ++i) {
        const int to = moves[i].m_nTo;
        const bool alongFile = SquareFile(t) == SquareFile(u);
        const bool leaves = straight ? (alongFile ? SquareFile(to) != SquareFile(t) : SquareRank(to) != SquareRank(t))
                                     : !IsSquareBetween(to, t, u);
        if (!leaves)
            continue;
        if (kind == KIND_KING ? !IsSquareAttackedByBlackWithVacatedSquare(p, SquareFile(to), SquareRank(to), t)
                              : PinAllows(p, t, to))
            return true;
    }
    return false;
}

}  // namespace

bool IsMovePathClearWithVacatedSquare(const TChessboard& p, int vacatedFile, int vacatedRank, int fromFile,
                                      int fromRank, int toFile, int toRank)
{
    const int from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    if (IsKnightJump(from, to))
        return true;
    return SharesLine(from, to) && IsClearBetween(p, from, to, MakeSquare(vacatedFile, vacatedRank));
}

bool CanWhitePieceAttackBlackKingZoneNextMove(TChessboard& p, int t)
{
    const uint8_t code = p.m_Squares[t];
    if (!IsWhitePiece(code))
        return false;
    const uint8_t kind = PieceKind(code);
    TMove moves[MAX_MOVES];
    int n = -1;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int uf = p.m_nBlackKingFile + df, ur = p.m_nBlackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(uf, ur))
                continue;
            const int u = MakeSquare(uf, ur);
            // 1. In check only the legal moves count.
            if (p.m_nWhiteKingChecker >= 0) {
                if (n < 0)
                    n = FilterLegalWhiteMoves(p, moves, GetWhitePieceMoves(p, t, moves, MAX_MOVES));
                for (int i = 0; i < n; ++i)
                    if (DoesWhiteMoveAttackSquare(p, moves[i], u))
                        return true;
                continue;
            }
            // 2. The piece itself, then what it uncovers.
            bool reaches = false;
            switch (kind) {
            case KIND_KING: reaches = KingReaches(p, t, u); break;
            case KIND_PAWN: reaches = PawnReaches(p, t, u); break;
            case KIND_KNIGHT: reaches = KnightReaches(p, t, u); break;
            case KIND_BISHOP: reaches = LinePieceReaches(p, t, u, true); break;
            case KIND_ROOK: reaches = RookReaches(p, t, u); break;
            case KIND_QUEEN: reaches = LinePieceReaches(p, t, u, false); break;
            default: break;
            }
            if (reaches || (kind != KIND_QUEEN && UncoversOntoZone(p, t, u)))
                return true;
        }
    return false;
}
