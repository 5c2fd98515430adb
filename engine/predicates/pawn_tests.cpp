#include "engine/predicates/pawn_tests.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/pins.h"
#include "board/square_moves.h"
#include "engine/runtime/search_data.h"

uint8_t FindUnpinnedWhitePawnAttacker(const TChessboard& p, int file, int rank)
{
    if (rank < 2 || p.m_nWhitePawns == 0)
        return NoSquare;
    const int target = MakeSquare(file, rank);
    int found = NoSquare;
    for (int df : {-1, 1}) {
        if (!IsOnBoard(file + df, rank - 1))
            continue;
        const int s = MakeSquare(file + df, rank - 1);
        if (p.m_Squares[s] != WP || !IsWhiteMoveSafeFromPin(p, s, target))
            continue;
        found = found == NoSquare ? s : 64;
    }
    return static_cast<uint8_t>(found);
}

bool CanWhiteBishopCaptureOn(const TChessboard& p, int file, int rank)
{
    if (p.m_nWhiteBishops == 0)
        return false;
    const int target = MakeSquare(file, rank);
    constexpr int order[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : order)
        for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const int s = MakeSquare(f, r);
            if (!p.m_Squares[s])
                continue;
            if (p.m_Squares[s] == WB && IsWhiteMoveSafeFromPin(p, s, target))
                return true;
            break;
        }
    return false;
}

int CountMobileWhitePawns(const TChessboard& p)
{
    if (p.m_nWhitePawns == 0)
        return 0;
    int n = 0;
    for (int s = 8; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s);
        auto takes = [&](int t) {
            return IsBlackPiece(p.m_Squares[t]) && p.m_Squares[t] != BK && IsWhiteMoveSafeFromPin(p, s, t);
        };
        if ((!p.m_Squares[s + 8] && IsWhiteMoveSafeFromPin(p, s, s + 8)) || (f > 0 && takes(s + 7)) ||
            (f < 7 && takes(s + 9)))
            ++n;
    }
    return n;
}

bool HasPieceGuardedMobileBlackPawn(const TChessboard& p)
{
    for (int s = 8; s < 56; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        uint8_t defenders[MAX_ATTACKERS];
        const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, SquareFile(s), SquareRank(s), defenders);
        bool byPiece = false;
        for (int i = 0; i < n && !byPiece; ++i)
            byPiece = PieceKind(p.m_Squares[defenders[i] & 0x3F]) != KIND_PAWN;
        if (!byPiece)
            continue;
        const int f = SquareFile(s);
        if (!p.m_Squares[s - 8] || p.m_Squares[s - 8] == BK || (f > 0 && IsWhitePiece(p.m_Squares[s - 9])) ||
            (f < 7 && IsWhitePiece(p.m_Squares[s - 7])))
            return true;
    }
    return false;
}

bool IsWhitePawnBelowUnsupported(const uint8_t* squares, int file, int rank)
{
    if (rank < 1 || squares[MakeSquare(file, rank - 1)] != WP)
        return false;
    for (int df : {-1, 1}) {
        if (!IsOnBoard(file + df, rank))
            continue;
        if (IsWhitePiece(squares[MakeSquare(file + df, rank - 1)]) || IsBlackPiece(squares[MakeSquare(file + df, rank)]))
            return false;
    }
    return true;
}

bool HasWhitePawnInBox(const TChessboard& p, int firstFile, int firstRank, int lastFile, int lastRank)
{
    if (p.m_nWhitePawns == 0)
        return false;
    for (int f = firstFile; f <= lastFile; ++f)
        for (int r = firstRank; r <= lastRank; ++r)
            if (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == WP)
                return true;
    return false;
}

bool HasBlackPawnInBox(const uint8_t* squares, int firstFile, int firstRank, int lastFile)
{
    for (int r = firstRank; r <= 6; ++r)
        for (int f = firstFile; f <= lastFile; ++f)
            if (IsOnBoard(f, r) && (squares[MakeSquare(f, r)] & 0xDF) == BP)
                return true;
    return false;
}

bool HasPassedListedPawnNearFile(const TChessboard& p, int square)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return false;
    const TSmallByteSet& route = static_cast<const TSearchData*>(p.m_pSearchData)->m_SeaSnake.m_Sets[SS_SET_PAWN_ROUTE];
    for (int i = 0; i < route.m_nCount; ++i) {
        const uint8_t now = TraceSquareFromRoot(p, route.m_Members[i]);
        if (now > 63 || std::abs(SquareFile(now) - SquareFile(square)) > 1)
            continue;
        const int f = SquareFile(now);
        bool free = true;
        for (int r = SquareRank(now) + 1; r < 8 && free; ++r) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            free = !code || (code & 0xDF) == WK;
            if (r > SquareRank(now) + 1)
                for (int df : {-1, 1})
                    free = free && !(IsOnBoard(f + df, r) && (p.m_Squares[MakeSquare(f + df, r)] & 0xDF) == BP);
        }
        if (free)
            return true;
    }
    return false;
}

bool IsProtectedWhitePawnNextToBlackKing(const TChessboard& p)
{
    auto isWhitePawn = [&](int f, int r) { return IsOnBoard(f, r) && (p.m_Squares[MakeSquare(f, r)] & 0xDF) == WP; };
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && r >= 2 && isWhitePawn(f, r) && (isWhitePawn(f - 1, r - 1) || isWhitePawn(f + 1, r - 1)))
                return true;
        }
    return false;
}

bool HasBlackPieceNearBlackKing(const TChessboard& p, int radius)
{
    const int reach = radius + 1;
    for (int f = std::max(0, p.m_nBlackKingFile - reach); f <= std::min(7, p.m_nBlackKingFile + reach); ++f)
        for (int r = std::max(0, p.m_nBlackKingRank - reach); r <= std::min(7, p.m_nBlackKingRank + reach); ++r) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (IsBlackPiece(code) && (code & 0xDF) != BK)
                return true;
        }
    return false;
}
