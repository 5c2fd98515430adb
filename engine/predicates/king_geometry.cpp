#include "engine/predicates/king_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/line_scans.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The squares strictly between (f, r) and (tf, tr) on one line are empty.
bool Clear(const TChessboard& p, int f, int r, int tf, int tr)
{
    return IsLineClearBetween(p, MakeSquare(f, r), MakeSquare(tf, tr));
}

// The squares the black piece attacks, rays ending at black men and passing
// white ones; the visitor answers true to stop.
template <class Visit>
bool ForEachBlackAttack(const TChessboard& p, int s, Visit visit)
{
    const uint8_t code = p.m_Squares[s];
    const int f = SquareFile(s), r = SquareRank(s);
    switch (PieceKind(code)) {
    case KIND_PAWN:
        for (int df : {-1, 1})
            if (IsOnBoard(f + df, r - 1) && visit(MakeSquare(f + df, r - 1)))
                return true;
        return false;
    case KIND_KNIGHT:
        for (int i = 0; i < KnightJumpTable[s].m_nCount; ++i)
            if (visit(s + KnightJumpTable[s].m_Offsets[i]))
                return true;
        return false;
    case KIND_KING:
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if ((df || dr) && IsOnBoard(f + df, r + dr) && visit(MakeSquare(f + df, r + dr)))
                    return true;
        return false;
    default: break;
    }
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const bool straight = !df || !dr;
            if ((!df && !dr) || !(code & (straight ? KIND_ROOK : KIND_BISHOP)))
                continue;
            for (int x = f + df, y = r + dr; IsOnBoard(x, y); x += df, y += dr) {
                const int t = MakeSquare(x, y);
                if (IsBlackPiece(p.m_Squares[t]))
                    break;
                if (visit(t))
                    return true;
            }
        }
    return false;
}

}  // namespace

bool HasSupportedQueenSquareNextTo(const TChessboard& p, int file, int rank)
{
    constexpr int order[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    for (const auto& d : order) {
        const int f = file + d[0], r = rank + d[1];
        if (!IsOnBoard(f, r))
            continue;
        uint8_t attacker;
        if (FindBlackAttackerExceptKing(p, f, r, &attacker))
            continue;
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
        if (n < 2)
            continue;
        for (int i = 0; i < n; ++i)
            if (p.m_bTrackWhitePieces && attackers[i] == p.m_nWhiteQueenSquare)
                return true;
    }
    return false;
}

bool IsSquareBesideBlackKingSeenByWhiteRookOrQueen(const TChessboard& p, int file, int rank)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    auto rookOrQueenBeyond = [&](int sf, int sr) {
        for (int x = file + sf, y = rank + sr; IsOnBoard(x, y); x += sf, y += sr)
            if (IsWhiteRookOrQueen(p.m_Squares[MakeSquare(x, y)]))
                return true;
        return false;
    };
    if (std::abs(file - kf) <= 1 && rank != kr) {
        const int s = Sign(rank - kr);
        if (Clear(p, file, rank, file, kr + s) && rookOrQueenBeyond(0, s))
            return true;
    }
    if (std::abs(rank - kr) <= 1 && file != kf) {
        const int s = Sign(file - kf);
        if (Clear(p, file, rank, kf + s, rank) && rookOrQueenBeyond(s, 0))
            return true;
    }
    return false;
}

