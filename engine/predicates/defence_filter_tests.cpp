#include "engine/predicates/defence_filter_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/notation.h"
#include "engine/black/defence_filter_frame.h"

namespace {

int KingSteps(int a, int b)
{
    return std::max(std::abs(SquareFile(a) - SquareFile(b)), std::abs(SquareRank(a) - SquareRank(b)));
}

int CompareKeys(const void* a, const void* b)
{
    return CompareMoveKeysSigned(*static_cast<const TMove*>(a), *static_cast<const TMove*>(b));
}

}  // namespace

bool SeesUndefendedWhiteMinorOnLines(const TChessboard& p, int square)
{
    constexpr int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : steps) {
        for (int f = SquareFile(square) + d[0], r = SquareRank(square) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)] & 0xDF;
            if (!code)
                continue;
            if ((code == WB || code == WN) && !IsSquareAttackedByWhiteEx(p, f, r))
                return true;
            break;
        }
    }
    return false;
}

bool AreAllMovesOfOneNonPawnPiece(const uint8_t squares[64], const TMove* moves, int count)
{
    if (count <= 0 || moves[0].m_nScore == MOVE_DROPPED || (squares[moves[0].m_nFrom] & 0xDF) == BP)
        return false;
    for (int i = 1; i < count && moves[i].m_nScore != MOVE_DROPPED; ++i)
        if (moves[i].m_nFrom != moves[0].m_nFrom)
            return false;
    return true;
}

bool HasSafeBlackKnightNearSquare(const TChessboard& p, int square)
{
    const int king = p.WhiteKingSquare();
    const int steps = std::abs(SquareFile(square) - SquareFile(king)) + std::abs(SquareRank(square) - SquareRank(king));
    if (steps % 2 != 0 || steps > 6 || PieceKind(p.m_Squares[square]) == KIND_KNIGHT)
        return false;
    // The king's way: every square on some shortest king walk to the square.
    const int length = KingSteps(king, square);
    for (int n = 0; n < 64; ++n) {
        if ((p.m_Squares[n] & 0xDF) != BN || IsSquareAttackedByWhiteEx(p, SquareFile(n), SquareRank(n)))
            continue;
        for (int x = 0; x < 64; ++x) {
            const int df = std::abs(SquareFile(x) - SquareFile(n)), dr = std::abs(SquareRank(x) - SquareRank(n));
            if (x != king && df * dr == 2 && KingSteps(king, x) + KingSteps(x, square) == length)
                return true;
        }
    }
    return false;
}

uint8_t BlackKingSquareDistanceScore(const TChessboard& p, int file, int rank)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    if (rank > kr)
        return static_cast<uint8_t>(12 * (rank - kr));
    if (file == kf)
        return rank == kr ? 255 : 0;
    const int df = std::abs(file - kf);
    if ((kr == 6 || kr == 7) && df == 1)
        return 0;
    return static_cast<uint8_t>(df + std::max(std::abs(kr - 7), df));
}

void PreferBlackMovesNextToWhiteKing(const TChessboard& p, TMove* moves, int count)
{
    if (count <= 0)
        return;
    const int wf = p.m_nWhiteKingFile, wr = p.m_nWhiteKingRank;
    const uint8_t from = moves[0].m_nFrom;
    bool lowered = false;
    auto lower = [&](auto reaches, int by) {
        for (int i = 0; i < count; ++i) {
            TMove& m = moves[i];
            if (m.m_nScore == MOVE_DROPPED || m.m_nFrom != from || !reaches(SquareFile(m.m_nTo), SquareRank(m.m_nTo)))
                continue;
            m.m_nScore = LowerFilterKey(m.m_nScore, by);  // 8 bits would wrap onto the dropped marker
            lowered = true;
        }
    };
    constexpr int table[3] = {18, 9, 5};
    for (int i = 0; i < 3; ++i) {
        if (wf == i || wf == 7 - i)
            lower([&](int f, int r) { return r == wr && std::abs(f - wf) == 1; }, table[i]);
        if (wr == i || wr == 7 - i)
            lower([&](int f, int r) { return f == wf && std::abs(r - wr) == 1; }, table[i]);
    }
    if (!lowered)
        lower([&](int f, int r) { return (f == wf) != (r == wr) && std::abs(f - wf) <= 1 && std::abs(r - wr) <= 1; }, 4);
    if (lowered)
        std::qsort(moves, static_cast<size_t>(count), sizeof(TMove), CompareKeys);
}

bool HasUndefendedSquareNextToWhiteKing(const TChessboard& p)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nWhiteKingFile + df, r = p.m_nWhiteKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || IsWhitePiece(p.m_Squares[MakeSquare(f, r)]))
                continue;
            uint8_t attacker;
            if (!FindWhiteAttackerExceptKing(p, f, r, &attacker))
                return true;
        }
    return false;
}

bool DidBlackCaptureDecisiveWhitePiece(const TChessboard& p)
{
    if (p.m_nWhiteRooks > 0 || p.m_nWhiteQueens > 0 || !p.m_pParent)
        return false;
    const uint8_t taken = p.m_pParent->m_Squares[p.m_LastMove.m_nTo];
    if (!IsWhitePiece(taken))
        return false;
    if (p.m_nWhiteBishops + p.m_nWhiteKnights > 0)
        return (taken & 0x08) != 0;
    return PieceKind(taken) > 3;
}
