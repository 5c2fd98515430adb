#include "engine/predicates/king_zone.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/position_services.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The bishop's walk toward the king reaches its neighbourhood over empty
// squares (distance tested before occupancy).
bool DiagonalWalkReaches(const TChessboard& p, int square)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int sf = Sign(kf - SquareFile(square)), sr = Sign(kr - SquareRank(square));
    if (!sf || !sr)
        return false;
    for (int f = SquareFile(square) + sf, r = SquareRank(square) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        if (std::max(std::abs(f - kf), std::abs(r - kr)) <= 1)
            return true;
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    }
    return false;
}

// The squares strictly between (f, r) and (tf, tr) on one line are empty.
bool StraightClear(const TChessboard& p, int f, int r, int tf, int tr)
{
    return IsLineClearBetween(p, MakeSquare(f, r), MakeSquare(tf, tr));
}

int RankValue(uint8_t code, bool minorsAreThree)
{
    constexpr int values[32] = {0, 5, 1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 2};
    const int kind = PieceKind(code);
    return (kind == KIND_BISHOP || kind == KIND_KNIGHT) && minorsAreThree ? 3 : values[kind];
}

}  // namespace

bool DoesPieceEyeBlackKingZone(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square), kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = std::abs(f - kf), dr = std::abs(r - kr), d = std::max(df, dr);
    switch (PieceKind(p.m_Squares[square])) {
    case KIND_BISHOP: return d <= 2 || (std::abs(df - dr) <= 2 && DiagonalWalkReaches(p, square));
    case KIND_ROOK:
        if (d <= 1)
            return true;
        if (df <= 1)
            return StraightClear(p, f, r, f, kr + Sign(r - kr));
        return dr <= 1 && StraightClear(p, f, r, kf + Sign(f - kf), r);
    case KIND_QUEEN:
        return d <= 2 || (df <= 1 && StraightClear(p, f, r, f, kr + Sign(r - kr))) ||
               (dr <= 1 && StraightClear(p, f, r, kf + Sign(f - kf), r)) ||
               (std::abs(df - dr) <= 2 && DiagonalWalkReaches(p, square));
    case KIND_KNIGHT: return d <= 3 && df + dr <= 5;
    default: return false;
    }
}

uint8_t CountWhiteHeavyPiecesEyeingBlackKingZone(const TChessboard& p)
{
    uint8_t n = 0;
    for (uint8_t code : {WQ, WR})
        for (int s = 0; s < 64; ++s)
            n += p.m_Squares[s] == code && DoesPieceEyeBlackKingZone(p, s);
    return n;
}

uint8_t CountWhiteMinorPiecesEyeingBlackKingZone(const TChessboard& p)
{
    uint8_t n = 0;
    for (uint8_t code : {WB, WN})
        for (int s = 0; s < 64; ++s)
            n += p.m_Squares[s] == code && DoesPieceEyeBlackKingZone(p, s);
    return n;
}

bool IsBlackKingConfinedInQueenEnding(TChessboard& p)
{
    const int whiteMinorsAndRooks = p.m_nWhiteKnights + p.m_nWhiteBishops + p.m_nWhiteRooks;
    const bool queenCase = p.m_nWhiteQueens == 1 && p.m_nWhitePawns == 0 &&
                           whiteMinorsAndRooks <= p.m_nBlackRooks + p.m_nBlackQueens - 1;
    const bool pawnCase = p.m_nWhitePawns == 1 && p.WhitePieceCount() == 0;
    if (!queenCase && !pawnCase)
        return true;
    if (p.m_nBlackQueens == 0 || p.m_nBlackPawns == 0)
        return true;
    const int free = CountBlackKingFreeSquaresLifted(p);
    const bool quiet = p.m_nWhiteKingChecker < 0;
    if (free >= 3)
        return false;
    if (free == 2)
        return KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 3 && quiet;
    if (free == 1)
        return quiet;
    return true;
}

uint16_t EstimateWhitePawnPromotionDistance(const uint8_t* squares)
{
    uint16_t best = 0xFFFF;
    auto blackPawnOnFile = [&](int f, int from) {
        if (f < 0 || f > 7)
            return false;
        for (int r = from; r <= 6; ++r)
            if ((squares[MakeSquare(f, r)] & 0xDF) == BP)
                return true;
        return false;
    };
    for (int s = 8; s < 56; ++s) {
        if (squares[s] != WP)
            continue;
        const int f = SquareFile(s), r = SquareRank(s), from = std::min(r + 1, 6);
        // A pawn on its second rank saves a move by the double step.
        uint16_t estimate = static_cast<uint16_t>(7 - r - (r == 1 ? 1 : 0));
        if (blackPawnOnFile(f, from) && !blackPawnOnFile(f - 1, from) && !blackPawnOnFile(f + 1, from))
            estimate += 2;
        best = std::min(best, estimate);
    }
    return best;
}

int8_t CaptureThreatBalance(const TChessboard& p, int count, const uint8_t* squares, const uint8_t* flags, int extra)
{
    const bool minorsAreThree =
        p.m_nWhiteRooks + p.m_nBlackRooks + p.m_nWhiteQueens + p.m_nBlackQueens == 0 && extra == 0;
    int won = 0, protectedValue = 0;
    TChessboard& board = const_cast<TChessboard&>(p);   // the king is lifted and put back at once
    for (int i = 0; i < count; ++i) {
        const int s = squares[i];
        if (s > 63 || s == p.m_LastMove.m_nFrom || !p.m_Squares[s])
            continue;
        const int value = RankValue(p.m_Squares[s], minorsAreThree);
        const int f = SquareFile(s), r = SquareRank(s);
        if (p.m_nWhiteKingChecker >= 0) {
            if (KingDistance(p.WhiteKingSquare(), s) != 1)
                continue;
            const int king = p.WhiteKingSquare();
            board.m_Squares[king] = 0;
            uint8_t attacker;
            const bool guarded = FindBlackAttacker(board, f, r, &attacker);
            board.m_Squares[king] = WK;
            if (!guarded)
                won = std::max(won, value);
            continue;
        }
        if (flags[i] == 0) {
            if (IsSquareAttackedByBlack(p, f, r))
                protectedValue = std::max(protectedValue, value);
            else
                won = std::max(won, value);
        } else if (CanWhitePawnCaptureOn(p, f, r)) {
            won = std::max(won, value);
        } else if (p.m_Squares[s] == BQ) {
            uint8_t attackers[MAX_ATTACKERS];
            const int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
            for (int k = 0; k < n; ++k)
                if ((attackers[k] & 0xC0) == 0 && PieceValueTable[PieceKind(p.m_Squares[attackers[k]])] < 6)
                    won = std::max(won, 5);
        }
    }
    if (won == 0)
        return static_cast<int8_t>(-protectedValue);
    return static_cast<int8_t>(won < protectedValue ? won - protectedValue : won);
}