bool DoesBlackPieceEyeWhiteKingZone(const TChessboard& p, int file, int rank)
{
    const uint8_t code = p.m_Squares[MakeSquare(file, rank)];
    const int wf = p.m_nWhiteKingFile, wr = p.m_nWhiteKingRank;
    const int df = std::abs(file - wf), dr = std::abs(rank - wr);
    auto walk = [&](int sf, int sr, bool diagonal) {
        for (int x = file + sf, y = rank + sr; IsOnBoard(x, y); x += sf, y += sr) {
            if (diagonal ? std::abs(x - wf) <= 1 && std::abs(y - wr) <= 1
                         : (sf ? std::abs(x - wf) <= 1 : std::abs(y - wr) <= 1))
                return true;
            if (p.m_Squares[MakeSquare(x, y)])
                return false;
        }
        return false;
    };
    switch (code) {
    case BN: return std::max(df, dr) <= 3 && std::min(df, dr) <= 2;
    case BK: return std::max(df, dr) == 2;
    case BR:
    case BQ:
        if (df <= 1 && dr <= 1)
            return true;
        if (df <= 1 && walk(0, Sign(wr - rank), false))
            return true;
        if (dr <= 1 && walk(Sign(wf - file), 0, false))
            return true;
        if (code == BR)
            return false;
        [[fallthrough]];
    case BB:
        if (file == wf)
            return dr <= 2;
        if (rank == wr)
            return df <= 2;
        return walk(Sign(wf - file), Sign(wr - rank), true);
    default: return rank >= wr && rank <= wr + 2 && df <= 2;
    }
}

bool HasBlackKingFreeSquareWithQueenOn(TChessboard& p, int square, int from)
{
    int queen = from != NoSquare ? from : p.m_bTrackWhitePieces ? p.m_nWhiteQueenSquare : NoSquare;
    for (int s = 0; s < 64 && queen == NoSquare; ++s)
        if (p.m_Squares[s] == WQ)
            queen = s;
    if (queen > 63)
        return false;
    const uint8_t tracked = p.m_nWhiteQueenSquare;
    p.m_Squares[queen] = 0;
    p.m_Squares[square] = WQ;
    if (queen == tracked)
        p.m_nWhiteQueenSquare = static_cast<uint8_t>(square);
    bool free = false;
    for (int df = -1; df <= 1 && !free; ++df)
        for (int dr = -1; dr <= 1 && !free; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            free = (df || dr) && IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) &&
                   !IsSquareAttackedByWhiteEx(p, f, r);
        }
    p.m_nWhiteQueenSquare = tracked;
    p.m_Squares[square] = 0;
    p.m_Squares[queen] = WQ;
    return free;
}

bool IsInsideRectangle(int x, int y, int x1, int y1, int x2, int y2)
{
    auto between = [](int v, int a, int b) { return a < b ? a < v && v < b : b < v && v < a; };
    return between(x, x1, x2) && between(y, y1, y2);
}

bool HasWhiteDiscoveredCheckPiece(const TChessboard& p)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    auto test = [&](int s, uint8_t code) {
        if (s > 63 || p.m_Squares[s] != code)
            return false;
        const int df = SquareFile(s) - kf, dr = SquareRank(s) - kr;
        const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
        if ((code == WB && !straight) || (code == WR && !diagonal))
            return false;
        return IsDiscoveredCheckSquare(p, s);
    };
    for (uint8_t code : {WN, WB, WR}) {
        if (p.m_bTrackWhitePieces) {
            const uint8_t* slots = code == WN ? p.m_WhiteKnightSquares : code == WB ? p.m_WhiteBishopSquares : p.m_WhiteRookSquares;
            const int count = code == WN ? p.m_nWhiteKnights : code == WB ? p.m_nWhiteBishops : p.m_nWhiteRooks;
            for (int i = 0; i < count && i < 2; ++i)
                if (test(slots[i], code))
                    return true;
        } else {
            for (int s = 0; s < 64; ++s)
                if (test(s, code))
                    return true;
        }
    }
    return false;
}

bool DoesWhiteRookOrQueenSeeSquare(const TChessboard& p, int file, int rank)
{
    auto sees = [&](int s) {
        const int f = SquareFile(s), r = SquareRank(s);
        if ((f == file) == (r == rank))
            return false;
        const int sf = Sign(file - f), sr = Sign(rank - r);
        int between = 0;
        for (int x = f + sf, y = r + sr; x != file || y != rank; x += sf, y += sr)
            between += p.m_Squares[MakeSquare(x, y)] != 0;
        return between <= 1;
    };
    if (p.m_bTrackWhitePieces) {
        for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
            if (sees(p.m_WhiteRookSquares[i]))
                return true;
        return p.m_nWhiteQueens && sees(p.m_nWhiteQueenSquare);
    }
    for (uint8_t code : {WR, WQ})
        for (int s = 0; s < 64; ++s)
            if (p.m_Squares[s] == code && sees(s))
                return true;
    return false;
}

