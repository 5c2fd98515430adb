#include "engine/white/king_region_counts.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/forced_mate/square_capturers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/board_edits.h"
#include "engine/runtime/search_data.h"
#include "engine/white/pending_services.h"
#include "engine/white/position_snapshot.h"

namespace {

int Sign(int x) { return (x > 0) - (x < 0); }

// The squares strictly between a and b on one line are empty.
bool IsEmptyBetween(const TChessboard& p, int a, int b)
{
    const int df = Sign(SquareFile(b) - SquareFile(a)), dr = Sign(SquareRank(b) - SquareRank(a));
    for (int s = a + 8 * dr + df; s != b; s += 8 * dr + df)
        if (p.m_Squares[s] != 0)
            return false;
    return true;
}

// The rook's way to the king along its file (alongFile) or rank: on the
// king's line the squares up to the king must be empty; on the line beside
// it, those short of the king's rank (file), unless it already stands there.
bool IsRookWayOpen(const TChessboard& p, int rook, bool alongFile)
{
    const int king = p.BlackKingSquare();
    const int own = alongFile ? SquareFile(rook) : SquareRank(rook);
    const int kingOwn = alongFile ? SquareFile(king) : SquareRank(king);
    if (own == kingOwn)
        return IsEmptyBetween(p, rook, king);
    const int cross = alongFile ? SquareRank(king) : SquareFile(king);
    if ((alongFile ? SquareRank(rook) : SquareFile(rook)) == cross)
        return true;
    const int corner = alongFile ? MakeSquare(SquareFile(rook), cross) : MakeSquare(cross, SquareRank(rook));
    return IsEmptyBetween(p, rook, corner);
}


int FirstSquareOf(const TChessboard& p, uint8_t code)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return s;
    return 255;
}

uint8_t EdgeLineTest(const TChessboard& p, int square, int more)
{
    const uint8_t side = GetBlackKingEdgeSide(p);
    if (side == 255)
        return 255;
    const int distance = side == 1 || side == 3 ? std::abs(SquareRank(square) - p.m_nBlackKingRank)
                                                : std::abs(SquareFile(square) - p.m_nBlackKingFile);
    return distance > more ? 1 : 0;
}

template <class List>
uint8_t SumAroundBlackKing(const TChessboard& p, List list)
{
    unsigned sum = 0;
    uint8_t attackers[MAX_ATTACKERS];
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r))
                sum += list(p, f, r, attackers);
        }
    return static_cast<uint8_t>(sum);
}

}  // namespace

int CountActiveWhiteRooksNearBlackKing(TChessboard& p)
{
    int whiteMinor = 255;
    if (p.m_nWhiteBishops)
        whiteMinor = p.m_bTrackWhitePieces ? p.m_WhiteBishopSquares[0] : FirstSquareOf(p, WB);
    else if (p.m_nWhiteKnights)
        whiteMinor = p.m_bTrackWhitePieces ? p.m_WhiteKnightSquares[0] : FirstSquareOf(p, WN);
    int blackMinor = p.m_nBlackBishops ? FirstSquareOf(p, BB) : 255;
    if (blackMinor == 255 && p.m_nBlackKnights)
        blackMinor = FirstSquareOf(p, BN);
    const int king = p.BlackKingSquare();
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != WR)
            continue;
        bool open = false;
        {
            // The minor pieces do not block the walks.
            TPlainlyEmptied white(p, whiteMinor), black(p, blackMinor);
            open = (std::abs(SquareFile(s) - SquareFile(king)) <= 1 && IsRookWayOpen(p, s, true))
                   || (std::abs(SquareRank(s) - SquareRank(king)) <= 1 && IsRookWayOpen(p, s, false));
        }
        if (open && !IsSquareAttackedByBlackIgnoringKing(p, SquareFile(s), SquareRank(s))
            && (KingDistance(s, king) > 1 || IsSquareAttackedByWhiteEx(p, SquareFile(s), SquareRank(s))))
            ++count;
    }
    return count;
}

bool AreKnightSquaresBlockedByBlack(const TChessboard& p, int file, int rank)
{
    static const int steps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    for (const auto& step : steps) {
        const int r = rank + step[0], f = file + step[1];
        if (!IsOnBoard(f, r))
            continue;
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (!IsBlackPiece(code) || code == BK)
            return false;
    }
    return true;
}

bool IsSquareInConeAhead(int a, int b)
{
    const int ra = SquareRank(a), rb = SquareRank(b);
    const bool stepBack = rb == ra - 1 && rb >= 2;
    const bool twoBack = rb == ra - 2 && rb >= 1;
    switch (std::abs(SquareFile(a) - SquareFile(b))) {
    case 0: return rb > ra || stepBack || twoBack;
    case 1: return rb > ra + 2 || (ra >= 2 && rb >= ra - 1);
    case 2: return rb > ra + 1 || (ra >= 1 && rb >= ra) || stepBack || twoBack;
    default: return false;
    }
}

