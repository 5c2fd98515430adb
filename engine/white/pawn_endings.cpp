#include "engine/white/pawn_endings.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "engine/predicates/candidate_services.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/white_captures_on_square.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/black_passed_pawns.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/king_region_counts.h"
#include "engine/white/pawn_line_clearing.h"
#include "engine/white/small_predicates.h"

namespace {

bool IsBlackPawnCode(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

bool IsOnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

// Free neighbours of the black king, counted up to `limit`.
int CountFreeBlackKingNeighbours(const TChessboard& p, int limit)
{
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) ||
                IsSquareAttackedByWhiteEx(p, f, r))
                continue;
            if (++n >= limit)
                return n;
        }
    return n;
}

// Two white minor pieces, the kings two apart, and a white pawn one or two
// ranks below the black king on its file or a neighbouring one.
bool IsMinorPiecePawnNet(const TChessboard& p)
{
    if (p.m_nWhiteKnights + p.m_nWhiteBishops != 2 || KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) != 2)
        return false;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int f = kf - 1; f <= kf + 1; ++f)
        for (int r = kr - 2; r <= kr - 1; ++r)
            if (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == WP)
                return true;
    return false;
}

}  // namespace

int8_t TestUnstoppableBlackPawnInMinorEnding(TChessboard& p)
{
    // 1. Material.
    const int whiteFigures = p.WhitePieceCount();
    const bool minorPair = whiteFigures == 2 && p.m_nWhiteKnights + p.m_nWhiteBishops == 2;
    if (!p.m_nBlackPawns || p.BlackPieceCount() || (whiteFigures > 1 && !minorPair))
        return 0;
    // 2. White's own race.
    bool whiteRace = false;
    for (int s = 8; s < 56 && p.m_nWhitePawns && !whiteRace; ++s)
        if (p.m_Squares[s] == WP && !HasBlackPawnInFrontSpan(p, SquareFile(s), SquareRank(s)) &&
            p.m_nMoves / 2 + 1 >= 7 - SquareRank(s))
            whiteRace = true;
    // 3. The black king's freedom, strict (two free squares) or loose (one).
    bool strict;
    if (!p.m_nWhiteQueens && (p.m_nWhitePawns < 3 || CountWhitePawnsNearBlackKing(p) < 3))
        strict = IsMinorPiecePawnNet(p) && CountWhitePiecesAttackingKingZone(p) > 1;
    else
        strict = true;
    const int free = CountFreeBlackKingNeighbours(p, strict ? 2 : 1);
    const bool kingFree = strict ? free == 2 : free >= 1;
    // 4-5. The black pawn.
    if (whiteRace)
        return kingFree && FindUnstoppableBlackPawn(p) != NoSquare ? -1 : 0;
    if (kingFree || (!p.m_nWhitePawns && whiteFigures == 1 && p.BlackEdgeDistance() != 0))
        return FindUnstoppableBlackPawn(p) != NoSquare ? 1 : 0;
    return 0;
}

bool DoesCapturingLastBlackFigureFreePawn(TChessboard& p)
{
    if (p.BlackPieceCount() != 1)
        return false;
    const int heavy = p.m_nWhiteRooks + p.m_nWhiteQueens, minor = p.m_nWhiteKnights + p.m_nWhiteBishops;
    if (!((heavy == 1 && minor == 0) || (heavy == 0 && minor == 2)))
        return false;
    int figure = -1;
    for (int s = 0; s < 64 && figure < 0; ++s)
        if (IsBlackPiece(p.m_Squares[s]) && p.m_Squares[s] >= BB)
            figure = s;
    if (figure < 0)
        return false;
    uint8_t capturers[WHITE_CAPTURERS_CAPACITY];
    const int n = ListLegalWhiteCapturersOfSquare(p, SquareFile(figure), SquareRank(figure), capturers);
    for (int i = 0; i < n; ++i) {
        const int from = capturers[i] & ATTACKER_SQUARE_MASK;
        const bool promotes = p.m_Squares[from] == WP && SquareRank(figure) == 7;
        TMove capture = MakeMove(from, figure, promotes ? KIND_QUEEN : 0);
        TChessboard* child = CopyToNextPly(p);
        if (MakeWhiteMove(*child, &capture) == MOVE_MADE && TestUnstoppableBlackPawnInMinorEnding(*child) == 1)
            return true;
    }
    return false;
}

bool TestScatteredBlackPawnsAgainstQueen(TChessboard& p)
{
    if (HasMovableBlackPiece(p))
        return false;
    const int queenFile = SquareFile(p.m_nWhiteQueenSquare);
    uint8_t seenFiles = 0, accepted = 0;
    for (int s = 8; s < 56; ++s) {
        const int f = SquareFile(s), r = SquareRank(s);
        if (!IsBlackPawnCode(p.m_Squares[s]) || (seenFiles & (1u << f)))
            continue;
        seenFiles |= static_cast<uint8_t>(1u << f);
        if ((f > 0 && (accepted & (1u << (f - 1)))) || (f < 7 && (accepted & (1u << (f + 1)))))
            return false;
        const uint8_t below = p.m_Squares[s - 8];
        if (IsBlackPiece(below) || below == WK)
            continue;
        const int q = std::abs(f - queenFile);
        if (q < 2 || std::abs(f - p.m_nWhiteKingFile) == 1 || r < 7 - q)
            return false;
        accepted |= static_cast<uint8_t>(1u << f);
    }
    return true;
}

bool CanRookReachSquareInMoves(const TChessboard& p, int rook, int file, int rank, int moves)
{
    const int target = MakeSquare(file, rank);
    const int rf = SquareFile(rook), rr = SquareRank(rook);
    if (rook == target)
        return true;
    if ((rf == file || rr == rank) && CanLineBeCleared(p, rf, rr, file, rank))
        return true;
    if (moves == 1)
        return false;
    // Turning on the rook's file at the target's rank, or on its rank at the
    // target's file; the turning square's own content is not asked.
    if (rr != rank) {
        const int turn = MakeSquare(rf, rank);
        if ((turn == rook || IsLineClearBetween(p, rook, turn)) && (turn == target || IsLineClearBetween(p, target, turn)) &&
            !IsSquareAttackedByBlack(p, rf, rank))
            return true;
    }
    if (rf != file) {
        const int turn = MakeSquare(file, rr);
        if ((turn == rook || IsLineClearBetween(p, rook, turn)) && (turn == target || IsLineClearBetween(p, turn, target)) &&
            !IsSquareAttackedByBlack(p, file, rr))
            return true;
    }
    return false;
}

bool CanBishopReachSquareInMoves(const TChessboard& p, int bishop, int file, int rank, int moves)
{
    const int target = MakeSquare(file, rank);
    if (bishop == target)
        return true;
    if (IsOnDiagonal(bishop, target) && CanLineBeCleared(p, SquareFile(bishop), SquareRank(bishop), file, rank))
        return true;
    if (moves == 1)
        return false;
    for (int df : {-1, 1})
        for (int dr : {-1, 1})
            for (int f = SquareFile(bishop) + df, r = SquareRank(bishop) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int s = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[s];
                if (IsWhitePiece(code))
                    break;
                if ((s == target || (IsOnDiagonal(s, target) && IsLineClearBetween(p, s, target))) &&
                    !IsSquareAttackedByBlack(p, f, r))
                    return true;
                if (IsBlackPiece(code))
                    break;
            }
    return false;
}
