#include "engine/white/rook_sweep_tests.h"

#include <cstdlib>
#include <vector>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/material_wins.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/moves_onto_square.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_move_makers.h"

namespace {

bool IsBlackPawnCode(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

bool IsBlackPawnAt(const TChessboard& p, int file, int rank)
{
    return IsOnBoard(file, rank) && IsBlackPawnCode(p.m_Squares[MakeSquare(file, rank)]);
}

bool IsOnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

bool IsOnFileOrRank(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }

// The line piece on `from`, standing on `at`, would bear on the square
// along its own lines (the squares between empty once `from` is left).
bool BearsOn(TChessboard& p, uint8_t code, int from, int at, int square)
{
    const bool line = ((code & KIND_BISHOP) && IsOnDiagonal(at, square)) ||
                      ((code & KIND_ROOK) == KIND_ROOK && IsOnFileOrRank(at, square));
    return line && IsLineClearWithSquareVacated(p, at, square, from);
}

// Worth trying as a guard of the square: the move lands where the piece
// guards it, or a bishop or rook already guards it from where it stands.
bool MightGuard(TChessboard& p, const TMove& move, int square)
{
    const uint8_t code = p.m_Squares[move.m_nFrom];
    const int to = move.m_nTo;
    switch (PieceKind(code)) {
    case KIND_KING:
        return KingDistance(to, square) == 1;
    case KIND_PAWN:
        return SquareRank(to) == SquareRank(square) + 1 && std::abs(SquareFile(to) - SquareFile(square)) == 1;
    case KIND_KNIGHT: {
        const int df = std::abs(SquareFile(to) - SquareFile(square)), dr = std::abs(SquareRank(to) - SquareRank(square));
        return df * dr == 2;
    }
    case KIND_BISHOP:
    case KIND_ROOK:
        return BearsOn(p, code, move.m_nFrom, to, square) || BearsOn(p, code, move.m_nFrom, move.m_nFrom, square);
    case KIND_QUEEN:
        return BearsOn(p, code, move.m_nFrom, to, square);
    default:
        return false;
    }
}

int FirstWhiteRook(const TChessboard& p)
{
    if (!p.m_nWhiteRooks)
        return NoSquare;
    if (p.m_bTrackWhitePieces)
        return p.m_WhiteRookSquares[0];
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WR)
            return s;
    return NoSquare;
}

// Every white pawn has a black pawn in its cone ahead (its file and the two
// beside, up to the seventh rank).
bool AreWhitePawnsHeld(const TChessboard& p)
{
    for (int s = 8; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        bool held = false;
        for (int r = SquareRank(s) + 1; r <= 6 && !held; ++r)
            for (int f = SquareFile(s) - 1; f <= SquareFile(s) + 1; ++f)
                held = held || IsBlackPawnAt(p, f, r);
        if (!held)
            return false;
    }
    return true;
}

// The files beside `file` hold no black pawn below `threshold` (unless a
// white pawn stands right below it) and no white pawn on the second or
// third rank.
bool AreNeighbourFilesClear(const TChessboard& p, int file, int threshold)
{
    for (int nf : {file - 1, file + 1}) {
        if (nf < 0 || nf > 7)
            continue;
        for (int r = 1; r <= 6; ++r) {
            const uint8_t code = p.m_Squares[MakeSquare(nf, r)];
            if (IsBlackPawnCode(code) && !(r >= threshold && p.m_Squares[MakeSquare(nf, r - 1)] == WP))
                return false;
            if (code == WP && (r == 1 || r == 2))
                return false;
        }
    }
    return true;
}

}  // namespace

bool CanBlackGuardSquareSafely(TChessboard& p, int square)
{
    for (int from = 0; from < 64; ++from) {
        if (from == square || !IsBlackPiece(p.m_Squares[from]))
            continue;
        TMove moves[MAX_MOVES];
        const int n = GetBlackPieceMoves(p, from, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            if (!MightGuard(p, moves[i], square))
                continue;
            TMove move = moves[i];
            TChessboard* child = CopyToNextPly(p);
            const uint8_t made = MakeBlackMove(*child, &move, 0);
            if (made == MOVE_NO_MATE_LEFT)
                return true;
            if (made == MOVE_REFUSED)
                continue;
            if (IsSquareAttackedByBlack(*child, SquareFile(square), SquareRank(square)) &&
                !IsLastMovedPieceHanging(*child) && !HasWhiteMateInTwoByChecks(*child))
                return true;
        }
    }
    return false;
}

bool CanBlackReachSquareSafely(TChessboard& p, int square)
{
    if (p.IsWhiteToMove()) {
        // The question is put to Black after a White pass; in check White
        // cannot pass, and asking the same position again would never end.
        if (p.m_nWhiteKingChecker >= 0)
            return true;
        return CanBlackReachSquareSafely(PassOnNextPly(p), square);
    }
    TMove moves[MOVES_ONTO_SQUARE_CAPACITY];
    const int n = ListPseudoLegalBlackMovesOntoSquare(p, square, moves);
    const int king = p.BlackKingSquare();
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nFrom == king)
            continue;
        TMove move = moves[i];
        TChessboard* child = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*child, &move, 0);
        if (made == MOVE_NO_MATE_LEFT)
            return true;
        if (made != MOVE_REFUSED && !HasWhiteMateInOne(*child))
            return true;
    }
    return false;
}

