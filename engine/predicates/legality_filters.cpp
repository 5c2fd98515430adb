#include "engine/predicates/legality_filters.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/line_geometry.h"

namespace {

constexpr int FilterCapacity = 256;

struct TSide {
    bool m_bWhite;
    int m_nKingFile, m_nKingRank, m_nChecker;
    uint8_t m_nKing, m_nPawn, m_nEnemyPawn;
};

TSide SideOf(const TChessboard& p, bool white)
{
    if (white)
        return {true, p.m_nWhiteKingFile, p.m_nWhiteKingRank, p.m_nWhiteKingChecker, WK, WP, BP};
    return {false, p.m_nBlackKingFile, p.m_nBlackKingRank, p.m_nBlackKingChecker, BK, BP, WP};
}

bool AttackedByEnemy(const TChessboard& p, const TSide& side, int square)
{
    return side.m_bWhite ? IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square))
                         : IsSquareAttackedByWhiteEx(p, SquareFile(square), SquareRank(square));
}

bool AttackedByEnemyFullScan(const TChessboard& p, const TSide& side, int square)
{
    return side.m_bWhite ? IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square))
                         : IsSquareAttackedByWhite(p, SquareFile(square), SquareRank(square));
}

// A non-king piece pinned against its king leaves the line through both.
// The pin lookup runs only where a pin is possible: on a line with the king
// and, on an edge square, only along the edge the king shares.
bool BreaksPin(const TChessboard& p, const TSide& side, int from, int to)
{
    const int ff = SquareFile(from), fr = SquareRank(from), kf = side.m_nKingFile, kr = side.m_nKingRank;
    const bool onLine = ff == kf || fr == kr || std::abs(ff - kf) == std::abs(fr - kr);
    if (!onLine)
        return false;
    const bool edge = ff == 0 || ff == 7 || fr == 0 || fr == 7;
    if (edge && !((ff == kf && (kf == 0 || kf == 7)) || (fr == kr && (kr == 0 || kr == 7))))
        return false;
    const int tf = SquareFile(to), tr = SquareRank(to);
    if ((ff - tf) * (fr - kr) == (fr - tr) * (ff - kf))
        return false;  // the move stays on the line
    return side.m_bWhite ? IsPinnedAgainstWhiteKing(p, ff, fr) : IsPinnedAgainstBlackKing(p, ff, fr);
}

bool EnPassantExposes(TChessboard& p, const TSide& side, const TMove& move)
{
    return side.m_bWhite ? IsWhiteMoveExposingKing(p, move) : DoesEnPassantExposeBlackKing(p, move);
}

// The castling keeps its rights (king and rook on their squares of the
// search's root and untouched since) and passes over no attacked square.
bool IsCastlingLegal(const TChessboard& p, const TSide& side, int from, int to)
{
    if (AttackedByEnemy(p, side, to))
        return false;
    const int step = to > from ? 1 : -1;
    for (int s = to - step; s != from; s -= step)
        if (AttackedByEnemy(p, side, s))
            return false;
    const int corner = (to > from ? 7 : 0) + (side.m_bWhite ? 0 : 56);
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    return root && root->m_Squares[from] == p.m_Squares[from] && root->m_Squares[corner] == p.m_Squares[corner] &&
           IsSquareUntouchedSinceRoot(p, from) && IsSquareUntouchedSinceRoot(p, corner);
}

bool IsLegal(TChessboard& p, const TSide& side, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const uint8_t piece = p.m_Squares[from];
    const int checker = side.m_nChecker;
    if (piece == side.m_nKing) {
        if (checker >= 0) {
            // In check the king is lifted, so that it cannot hide behind
            // itself on the checking line.
            p.m_Squares[from] = 0;
            const bool attacked = AttackedByEnemyFullScan(p, side, to);
            p.m_Squares[from] = piece;
            return !attacked;
        }
        if (std::abs(SquareFile(to) - SquareFile(from)) >= 2)
            return IsCastlingLegal(p, side, from, to);
        return from == to || !AttackedByEnemy(p, side, to);
    }
    if (checker == 64 || BreaksPin(p, side, from, to))
        return false;
    const bool enPassant = (piece & 0xDF) == side.m_nPawn && SquareFile(from) != SquareFile(to) &&
                           p.m_Squares[to] == 0;
    if (checker < 0)
        return !enPassant || !EnPassantExposes(p, side, move);
    if (to == checker || IsSquareBetween(to, checker, MakeSquare(side.m_nKingFile, side.m_nKingRank)))
        return !enPassant || !EnPassantExposes(p, side, move);
    // The en-passant capture of a checking pawn that has just made its
    // double step.
    const int behind = side.m_bWhite ? checker + 8 : checker - 8;
    const int doubleFrom = side.m_bWhite ? checker + 16 : checker - 16;
    return enPassant && to == behind && SquareRank(checker) == (side.m_bWhite ? 4 : 3) &&
           p.m_Squares[checker] == side.m_nEnemyPawn && p.m_LastMove.m_nFrom == doubleFrom &&
           p.m_LastMove.m_nTo == checker && !EnPassantExposes(p, side, move);
}

int Filter(TChessboard& p, TMove* moves, int count, bool white, bool pinsOnly)
{
    if (count <= 0)
        return 0;
    const TSide side = SideOf(p, white);
    TMove kept[FilterCapacity];
    int n = 0;
    for (int i = 0; i < count && i < FilterCapacity; ++i) {
        const TMove& move = moves[i];
        const bool legal = pinsOnly ? p.m_Squares[move.m_nFrom] == side.m_nKing ||
                                          !BreaksPin(p, side, move.m_nFrom, move.m_nTo)
                                    : IsLegal(p, side, move);
        if (legal)
            kept[n++] = move;
    }
    std::memcpy(moves, kept, n * sizeof(TMove));
    return n;
}

}  // namespace

int FilterLegalBlackMoves(TChessboard& p, TMove* moves, int count)
{
    return Filter(p, moves, count, false, false);
}

int FilterLegalWhiteMoves(TChessboard& p, TMove* moves, int count)
{
    return Filter(p, moves, count, true, false);
}

int FilterPinnedWhiteMoves(TChessboard& p, TMove* moves, int count)
{
    return Filter(p, moves, count, true, (p.m_nHeuristics & SH_SINGLEQUEENMATE) == 0);
}
