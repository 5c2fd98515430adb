#include "engine/forced_mate/pawn_race_tests.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/blocked_figure_counts.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/selection_patterns.h"
#include "engine/runtime/search_data.h"

namespace {

inline bool IsBlackPawnCode(uint8_t code) { return (code & 0xDF) == BP; }

// The black man on (file, 8) beside the pawn's promotion square can be taken
// by the promotion without Black taking back.
bool IsUndefendedBlackManOnEighth(const TChessboard& p, int file)
{
    return file >= 0 && file <= 7 && IsBlackPiece(p.m_Squares[MakeSquare(file, 7)]) &&
           !IsSquareAttackedByBlack(p, file, 7);
}

// The first white bishop's square: the tracked one, or the first from a1.
int FirstWhiteBishopSquare(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces && p.m_WhiteBishopSquares[0] < 64)
        return p.m_WhiteBishopSquares[0];
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WB)
            return s;
    return -1;
}

}  // namespace

bool TestWhitePawnPromotionOnSquare(TChessboard& p, int square, int tolerance)
{
    const int f = SquareFile(square), r = SquareRank(square);   // r: 0 for the first rank
    const int toGo = 7 - r;                                      // pushes to the eighth rank
    const int whiteMoves = (p.m_nMoves + 1) / 2;
    // 1. One step from promotion onto a square Black cannot take back.
    if (r == 6) {
        if (p.m_Squares[MakeSquare(f, 7)] == 0 && !IsSquareAttackedByBlack(p, f, 7))
            return true;
        if (IsUndefendedBlackManOnEighth(p, f - 1) || IsUndefendedBlackManOnEighth(p, f + 1))
            return true;
    }
    // 2. Black has (almost) no free piece to stop the pawn: a race.
    const int freeBlack = p.m_nBlackQueens - CountStillBlockedBlackQueens(p) + p.m_nBlackRooks -
                          CountStillBlockedBlackRooks(p) + p.m_nBlackBishops - CountStillBlockedBlackBishops(p) +
                          p.m_nBlackKnights;   // blocked knights are not listed: all count as free
    const bool pawnsStop = DoBlackPawnsStopWhitePawn(p, f, r);
    if (freeBlack - tolerance <= 0 && !pawnsStop) {
        if (p.m_nBlackKingRank < r) {
            if (whiteMoves >= toGo)
                return true;
        } else if (p.WhitePieceCount() > 0 &&
                   KingDistance(p.WhiteKingSquare(), square) < ((p.m_nMoves + 1) & ~1) / 3) {
            const bool kingAside = p.m_nBlackKingRank == r || std::abs(p.m_nBlackKingFile - f) > 1;
            const int u = kingAside ? whiteMoves : (p.m_nMoves + 1) / 4;
            if (u >= toGo)
                return true;
        }
    }
    // 3. Black pieces that can stop a pawn.
    if (p.m_nBlackQueens || p.m_nBlackBishops || p.m_nBlackRooks || p.m_nBlackKnights > 1)
        return false;
    // 4. Far enough up the board for the moves left (one rank more when the
    // black king stands in front of the pawn).
    const int o = std::min(whiteMoves, 127) / 2;
    const int needed = o < 8 ? 7 - o : 0;
    int t = needed;
    if (std::abs(p.m_nBlackKingFile - f) <= 1 && p.m_nBlackKingRank > r)
        ++t;
    if (r < t)
        return false;
    // 5. No black pawn in the way.
    if (!pawnsStop)
        return true;
    // 6. Breaking through black pawns needs two white pieces and no black one.
    if (p.WhitePieceCount() < 2 || p.BlackPieceCount() > 0 || r < needed + 2)
        return false;
    // 7. A centre pawn with at most one black pawn in front.
    if (f >= 2 && f <= 5 && CountBlackPawnsInFrontOfSquare(p, f, r) <= 1)
        return true;
    // 8. Two heavy or knight helpers suffice; one needs a bishop beside it.
    const int u = p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteKnights;
    if (u >= 2)
        return true;
    if (u != 1 || p.m_nWhiteBishops == 0)
        return false;
    // 9. Bishops of both colours reach every blocker.
    if (p.m_nWhiteBishops >= 2 && HasOppositeColouredWhiteBishops(p))
        return true;
    // 10. A black pawn near the pawn's file on the colour the bishop cannot
    // reach holds it.
    const int bishop = FirstWhiteBishopSquare(p);
    if (bishop < 0)
        return true;
    for (int s = MakeSquare(0, r); s < 64; ++s)
        if (IsBlackPawnCode(p.m_Squares[s]) && std::abs(SquareFile(s) - f) <= 1 &&
            SquareColour(s) != SquareColour(bishop))
            return false;
    return true;
}

bool IsWhitePawnPathContested(const TChessboard& p, int file, int rank, int excepted)
{
    // Black pieces the sea-snake set-up has tied to their guard duties do
    // not count as free to stop the pawn.
    const bool searching = p.m_pSearchData && p.m_pSearchData->m_bSearchData;
    const TSmallByteSet* tied = searching ? &SearchDataOf(p)->m_SeaSnake.m_Sets[SS_SET_GUARD] : nullptr;
    for (int i = rank + 1; i <= 7; ++i) {
        if (i > rank + 1 && IsBlackPiece(p.m_Squares[MakeSquare(file, i)]))
            return true;
        uint8_t attackers[MAX_ATTACKERS];
        const int n = IsSquareAttackedByWhiteEx(p, file, i) ? ListDirectUnpinnedBlackAttackersExceptKing(p, file, i, attackers)
                                                            : ListDirectUnpinnedBlackAttackers(p, file, i, attackers);
        for (int k = 0; k < n; ++k) {
            const int s = attackers[k] & ATTACKER_SQUARE_MASK;
            if (s != excepted && !(tied && tied->Contains(static_cast<uint8_t>(s))))
                return true;
        }
    }
    return false;
}
