#include "engine/predicates/king_neighbourhood.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/king_zone.h"
#include "engine/runtime/search_data.h"

namespace {

bool IsBlackKingInCorner(const TChessboard& p)
{
    const int f = p.m_nBlackKingFile, r = p.m_nBlackKingRank;
    return (f == 0 || f == 7) && (r == 0 || r == 7);
}

// Black men next to the black king, and the number of its neighbour squares.
int CountOwnNeighbours(const TChessboard& p, int* squares)
{
    int own = 0, all = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            ++all;
            own += IsBlackPiece(p.m_Squares[MakeSquare(f, r)]);
        }
    *squares = all;
    return own;
}

}  // namespace

int CountWhiteMovesKeepingPieceSafe(TChessboard&, int, int)
{
    return 0;
}

int16_t ScoreWhitePressureAroundBlackKing(TChessboard& p, int first, int second)
{
    int score = CountWhiteMovesKeepingPieceSafe(p, first, second);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            uint8_t white[MAX_ATTACKERS], black[MAX_ATTACKERS];
            if (std::max(std::abs(df), std::abs(dr)) == 2) {
                score += ListDirectUnpinnedWhiteAttackers(p, f, r, white);
                score -= ListDirectUnpinnedBlackAttackersExceptKing(p, f, r, black);
                continue;
            }
            const int w = ListWhiteAttackersOfSquare(p, f, r, white);
            const int b = ListBlackAttackersExceptKing(p, f, r, black);
            for (int i = 0; i < w; ++i) {
                if (white[i] & (ATTACKER_PINNED | ATTACKER_BATTERY))
                    score += 1;
                else
                    score += PieceKind(p.m_Squares[white[i]]) == KIND_QUEEN ? 3 : 2;
            }
            if (b == 0) {
                if (IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && w >= 2)
                    score += 1;
            } else {
                for (int i = 0; i < b; ++i)
                    score -= black[i] & (ATTACKER_PINNED | ATTACKER_BATTERY) ? 1 : 2;
            }
        }
    return static_cast<int16_t>(score);
}

bool HasBlackKingFewOwnNeighbours(const TChessboard& p)
{
    int squares;
    const int own = CountOwnNeighbours(p, &squares);
    if (IsBlackKingInCorner(p))
        return own == 0;
    return own < (p.BlackEdgeDistance() == 0 ? 2 : 4);
}

bool IsBlackKingSurroundedByOwnPieces(const TChessboard& p)
{
    int squares;
    return CountOwnNeighbours(p, &squares) == squares;
}

int AppendWhiteKingMovesToDistanceTwo(const TChessboard& p, TMove* list, int count)
{
    TMove moves[16];
    const int n = GenerateWhiteKingMoves(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, moves, 16);
    const int known = count;
    for (int i = 0; i < n; ++i) {
        if (KingDistance(moves[i].m_nTo, p.BlackKingSquare()) != 2)
            continue;
        bool present = false;
        for (int j = 0; j < known && !present; ++j)
            present = SameMove(list[j], moves[i]);
        if (!present)
            list[count++] = moves[i];
    }
    return count;
}

int KeepCapturesOfBlackKingZonePieces(const TChessboard& p, TMove* list, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        const uint8_t captured = p.m_Squares[list[i].m_nTo];
        if (PieceKind(captured) >= KIND_BISHOP && IsBlackPiece(captured) &&
            DoesPieceEyeBlackKingZone(p, list[i].m_nTo))
            continue;
        for (int j = i + 1; j < count; ++j)
            list[j - 1] = list[j];
        --count;
    }
    return count;
}

bool MatchesStoredQueenRookSetup(const TChessboard& p, const TZugzwangTriangle& setup)
{
    if (p.m_nWhiteQueens != 1 || p.m_nBlackRooks < 1)
        return false;
    auto listed = [](const uint8_t* squares, int n, int i) {
        for (int k = 0; k < n; ++k)
            if (squares[k] == i)
                return true;
        return false;
    };
    for (int i = 0; i < 64; ++i) {
        const uint8_t stored = setup.m_Squares[i], now = p.m_Squares[i];
        if (stored == now)
            continue;
        if ((stored == BP && now != WQ) || (now == BP && stored != BP))
            continue;
        if (listed(setup.m_QueenSquares, 4, i)) {
            if ((stored == WQ && now == 0) || (now == WQ && stored == 0))
                continue;
            return false;
        }
        if (listed(setup.m_RookSquares, 3, i)) {
            if ((stored == BR && now == 0) || (now == BR && stored == 0))
                continue;
            return false;
        }
        return false;
    }
    return true;
}
