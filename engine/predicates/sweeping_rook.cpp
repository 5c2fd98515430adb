#include "engine/predicates/square_pair_services.h"
#include "engine/predicates/sweeping_rook.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/forced_mate_decision.h"
#include "engine/predicates/king_drive.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// Exactly one occupied square between s and the black king along the line;
// its square, or -1.
int SoleManBetween(const TChessboard& p, int s)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int sf = Sign(kf - SquareFile(s)), sr = Sign(kr - SquareRank(s));
    int found = -1, count = 0;
    for (int f = SquareFile(s) + sf, r = SquareRank(s) + sr; f != kf || r != kr; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)]) {
            ++count;
            found = MakeSquare(f, r);
        }
    return count == 1 ? found : -1;
}


bool HasBlackNeighbourPiece(const TChessboard& p, int s)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
            if ((df || dr) && IsOnBoard(f, r)) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (IsBlackPiece(code) && PieceKind(code) != KIND_PAWN && PieceKind(code) != KIND_KING)
                    return true;
            }
        }
    return false;
}

}  // namespace


bool IsPinningBlackPieceOnKingLine(const TChessboard& p, int s)
{
    const uint8_t code = p.m_Squares[s];
    const int df = p.m_nBlackKingFile - SquareFile(s), dr = p.m_nBlackKingRank - SquareRank(s);
    if (IsWhiteBishopOrQueen(code) && df && std::abs(df) == std::abs(dr)) {
        const int m = SoleManBetween(p, s);
        if (m >= 0 && (p.m_Squares[m] == BR || p.m_Squares[m] == BN))
            return true;
    }
    if (IsWhiteRookOrQueen(code) && (!df || !dr) && (df || dr)) {
        const int m = SoleManBetween(p, s);
        if (m >= 0 && (p.m_Squares[m] == BB || p.m_Squares[m] == BN))
            return true;
    }
    return false;
}

bool IsSweepingWhiteRookCase(TChessboard& p)
{
    if (p.m_nRootMoves <= 13)
        return false;
    if (p.m_nWhitePawns && CountUnrammedWhitePawns(p) != 0)
        return false;
    const bool loneRook = p.m_nWhiteRooks == 1 && p.WhitePieceCount() == 1;
    if (!loneRook) {
        if (!p.m_nWhiteRooks)
            return false;
        int failing = -1, failures = 0;
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            if ((code == WB || code == WR || code == WQ) && !IsPinningBlackPieceOnKingLine(p, s)) {
                ++failures;
                failing = s;
            }
        }
        if (failures > 1)
            return false;
        if (failures == 1) {
            if (p.m_Squares[failing] != WR)
                return false;
            const int f = SquareFile(failing);
            for (int r = SquareRank(failing) - 1; r >= 1; --r)
                if (p.m_Squares[MakeSquare(f, r)])
                    return false;
            if (SquareRank(failing) > 0 && IsSquareAttackedByBlack(p, f, 0))
                return false;
        }
    }
    if (!p.m_nBlackPawns)
        return false;
    if (p.m_nBlackKingRank != 0) {
        int firstRook = -1;
        for (int s = 0; s < 64 && firstRook < 0; ++s)
            if (p.m_Squares[s] == WR)
                firstRook = s;
        for (int s = 0; s < 8; ++s)
            if (p.m_Squares[s] && s != firstRook)
                return false;
    }
    return CountMobileBlackPieces(p) <= 1;
}

bool IsWhiteRookFreeFromBackRank(const TChessboard& p)
{
    int rook = -1;
    for (int s = 0; s < 64 && rook < 0; ++s)
        if (p.m_Squares[s] == WR)
            rook = s;
    if (rook < 0)
        return false;
    if (SquareRank(rook) != 0 || p.m_nBlackKingRank != 0 || HasBlackKingFlightSquare(p))
        return true;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == BP && SquareFile(s) != SquareFile(rook) && SquareFile(s) != p.m_nBlackKingFile)
            return true;
    return false;
}

bool IsBlackRookNearlyTrapped(TChessboard& p, int s)
{
    if (!HasBlackNeighbourPiece(p, s) || CountSafeRookDirections(p, s) != 1)
        return false;
    if (p.m_nBlackRooks + p.m_nBlackQueens < 3)
        return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
            if ((df || dr) && IsOnBoard(f, r) && IsBlackRookOrQueen(p.m_Squares[MakeSquare(f, r)]))
                return true;
        }
    int free = 0;
    for (int q = 0; q < 64; ++q) {
        if (p.m_Squares[q] == BR)
            free += CountSafeRookDirections(p, q) > 1;
        else if (p.m_Squares[q] == BQ)
            free += CountSafeQueenDirections(p, q) > 1;
    }
    return free < 2;
}

bool IsBlackHeavyPieceNearlyTrapped(TChessboard& p)
{
    if (!p.m_nBlackQueens && !p.m_nBlackRooks)
        return false;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != BQ || CountSafeQueenDirections(p, s) != 1)
            continue;
        int queen = -1;
        for (int df = -1; df <= 1 && queen < 0; ++df)
            for (int dr = -1; dr <= 1 && queen < 0; ++dr) {
                const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                if ((df || dr) && IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == WQ)
                    queen = MakeSquare(f, r);
            }
        if (queen < 0)
            return true;
        uint8_t attackers[MAX_ATTACKERS];
        if (ListDirectUnpinnedBlackAttackersExceptKing(p, SquareFile(queen), SquareRank(queen), attackers) <= 1)
            return true;
    }
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == BR && IsBlackRookNearlyTrapped(p, s))
            return true;
    return false;
}