int FindMiddleFileBetweenBlackPawns(const TChessboard& p, const TSmallByteSet& pawns)
{
    const int rook = FirstWhiteRook(p);
    if (p.m_nWhiteRooks != 1 || rook == NoSquare || SquareRank(rook) != 0 || pawns.m_nCount < 2 ||
        p.BlackPieceCount() || p.m_nWhiteKnights || p.m_nWhiteBishops || p.m_nWhiteQueens)
        return 0;
    if (!AreWhitePawnsHeld(p))
        return 0;
    int d = -1, e = -1;
    for (int i = 0; i < pawns.m_nCount; ++i)
        if (pawns.m_Members[i] < 16) {
            d = e;
            e = SquareFile(pawns.m_Members[i]);
        }
    if (d < 0 || std::abs(d - e) != 4)
        return 0;
    for (int i = 0; i < pawns.m_nCount; ++i) {
        const int s = pawns.m_Members[i];
        if (s < 32 && SquareRank(s) != 1) {
            const int f = SquareFile(s);
            if (std::abs(f - d) == 1 || std::abs(f - e) == 1)
                return 0;
        }
    }
    return (d + e) / 2;
}

bool TestRookOnFirstRankAgainstPawns(const TChessboard& p)
{
    if (p.m_nWhitePawns != 1 || p.m_nWhiteRooks != 1 || p.m_nWhiteKnights || p.m_nWhiteBishops || p.m_nWhiteQueens ||
        p.BlackPieceCount())
        return false;
    const int rook = FirstWhiteRook(p);
    if (rook == NoSquare || SquareRank(rook) != 0)
        return false;
    // A black pawn diagonally above could take it.
    for (int side : {-1, 1}) {
        const int f = SquareFile(rook) + side;
        if (IsBlackPawnAt(p, f, 1) && IsBlackMoveSafeFromPin(p, MakeSquare(f, 1), rook))
            return false;
    }
    if (KingDistance(rook, p.BlackKingSquare()) == 1)
        return false;
    int pawns = 0, low = 0;
    uint8_t files = 0;
    for (int s = 8; s < 56; ++s) {
        if (!IsBlackPawnCode(p.m_Squares[s]))
            continue;
        ++pawns;
        low += s < 17;
        files |= static_cast<uint8_t>(1u << SquareFile(s));
    }
    // No two black pawns on neighbouring files.
    return pawns >= 2 && low >= 2 && !(files & (files >> 1));
}

bool FindTwoBlackPawnGroupFiles(const TChessboard& p, uint8_t files[2])
{
    // 1. The men.
    if (!p.m_bTrackWhitePieces || p.m_nBlackPawns < 3 || !p.m_nWhiteRooks || SquareRank(p.m_WhiteRookSquares[0]) != 0)
        return false;
    std::vector<int> pawns;
    for (int s = 8; s < 56; ++s)
        if (IsBlackPawnCode(p.m_Squares[s]))
            pawns.push_back(s);
    if (pawns.size() < 2 || SquareRank(pawns[0]) != 1)
        return false;
    const int second = pawns[1];
    if (p.m_Squares[pawns[0] - 8] == WR) {
        if (SquareRank(second) != 1)
            return false;
    } else {
        const int sf = SquareFile(second);
        if (second >= 24 || p.m_Squares[second - 8] == WP || (sf > 0 && p.m_Squares[second - 9] == WP) ||
            (sf < 7 && p.m_Squares[second - 7] == WP))
            return false;
    }
    // 2. The kings.
    if (p.m_nWhiteKingRank >= p.m_nBlackKingRank)
        return false;
    // 3. File a: a chain of black pawns from the second rank up.
    int a = -1;
    for (int s : pawns) {
        if (SquareRank(s) != 1 || a >= 0)
            continue;
        const int file = SquareFile(s);
        for (int m = 1; m < 5;) {
            if (IsBlackPawnAt(p, file, m) &&
                (IsBlackPawnAt(p, file, m + 1) || (!p.m_Squares[MakeSquare(file, m + 1)] && IsBlackPawnAt(p, file, m + 2)))) {
                a = file;
                break;
            }
            m += IsBlackPawnAt(p, file, m) ? 1 : 2;
        }
    }
    if (a < 0 || !(IsBlackPawnAt(p, a, 2) || IsBlackPawnAt(p, a, 3)))
        return false;
    // 4. Its neighbouring files.
    if (!AreNeighbourFilesClear(p, a, 5))
        return false;
    // 5. File b: the first other pawn without a white pawn right below it.
    int b = -1, bRank = 0;
    for (int s : pawns)
        if (SquareFile(s) != a && p.m_Squares[s - 8] != WP) {
            b = SquareFile(s);
            bRank = SquareRank(s);
            break;
        }
    if (b < 0 || !AreNeighbourFilesClear(p, b, bRank + 2))
        return false;
    // 6. The answer.
    files[0] = static_cast<uint8_t>(a);
    files[1] = static_cast<uint8_t>(b);
    return true;
}
