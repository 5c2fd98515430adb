#include "engine/forced_mate/pawn_race_tests.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/black/active_material.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/white_attacking_moves.h"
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

bool DoesWhiteMoveKeepBlackPromotionGuarded(TChessboard& p, int from, int to)
{
    for (int s = 8; s < 16; ++s) {
        if (s == to || !IsBlackPawnCode(p.m_Squares[s]) || p.m_Squares[s - 8] != 0)
            continue;
        const int f = SquareFile(s);
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListDirectUnpinnedWhiteAttackers(p, f, 0, attackers);
        if (n != 1 || (attackers[0] & ATTACKER_SQUARE_MASK) != from)
            continue;
        // The man moved, counts kept: the square and the king lose its guard?
        const uint8_t man = p.m_Squares[from], there = p.m_Squares[to];
        const int8_t kingFile = p.m_nWhiteKingFile, kingRank = p.m_nWhiteKingRank;
        p.m_Squares[from] = 0;
        p.m_Squares[to] = man;
        if (PieceKind(man) == KIND_KING) {
            p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(to));
            p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(to));
        }
        const bool lost = !IsSquareAttackedByWhite(p, f, 0) &&
                          !IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
        p.m_Squares[to] = there;
        p.m_Squares[from] = man;
        p.m_nWhiteKingFile = kingFile;
        p.m_nWhiteKingRank = kingRank;
        if (lost)
            return false;
    }
    return true;
}

namespace {

bool IsNextTo(int a, int b) { return KingDistance(a, b) == 1; }

// Black has enough play elsewhere that White cannot spend moves on the pawn.
bool HasBlackCounterplay(TChessboard& p)
{
    const int w = p.WhitePieceCount();
    if (w == 1)
        return true;
    if (w == 2) {
        const int figures =
            p.BlackPieceCount() - (p.m_nBlackRooks + p.m_nBlackQueens < 2 ? 1 : 0);
        if (p.m_nWhiteRooks + p.m_nWhiteQueens == 0 || figures >= 3)
            return true;
    }
    if ((p.m_nHeuristics & SH_KEEPKINGONTHEEDGE) && p.BlackPieceCount() > 0) {
        int low = 0;
        for (int s = 0; s < 24; ++s)
            low += IsBlackPawnCode(p.m_Squares[s]);
        return low >= 3;
    }
    if (3 * (p.m_nBlackKnights + p.m_nBlackBishops) + 9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks < 11)
        return false;
    const int active = BlackActiveMaterial(p) - p.m_nBlackPawns;
    if (active < 11 ||
        active - (27 * p.m_nWhiteQueens + 15 * p.m_nWhiteRooks + 9 * p.m_nWhiteBishops + 9 * p.m_nWhiteKnights) / 2 < 0)
        return false;
    const int king = p.BlackKingSquare();
    const uint8_t code = p.m_Squares[king];
    p.m_Squares[king] = 0;
    const int free = CountBlackKingFreeSquares(p);
    p.m_Squares[king] = code;
    return free >= 3;
}

// No white king, white pawn or black pawn on the files next to and on
// `file` below `rank`, and White does not hold the square: a blocker there
// can be chased off.
bool IsBlockerChaseable(const TChessboard& p, int file, int rank)
{
    for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f)
        for (int r = 0; r < rank; ++r) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (code == WK || code == WP || IsBlackPawnCode(code))
                return false;
        }
    return !IsSquareAttackedByWhiteEx(p, file, rank);
}

// A white man on the promotion square in front of a pawn on the second
// rank: Black takes it and promotes.
bool IsPromotionBlockerLost(TChessboard& p, int file)
{
    const int blocker = MakeSquare(file, 0), pawn = MakeSquare(file, 1);
    uint8_t attacker;
    const bool takeable = (IsNextTo(p.BlackKingSquare(), blocker) && !IsSquareAttackedByWhiteEx(p, file, 0)) ||
                          FindBlackAttackerExceptKing(p, file, 0, &attacker);
    if (!takeable)
        return false;
    if (!IsNextTo(p.BlackKingSquare(), pawn) && !IsSquareAttackedByBlackIgnoringKing(p, file, 1) &&
        IsSquareAttackedByWhite(p, file, 1))
        return false;
    if (IsSquareAttackedByWhite(p, file, 0))
        return false;
    TMove moves[WHITE_ATTACKING_MOVES_CAPACITY];
    const int n = GenerateWhiteMovesAttackingSquare(p, file, 0, moves);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nFrom != blocker)
            return false;
    return true;
}

}  // namespace