uint8_t FindDiagonalNeighbourNextToBlackKing(const TChessboard& p, int square)
{
    constexpr int order[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : order) {
        const int f = SquareFile(square) + d[0], r = SquareRank(square) + d[1];
        if (IsOnBoard(f, r) && KingDistance(MakeSquare(f, r), p.BlackKingSquare()) == 1)
            return static_cast<uint8_t>(MakeSquare(f, r));
    }
    return NoSquare;
}

bool DoesBlackPieceAttackWhitePieceNearBlackKing(const TChessboard& p, int square)
{
    return ForEachBlackAttack(p, square, [&](int t) {
        return IsWhitePiece(p.m_Squares[t]) && KingDistance(t, p.BlackKingSquare()) <= 2;
    });
}

bool DoesBlackPieceAttackWhiteFigure(const TChessboard& p, int square)
{
    return ForEachBlackAttack(p, square, [&](int t) {
        return IsWhitePiece(p.m_Squares[t]) && PieceKind(p.m_Squares[t]) >= KIND_BISHOP;
    });
}

void GetQueenCheckSquaresAgainstBlackKing(TChessboard& p, TQueenSetupRecord& record, int queen)
{
    record.m_nMirrorSquare = NoSquare;
    record.m_nQueenSquare = NoSquare;
    record.m_bCleared = 0;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int qf = SquareFile(queen), qr = SquareRank(queen);
    if (qf == kf || qr == kr)
        return;
    const int mf = 2 * qf - kf, mr = 2 * qr - kr;
    if (std::abs(qf - kf) != std::abs(qr - kr) || !IsOnBoard(mf, mr))
        return;
    const int mirror = MakeSquare(mf, mr);
    if (IsWhitePiece(p.m_Squares[mirror]) || !IsLineClearBetween(p, mirror, queen))
        return;
    record.m_nQueenSquare = static_cast<uint8_t>(queen);
    // A check square keeps the queen's diagonal path to it, the lines to the
    // mirror and to the king clear, and the king without a free square once
    // the queen stands there (a black man on it counts as taken).
    auto checkSquare = [&](int f, int r) -> uint8_t {
        const int x = MakeSquare(f, r);
        if (IsWhitePiece(p.m_Squares[x]) || !IsLineClearBetween(p, queen, x) || !IsLineClearBetween(p, x, mirror) ||
            !IsLineClearBetween(p, x, p.BlackKingSquare()))
            return NoSquare;
        const uint8_t taken = p.m_Squares[x];
        p.m_Squares[x] = 0;
        const bool free = HasBlackKingFreeSquareWithQueenOn(p, x, queen);
        p.m_Squares[x] = taken;
        return free ? NoSquare : static_cast<uint8_t>(x);
    };
    record.m_nCheckSquare1 = checkSquare(kf, mr);
    record.m_nCheckSquare2 = checkSquare(mf, kr);
    const int sf = Sign(kf - qf), sr = Sign(kr - qr);
    for (int x = qf + sf, y = qr + sr; x != kf; x += sf, y += sr) {
        const uint8_t code = p.m_Squares[MakeSquare(x, y)];
        if (!IsBlackPiece(code))
            continue;
        if (code == BR) {
            record.m_nMirrorSquare = static_cast<uint8_t>(mirror);
            record.m_nRookSquare = static_cast<uint8_t>(MakeSquare(x, y));
            record.m_RookLineSquares[0] = static_cast<uint8_t>(MakeSquare(kf, y));
            record.m_RookLineSquares[1] = static_cast<uint8_t>(MakeSquare(x, kr));
        }
        break;
    }
    if (record.m_nCheckSquare1 == NoSquare && record.m_nCheckSquare2 == NoSquare)
        record.m_nMirrorSquare = NoSquare;
}
