#include "engine/white/white_moves_to_square.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/boxed_figures.h"
#include "engine/predicates/line_geometry.h"

namespace {

constexpr uint8_t PromotionOrder[4] = {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT};
// Ray orders of the finders: diagonals up-right, down-right, up-left,
// down-left; then down and up the file, left and right along the rank.
constexpr int DiagonalsUpRightFirst[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int FileThenRank[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

// The square holds no piece between a and b on their common line.
bool IsPathClear(const TChessboard& p, int a, int b)
{
    const int df = SquareFile(b) - SquareFile(a), dr = SquareRank(b) - SquareRank(a);
    const int fs = (df > 0) - (df < 0), rs = (dr > 0) - (dr < 0);
    for (int s = a + 8 * rs + fs; s != b; s += 8 * rs + fs)
        if (p.m_Squares[s])
            return false;
    return true;
}

bool SharesLine(int a, int b, bool straight, bool diagonal)
{
    if (a == b || a >= 64 || b >= 64)
        return false;
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    return (straight && (df == 0 || dr == 0)) || (diagonal && df == dr);
}

// The white king may step onto t: Black does not attack it once the king
// has left its square.
bool IsKingStepSafe(TChessboard& p, int t)
{
    const int king = p.WhiteKingSquare();
    const uint8_t code = p.m_Squares[king];
    p.m_Squares[king] = 0;
    const bool attacked = IsSquareAttackedByBlack(p, SquareFile(t), SquareRank(t));
    p.m_Squares[king] = code;
    return !attacked;
}

void AppendPawnMove(TMove* moves, int& n, int from, int to)
{
    if (SquareRank(to) == 7)
        for (uint8_t kind : PromotionOrder)
            moves[n++] = MakeMove(from, to, kind);
    else
        moves[n++] = MakeMove(from, to);
}

// The en-passant square behind a black pawn that has just made its double
// step past it, or none.
bool IsEnPassantTarget(const TChessboard& p, int t)
{
    if (SquareRank(t) != 5 || p.m_Squares[t])
        return false;
    const TMove& last = p.m_LastMove;
    const uint8_t below = p.m_Squares[t - 8];
    return last.m_nFrom == t + 8 && last.m_nTo == t - 8 && IsBlackPiece(below) && PieceKind(below) == KIND_PAWN;
}

template <bool Legal>
void AppendEnPassantCaptures(TChessboard& p, int t, TMove* moves, int& n)
{
    const int file = SquareFile(t);
    for (int from : {t - 9, t - 7}) {
        if ((from == t - 9 && file == 0) || (from == t - 7 && file == 7) || p.m_Squares[from] != WP)
            continue;
        if constexpr (Legal)
            if (IsPinnedAgainstWhiteKingWithSquareVacated(p, SquareFile(from), SquareRank(from), file, SquareRank(t),
                                                          t - 8))
                continue;
        moves[n++] = MakeMove(from, t);
    }
}

// The shared walk of both generators; the legal one adds the pin and king
// safety tests (and lifts the king for the latter, putting it back).
template <bool Legal>
int WalkWhiteMovesToSquare(TChessboard& p, int t, TMove* moves)
{
    int n = 0;
    const int king = p.WhiteKingSquare(), checker = p.m_nWhiteKingChecker;
    const int file = SquareFile(t), rank = SquareRank(t);
    auto kingStep = [&] {
        if (KingDistance(king, t) == 1 && (!Legal || IsKingStepSafe(p, t)))
            moves[n++] = MakeMove(king, t);
    };
    // 1. In check, only a square that takes or blocks a single checker
    // admits moves of other pieces.
    if (checker >= 0 && checker != t && (checker == 64 || !IsSquareBetween(t, checker, king))) {
        // A pawn that gives check by its double step is taken en passant
        // behind it: that capture answers the check too.
        if (Legal && checker < 64 && IsEnPassantTarget(p, t) && checker == t - 8)
            AppendEnPassantCaptures<Legal>(p, t, moves, n);
        kingStep();
        return n;
    }
    // 2. Knights.
    if (p.m_nWhiteKnights) {
        uint8_t targets[8];
        const int k = ListKnightTargetsInOffsetOrder(t, targets);
        for (int i = 0; i < k; ++i)
            if (p.m_Squares[targets[i]] == WN &&
                (!Legal || !IsWhitePiecePinned(p, SquareFile(targets[i]), SquareRank(targets[i]))))
                moves[n++] = MakeMove(targets[i], t);
    }
    // 3, 4. Line pieces, through the tracked squares when they are exact.
    auto lineMove = [&](int from) {
        if (!Legal || IsWhiteMoveSafeFromPin(p, from, t))
            moves[n++] = MakeMove(from, t);
    };
    if (p.m_bTrackWhitePieces) {
        if (p.m_nWhiteQueens && SharesLine(p.m_nWhiteQueenSquare, t, true, true) &&
            IsPathClear(p, p.m_nWhiteQueenSquare, t))
            lineMove(p.m_nWhiteQueenSquare);
        for (int i = 0; i < p.m_nWhiteBishops && i < 2; ++i)
            if (SharesLine(p.m_WhiteBishopSquares[i], t, false, true) && IsPathClear(p, p.m_WhiteBishopSquares[i], t))
                lineMove(p.m_WhiteBishopSquares[i]);
        for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
            if (SharesLine(p.m_WhiteRookSquares[i], t, true, false) && IsPathClear(p, p.m_WhiteRookSquares[i], t))
                lineMove(p.m_WhiteRookSquares[i]);
    } else {
        auto rays = [&](const int (&steps)[4][2], uint8_t mask) {
            for (const auto& d : steps) {
                for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
                    const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                    if (!code)
                        continue;
                    if (IsWhitePiece(code) && (code & mask) == mask)
                        lineMove(MakeSquare(f, r));
                    break;
                }
            }
        };
        static constexpr int Diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        static constexpr int Straights[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        if (p.m_nWhiteBishops + p.m_nWhiteQueens)
            rays(Diagonals, 0x44);
        if (p.m_nWhiteRooks + p.m_nWhiteQueens)
            rays(Straights, 0x48);
    }
    // 5. Pawns.
    if (rank >= 2 && p.m_nWhitePawns) {
        auto pawnMove = [&](int from) {
            if (!Legal || IsWhiteMoveSafeFromPin(p, from, t))
                AppendPawnMove(moves, n, from, t);
        };
        if (!p.m_Squares[t]) {
            if (p.m_Squares[t - 8] == WP)
                pawnMove(t - 8);
            else if (rank == 3 && !p.m_Squares[t - 8] && p.m_Squares[t - 16] == WP)
                pawnMove(t - 16);
            if (IsEnPassantTarget(p, t))
                AppendEnPassantCaptures<Legal>(p, t, moves, n);
        } else if (IsBlackPiece(p.m_Squares[t])) {
            if (file > 0 && p.m_Squares[t - 9] == WP)
                pawnMove(t - 9);
            if (file < 7 && p.m_Squares[t - 7] == WP)
                pawnMove(t - 7);
        }
    }
    // 6. The king, last.
    kingStep();
    return n;
}

// The first White bishop or queen on the diagonals of t (up-right,
// down-right, up-left, down-left), then rook or queen on the file and rank
// (down, up, left, right), that `accept` takes; -1 when none. The first
// piece met ends a ray.
template <class Accept>
int FindWhiteLinePieceOnRays(const TChessboard& p, int t, Accept accept)
{
    auto ray = [&](const int (&steps)[4][2], uint8_t mask) {
        for (const auto& d : steps)
            for (int f = SquareFile(t) + d[0], r = SquareRank(t) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (!code)
                    continue;
                if (IsWhitePiece(code) && (code & mask) == mask && accept(MakeSquare(f, r)))
                    return MakeSquare(f, r);
                break;
            }
        return -1;
    };
    int s = -1;
    if (p.m_nWhiteBishops + p.m_nWhiteQueens)
        s = ray(DiagonalsUpRightFirst, 0x44);
    if (s < 0 && p.m_nWhiteRooks + p.m_nWhiteQueens)
        s = ray(FileThenRank, 0x48);
    return s;
}

}  // namespace

int ListKnightTargetsInOffsetOrder(int square, uint8_t* targets)
{
    // (file step, rank step) in increasing order of the square offset.
    static constexpr int Steps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    int n = 0;
    for (const auto& d : Steps) {
        const int f = SquareFile(square) + d[0], r = SquareRank(square) + d[1];
        if (IsOnBoard(f, r))
            targets[n++] = static_cast<uint8_t>(MakeSquare(f, r));
    }
    return n;
}

int GenerateWhiteMovesToSquare(const TChessboard& position, int target, TMove* moves)
{
    // The pseudo-legal walk reads the position only.
    return WalkWhiteMovesToSquare<false>(const_cast<TChessboard&>(position), target, moves);
}

int GenerateLegalWhiteMovesToSquare(TChessboard& position, int target, TMove* moves)
{
    return WalkWhiteMovesToSquare<true>(position, target, moves);
}

bool FindWhiteAttackerOfSquare(const TChessboard& p, int file, int rank, uint8_t* attacker)
{
    const int t = MakeSquare(file, rank);
    auto found = [&](int square) {
        *attacker = static_cast<uint8_t>(square);
        return true;
    };
    // 1. The king next to the square.
    if (KingDistance(p.WhiteKingSquare(), t) <= 1)
        return found(p.WhiteKingSquare());
    // 2. Pawns below left, then below right.
    if (rank >= 2 && p.m_nWhitePawns) {
        if (file > 0 && p.m_Squares[t - 9] == WP && IsWhiteMoveSafeFromPin(p, t - 9, t))
            return found(t - 9);
        if (file < 7 && p.m_Squares[t - 7] == WP && IsWhiteMoveSafeFromPin(p, t - 7, t))
            return found(t - 7);
    }
    // 3. Knights.
    auto knightAt = [&](int s) { return s < 64 && p.m_Squares[s] == WN && IsWhiteMoveSafeFromPin(p, s, t); };
    if (p.m_bTrackWhitePieces) {
        for (int i = 0; i < p.m_nWhiteKnights && i < 2; ++i) {
            const int s = p.m_WhiteKnightSquares[i];
            if (s < 64 && std::abs(SquareFile(s) - file) * std::abs(SquareRank(s) - rank) == 2 && knightAt(s))
                return found(s);
        }
    } else if (p.m_nWhiteKnights) {
        uint8_t targets[8];
        const int k = ListKnightTargetsInOffsetOrder(t, targets);
        for (int i = 0; i < k; ++i)
            if (knightAt(targets[i]))
                return found(targets[i]);
    }
    // 4, 5. Line pieces whose capture keeps to a pin.
    const int s = FindWhiteLinePieceOnRays(p, t, [&](int from) { return IsWhiteMoveSafeFromPin(p, from, t); });
    if (s >= 0)
        return found(s);
    return false;
}

bool FindWhitePieceToMoveToSquare(const TChessboard& p, int file, int rank, int* outFile, int* outRank)
{
    const int t = MakeSquare(file, rank);
    auto found = [&](int s) {
        *outFile = SquareFile(s);
        *outRank = SquareRank(s);
        return true;
    };
    // 1. Knights.
    if (p.m_nWhiteKnights) {
        if (p.m_bTrackWhitePieces) {
            for (int i = 0; i < p.m_nWhiteKnights && i < 2; ++i) {
                const int s = p.m_WhiteKnightSquares[i];
                if (s < 64 && std::abs(SquareFile(s) - file) * std::abs(SquareRank(s) - rank) == 2)
                    return found(s);
            }
        } else {
            uint8_t targets[8];
            const int k = ListKnightTargetsInOffsetOrder(t, targets);
            for (int i = 0; i < k; ++i)
                if (p.m_Squares[targets[i]] == WN)
                    return found(targets[i]);
        }
    }
    // 2. Tracked line pieces: queen, rooks, bishops.
    if (p.m_bTrackWhitePieces) {
        if (p.m_nWhiteQueens && SharesLine(p.m_nWhiteQueenSquare, t, true, true) &&
            IsPathClear(p, p.m_nWhiteQueenSquare, t))
            return found(p.m_nWhiteQueenSquare);
        for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
            if (SharesLine(p.m_WhiteRookSquares[i], t, true, false) && IsPathClear(p, p.m_WhiteRookSquares[i], t))
                return found(p.m_WhiteRookSquares[i]);
        for (int i = 0; i < p.m_nWhiteBishops && i < 2; ++i)
            if (SharesLine(p.m_WhiteBishopSquares[i], t, false, true) && IsPathClear(p, p.m_WhiteBishopSquares[i], t))
                return found(p.m_WhiteBishopSquares[i]);
        return false;
    }
    // 3. Scanned rays.
    const int s = FindWhiteLinePieceOnRays(p, t, [](int) { return true; });
    if (s >= 0)
        return found(s);
    return false;
}

bool CanWhiteKnightMove(const TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    uint8_t targets[8];
    const int k = ListKnightTargetsInOffsetOrder(s, targets);
    for (int i = 0; i < k; ++i)
        if (!IsWhitePiece(p.m_Squares[targets[i]]))
            // A knight never moves along a pin line, so the pin test decides.
            return IsWhiteMoveSafeFromPin(p, s, targets[i]);
    return false;
}