uint8_t TestBlackPawnOnSquare(TChessboard& p, int a, int b, bool strict, uint8_t* flag)
{
    const int square = MakeSquare(a, b);
    uint8_t result = 1;
    if (p.IsWhiteToMove()) {
        // 1. White to move: can White take or stop the pawn at once?
        const int wk = p.WhiteKingSquare();
        bool takes = false;
        if (KingDistance(wk, square) <= 1) {
            p.m_Squares[wk] = 0;
            takes = !IsSquareAttackedByBlack(p, a, b);
            p.m_Squares[wk] = WK;
        }
        takes = takes || CanWhitePawnCaptureOn(p, a, b);
        uint8_t attacker = 0;
        if (takes) {
            if (strict)
                return 0;
            result = 254;
        } else if (!FindWhiteAttackerExceptKing(p, a, b, &attacker) || (attacker & ATTACKER_PINNED)) {
            result = 1;
        } else if (!IsBlackPawnCode(p.m_Squares[square]) || p.WhitePieceCount() != 1) {
            if (strict)
                return 0;
            result = 254;
        } else if (CanBlackPawnTakeOn(p, a, b) || KingDistance(p.BlackKingSquare(), square) <= 1 ||
                   !DoesWhiteMoveKeepBlackPromotionGuarded(p, attacker & ATTACKER_SQUARE_MASK, square)) {
            result = 255;
        } else {
            if (strict)
                return 0;
            result = 254;
        }
    } else {
        // 2. Black to move: a capture onto a square White cannot retake.
        for (int df = -1; df <= 1; df += 2) {
            const int f = a + df;
            if (f < 0 || f > 7 || b == 0 || !IsWhitePiece(p.m_Squares[MakeSquare(f, b - 1)]))
                continue;
            if (b != 1 && TestBlackPawnOnSquare(p, f, b - 1, strict) == 0)
                continue;
            const uint8_t code = p.m_Squares[square];
            p.m_Squares[square] = 0;
            const bool retaken = IsSquareAttackedByWhite(p, f, b - 1);
            p.m_Squares[square] = code;
            if (!retaken)
                return 1;
        }
        result = 1;
    }
    // 3. Black's counterplay elsewhere.
    const bool m = HasBlackCounterplay(p);
    // 4. The path down to the first rank.
    for (int i = b - 1; i >= 0; --i) {
        const int s = MakeSquare(a, i);
        const uint8_t code = p.m_Squares[s];
        if (IsWhitePiece(code)) {
            if (i == 0 && b == 1 && m && IsPromotionBlockerLost(p, a))
                return 255;
            if (flag && !strict && m && code != WK && code != WP && IsBlockerChaseable(p, a, i))
                *flag = 1;
            return 0;
        }
        if (IsBlackPawnCode(code))
            return 0;
        if (!m) {
            uint8_t attacker;
            if (FindUnpinnedWhiteAttackerExceptKing(p, a, i, &attacker))
                return 0;
        } else {
            uint8_t attackers[MAX_ATTACKERS];
            const int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, a, i, attackers);
            for (int k = 0; k < n; ++k)
                if (p.m_Squares[attackers[k] & ATTACKER_SQUARE_MASK] == WP)
                    return 0;
            if (n > 0) {
                if (!IsSquareAttackedByBlackIgnoringKing(p, a, i)) {
                    if (n >= 2)
                        return 0;
                    if (!IsNextTo(p.BlackKingSquare(), s) || IsNextTo(p.WhiteKingSquare(), s)) {
                        if (flag && !strict && IsBlockerChaseable(p, a, i))
                            *flag = 1;
                        return 0;
                    }
                }
                result = 255;
            }
        }
        if (IsNextTo(p.WhiteKingSquare(), s) && !IsSquareAttackedByBlack(p, a, i))
            return 0;
    }
    return result;
}