bool HasWhiteHeldSquareInRect(TChessboard& p, int firstFile, int lastFile, int lastRank)
{
    const int blackKing = p.BlackKingSquare(), whiteKing = p.WhiteKingSquare();
    for (int f = firstFile; f <= lastFile; ++f)
        for (int r = 0; r <= lastRank; ++r) {
            if (IsSquareAttackedByBlackIgnoringKing(p, f, r))
                continue;
            const int s = MakeSquare(f, r);
            const bool kingNear = KingDistance(s, whiteKing) <= 1;
            bool held;
            if (KingDistance(s, blackKing) <= 1 && !kingNear) {
                // Beside the black king: two attackers, one of them direct.
                uint8_t attackers[MAX_ATTACKERS];
                const int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
                bool direct = false;
                for (int i = 0; i < n; ++i)
                    direct = direct || attackers[i] < 64;
                held = n > 1 && direct;
            } else {
                held = (kingNear && KingDistance(s, blackKing) > 1) || IsSquareAttackedByWhiteIgnoringKing(p, f, r);
            }
            if (held)
                return true;
        }
    return false;
}

bool HasWhiteHeldSquareInRectWithoutPiece(TChessboard& p, int firstFile, int lastFile, int lastRank, int square)
{
    TScopedLift lift(p, square);
    return HasWhiteHeldSquareInRect(p, firstFile, lastFile, lastRank);
}

bool IsAnySquareInRectAttackedByWhite(TChessboard& p, int firstFile, int lastFile, int lastRank, int square)
{
    TPlainlyEmptied emptied(p, square);
    for (int f = firstFile; f <= lastFile; ++f)
        for (int r = 0; r <= lastRank; ++r)
            if (IsSquareAttackedByWhite(p, f, r))
                return true;
    return false;
}

int CountBlackPiecesAroundBlackKing(const TChessboard& p)
{
    int count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if (!IsOnBoard(f, r))
                continue;
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            count += IsBlackPiece(code) && PieceKind(code) != KIND_PAWN;
        }
    return count - 1;   // the king itself
}

bool HasBlackPieceNextToBlackKing(const TChessboard& p)
{
    for (int dr = 1; dr >= -1; --dr)
        for (int df = -1; df <= 1; ++df) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                return true;
        }
    return false;
}

uint8_t IsSquareTwoLinesFromBlackKingAlongEdge(const TChessboard& p, int square)
{
    return EdgeLineTest(p, square, 1);
}

uint8_t IsSquareThreeLinesFromBlackKingAlongEdge(const TChessboard& p, int square)
{
    return EdgeLineTest(p, square, 2);
}

uint8_t SumUnpinnedWhiteAttackersAroundBlackKing(const TChessboard& p)
{
    return SumAroundBlackKing(p, ListUnpinnedWhiteAttackers);
}

uint8_t SumWhiteAttackersAroundBlackKing(const TChessboard& p)
{
    return SumAroundBlackKing(p, ListWhiteAttackersOfSquare);
}

int CountUnguardedSquaresAlongRay(const TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    int count = 0;
    for (int f = file + fileStep, r = rank + rankStep; IsOnBoard(f, r); f += fileStep, r += rankStep) {
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListDirectBlackAttackersExceptKing(p, f, r, attackers);
        bool weak = true;
        for (int i = 0; i < n && weak; ++i) {
            const int a = attackers[i] & ATTACKER_SQUARE_MASK;
            uint8_t guard;
            weak = (p.m_Squares[a] & 0xDF) == BP && !FindBlackAttackerExceptKing(p, SquareFile(a), SquareRank(a), &guard);
        }
        count += weak;
    }
    return count;
}

bool IsBlockedFigureOnStartSquare(const TChessboard& p, int square)
{
    if (!(p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    const TSearchData* data = SearchDataOf(p);
    for (int i = 0; i < data->m_nBlockedFigures && i < 8; ++i)
        if (p.m_BlockedSquares[i] == square && data->m_BlockedFigureSquares[i] == square)
            return true;
    return false;
}

bool HasFreeListedBlockedFigureNear(const TChessboard& p, int square)
{
    const TSearchData* data = SearchDataOf(p);
    for (int i = 0; i < data->m_nBlockedFigures && i < 8; ++i) {
        const int c = p.m_BlockedSquares[i];
        if (c >= 64 || KingDistance(c, square) > 1 || !data->m_PassedFigureSquares.Contains(data->m_BlockedFigureSquares[i]))
            continue;
        return !IsSquareAttackedByBlack(p, SquareFile(c), SquareRank(c));
    }
    return false;
}
