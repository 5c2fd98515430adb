#include "engine/predicates/search_predicates.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/one_colour_play.h"

int CountBlackKingFreeSquares(const TChessboard& p)
{
    int free = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if (!IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                continue;
            if (!IsSquareAttackedByWhiteEx(p, f, r))
                ++free;
        }
    return free;
}

int CountBlackKingFreeSquaresLifted(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    p.m_Squares[king] = 0;
    const int free = CountBlackKingFreeSquares(p);
    p.m_Squares[king] = BK;
    return free;
}

bool HasWhitePieceOnOpenLineToBlackKing(const TChessboard& p)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (code != WN && code != WB && code != WR)
            continue;
        const int df = SquareFile(s) - kf, dr = SquareRank(s) - kr;
        const bool straight = (df == 0) != (dr == 0);
        const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
        const bool counts = (code == WN && (straight || diagonal)) || (code == WB && straight) ||
                            (code == WR && diagonal);
        if (!counts)
            continue;
        const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
        bool open = true;
        for (int f = kf + sf, r = kr + sr; MakeSquare(f, r) != s; f += sf, r += sr)
            if (p.m_Squares[MakeSquare(f, r)]) {
                open = false;
                break;
            }
        if (open)
            return true;
    }
    return false;
}

bool CanRemoveBlackBishopForOneColour(const TChessboard& p, int bishopSquare, int whiteColour)
{
    // 1. The bishop is out of the fight, mobile or without pawns to guard,
    //    and the white king walks on the white bishop's colour.
    TMove moves[MAX_MOVES];
    const int bishopMoves = GetBlackPieceMoves(p, bishopSquare, moves, MAX_MOVES);
    if (!IsBlackBishopSeparated(p, bishopSquare) || (bishopMoves < 5 && p.m_nBlackPawns != 0) ||
        SquareColour(p.WhiteKingSquare()) != whiteColour)
        return false;
    // 2.-3. White's knights can come near, and the pawns keep to their colours.
    if (!AreWhiteKnightApproachSquaresOpen(p) || !AreBlackPawnsOffColour(p, whiteColour))
        return false;
    // 4. White's knights, if any, play on the same colour and near the king.
    if (p.m_nWhiteKnights == 0)
        return true;
    for (int k = 0; k < (p.m_nWhiteKnights < 2 ? p.m_nWhiteKnights : 2); ++k)
        if (SquareColour(p.m_WhiteKnightSquares[k]) != whiteColour)
            return false;
    return AreWhiteKnightsCloseToBlackKing(p);
}

bool MatchesZugzwangTriangleReference(const TChessboard& /*position*/)
{
    // No zugzwang triangle is recorded yet; the heuristic is dropped.
    return false;
}

bool GenerateNextWhitePieceMoves(TChessboard& p, TMove* moves, int capacity, uint8_t& count, uint8_t& cursor)
{
    if (p.m_nWhiteKingChecker >= 0) {
        count = static_cast<uint8_t>(count + GenerateWhiteEvasions(p, moves, capacity));
        return false;
    }
    for (int s = cursor; s < 64; ++s) {
        if (!IsWhitePiece(p.m_Squares[s]))
            continue;
        const uint8_t n = GetWhitePieceMoves(p, s, moves, capacity);
        if (n > 0) {
            count = n;
            cursor = static_cast<uint8_t>(s + 1);
            return true;
        }
    }
    return false;
}
