#include "engine/predicates/blocked_black_figures.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/mate_tests.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool IsWhiteMinorOrHeavy(uint8_t code)
{
    const uint8_t kind = PieceKind(code);
    return IsWhitePiece(code) && (kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT);
}

// Taking this white piece frees the figure under the capture mode.
bool IsFreeingCapture(uint8_t code, uint8_t captureMode)
{
    return captureMode == 0 ? IsWhiteRookOrQueen(code) && IsWhitePiece(code) : IsWhiteMinorOrHeavy(code);
}

// The figure on (file, rank) may not walk the direction: it shares a line
// with its king, the direction leaves that line, and it is pinned there.
bool IsDirectionBarredByPin(const TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    const int dx = p.m_nBlackKingFile - file, dy = p.m_nBlackKingRank - rank;
    if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)))
        return false;
    const int sx = Sign(dx), sy = Sign(dy);
    if ((sx == fileStep && sy == rankStep) || (sx == -fileStep && sy == -rankStep))
        return false;
    return IsPinnedAgainstBlackKing(p, file, rank);
}




// Walks the escape lines from (fromFile, fromRank) in the given directions.
// Returns true at the first open square or freeing capture; counts the
// squares shut by a single guard when singles is given.
bool WalkEscapeLines(const TChessboard& p, int fromFile, int fromRank, int figureFile, int figureRank,
                     uint8_t captureMode, TSmallByteSet& guards, const int (*steps)[2], int* singles)
{
    const int figure = MakeSquare(figureFile, figureRank);
    for (int d = 0; d < 4; ++d) {
        const int df = steps[d][0], dr = steps[d][1];
        for (int f = fromFile + df, r = fromRank + dr; IsOnBoard(f, r); f += df, r += dr) {
            const int s = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[s];
            if (IsBlackPiece(code))
                break;
            if (IsWhitePiece(code) && IsFreeingCapture(code, captureMode))
                return true;
            if (code == 0 && KingDistance(s, figure) <= 1)
                continue;
            uint8_t single = 0;
            if (IsSquareOpenToBlackFigure(p, f, r, figureFile, figureRank, single, guards))
                return true;
            if (single && singles)
                ++*singles;
            if (code)
                break;
        }
    }
    return false;
}

constexpr int StraightSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int DiagonalSteps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
// The rook's own first-step walk: the file first, then the rank.
constexpr int RookWalkSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

// A white pawn next to a bishop walls it when few black pieces attack it,
// no black pawn can take it and White holds it.
bool IsHeldWhitePawnWall(const TChessboard& p, int file, int rank)
{
    uint8_t list[MAX_ATTACKERS];
    if (ListBlackAttackersOfSquare(p, file, rank, list) > 2)
        return false;
    if (rank < 6)
        for (int df = -1; df <= 1; df += 2)
            if (IsOnBoard(file + df, rank + 1) && (p.m_Squares[MakeSquare(file + df, rank + 1)] & 0xDF) == BP)
                return false;
    for (int df = -1; df <= 1; df += 2)
        if (IsOnBoard(file + df, rank - 1) && p.m_Squares[MakeSquare(file + df, rank - 1)] == WP)
            return true;
    const int n = ListWhiteAttackersOfSquare(p, file, rank, list);
    if (n >= 2)
        return true;
    if (n == 1) {
        const int defender = list[0] & ATTACKER_SQUARE_MASK;
        return !IsSquareAttackedByBlack(p, SquareFile(defender), SquareRank(defender));
    }
    return false;
}

bool IsWallForFigure(const TChessboard& p, int square, bool kingIsWall)
{
    const uint8_t code = p.m_Squares[square];
    return IsBlackPiece(code) && (code != BK || kingIsWall);
}

constexpr int QueenSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// Every neighbour in the given directions is off the board or a wall; with
// deep, a neighbour that is no wall is passed when the figure is blocked.
// A "no" puts the guard set back as it came in.
template <class TBlocked>
bool AreNeighboursWalls(const TChessboard& p, int file, int rank, const int (*steps)[2], int count,
                        TSmallByteSet& guards, bool kingIsWall, bool deep, TBlocked&& isBlocked)
{
    const TSmallByteSet saved = guards;
    for (int i = 0; i < count; ++i) {
        const int f = file + steps[i][0], r = rank + steps[i][1];
        if (!IsOnBoard(f, r) || IsWallForFigure(p, MakeSquare(f, r), kingIsWall))
            continue;
        if (!deep || !isBlocked()) {
            guards = saved;
            return false;
        }
    }
    return true;
}

// The first-step walk of a rook or bishop along the four directions, pins
// honoured: a white minor or heavy piece in reach is a way out; each open
// square raises the mobility count and is a way out when leadsOn says so.
template <class TLeadsOn>
bool HasWayFromFirstSteps(const TChessboard& p, int file, int rank, const int (*steps)[2], uint8_t& mobility,
                          TSmallByteSet& guards, TLeadsOn&& leadsOn)
{
    for (int d = 0; d < 4; ++d) {
        const int df = steps[d][0], dr = steps[d][1];
        if (IsDirectionBarredByPin(p, file, rank, df, dr))
            continue;
        for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (IsWhiteMinorOrHeavy(code))
                return true;
            if (IsBlackPiece(code))
                break;
            uint8_t single = 0;
            if (IsSquareOpenToBlackFigure(p, f, r, file, rank, single, guards)) {
                ++mobility;
                if (leadsOn(f, r))
                    return true;
            }
            if (code)
                break;
        }
    }
    return false;
}

}  // namespace


bool IsSquareOpenToBlackFigure(const TChessboard& p, int targetFile, int targetRank, int figureFile, int figureRank,
                               uint8_t& singleGuard, TSmallByteSet& guards)
{
    uint8_t white[MAX_ATTACKERS];
    const int n = ListWhiteAttackersOfSquare(p, targetFile, targetRank, white);
    if (n == 0)
        return true;
    const int figure = MakeSquare(figureFile, figureRank);
    const uint8_t guard = FindBlockingSquareInList(p, n, white, figure);
    if (guard == NoSquare)
        return true;
    if (PieceKind(p.m_Squares[guard]) == KIND_PAWN) {
        guards.Add(guard);
        singleGuard = 0;
        return false;
    }
    uint8_t black[MAX_ATTACKERS];
    const int m = ListBlackAttackersOfSquare(p, targetFile, targetRank, black);
    singleGuard = n == 1;
    if (m == 0) {
        guards.Add(guard);
        return false;
    }
    if (m == 1)
        return (black[0] & ATTACKER_SQUARE_MASK) != figure;
    return true;
}

bool HasBlackFigureStraightEscape(const TChessboard& p, int fromFile, int fromRank, int figureFile, int figureRank,
                                  uint8_t captureMode, TSmallByteSet& guards)
{
    const TSmallByteSet saved = guards;
    if (WalkEscapeLines(p, fromFile, fromRank, figureFile, figureRank, captureMode, guards, StraightSteps, nullptr)) {
        guards = saved;
        return true;
    }
    return false;
}

bool HasBlackFigureDiagonalEscape(const TChessboard& p, int fromFile, int fromRank, int figureFile, int figureRank,
                                  uint8_t captureMode, TSmallByteSet& guards)
{
    const TSmallByteSet saved = guards;
    int singles = 0;
    if (WalkEscapeLines(p, fromFile, fromRank, figureFile, figureRank, captureMode, guards, DiagonalSteps, &singles) ||
        singles >= 3) {
        guards = saved;
        return true;
    }
    return false;
}


bool IsBlackRookBlocked(const TChessboard& p, int file, int rank, uint8_t& mobility, TSmallByteSet& guards)
{
    // 1. Open squares two or more steps away and captures in reach.
    mobility = 1;
    if (HasBlackFigureStraightEscape(p, file, rank, file, rank, 1, guards))
        return false;
    // 2. The first steps along the file, then the rank.
    return !HasWayFromFirstSteps(p, file, rank, RookWalkSteps, mobility, guards, [&](int f, int r) {
        return HasBlackFigureStraightEscape(p, f, r, file, rank, 0, guards);
    });
}

bool IsBlackBishopBlocked(const TChessboard& p, int file, int rank, uint8_t& mobility, TSmallByteSet& guards,
                          uint8_t captureMode)
{
    mobility = 1;
    if (HasBlackFigureDiagonalEscape(p, file, rank, file, rank, captureMode, guards))
        return false;
    const int bishop = MakeSquare(file, rank);
    return !HasWayFromFirstSteps(p, file, rank, DiagonalSteps, mobility, guards, [&](int f, int r) {
        return KingDistance(MakeSquare(f, r), bishop) > 1 ||
               HasBlackFigureDiagonalEscape(p, f, r, file, rank, captureMode, guards);
    });
}

bool IsBlackQueenBlocked(TChessboard& p, int file, int rank, TSmallByteSet& visited, TSmallByteSet& guards)
{
    const int queen = MakeSquare(file, rank);
    visited.Add(static_cast<uint8_t>(queen));
    const TSmallByteSet saved = guards;
    auto notBlocked = [&] {
        guards = saved;
        return false;
    };
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || IsDirectionBarredByPin(p, file, rank, df, dr))
                continue;
            int steps = 0;
            for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr, ++steps) {
                const int s = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[s];
                // 1. A heavy white piece in reach, or one that a lesser black
                // man can take, frees the queen.
                if (IsWhitePiece(code)) {
                    if (IsWhiteRookOrQueen(code))
                        return notBlocked();
                    uint8_t black[MAX_ATTACKERS];
                    const int n = ListBlackAttackersOfSquare(p, f, r, black);
                    int least = 1000;
                    for (int i = 0; i < n; ++i)
                        if (!(black[i] & (ATTACKER_PINNED | ATTACKER_BATTERY)))
                            least = std::min<int>(least, PieceValueTable[PieceKind(p.m_Squares[black[i]])]);
                    if (least < 9)
                        return notBlocked();
                } else if (IsBlackPiece(code)) {
                    break;
                }
                uint8_t single = 0;
                if (IsSquareOpenToBlackFigure(p, f, r, file, rank, single, guards)) {
                    // 2. A queen step next to its king that lets White mate at
                    // once is no way out.
                    bool mates = false;
                    if (code == 0 && p.IsWhiteToMove() && KingDistance(queen, p.BlackKingSquare()) == 1 &&
                        p.m_nWhiteKingChecker < 0) {
                        const uint8_t own = p.m_Squares[queen];
                        p.m_Squares[queen] = 0;
                        p.m_Squares[s] = own;
                        mates = !IsSquareAttackedByBlackIgnoringKing(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank) &&
                                HasWhiteMateInOne(p);
                        p.m_Squares[s] = 0;
                        p.m_Squares[queen] = own;
                    }
                    if (!mates) {
                        visited.Add(static_cast<uint8_t>(s));
                        if (steps != 0)
                            return notBlocked();
                        if (HasBlackFigureStraightEscape(p, f, r, file, rank, 0, guards) ||
                            HasBlackFigureDiagonalEscape(p, f, r, file, rank, 0, guards))
                            return notBlocked();
                    }
                }
                if (code)
                    break;
            }
        }
    }
    return true;
}

bool IsBlackQueenWalledIn(TChessboard& p, int file, int rank, TSmallByteSet& visited, TSmallByteSet& guards,
                          bool kingIsWall, bool deep)
{
    visited.Add(static_cast<uint8_t>(MakeSquare(file, rank)));
    return AreNeighboursWalls(p, file, rank, QueenSteps, 8, guards, kingIsWall, deep,
                              [&] { return IsBlackQueenBlocked(p, file, rank, visited, guards); });
}

bool IsBlackRookWalledIn(const TChessboard& p, int file, int rank, uint8_t& mobility, TSmallByteSet& guards,
                         bool kingIsWall, bool deep)
{
    mobility = 1;
    return AreNeighboursWalls(p, file, rank, StraightSteps, 4, guards, kingIsWall, deep,
                              [&] { return IsBlackRookBlocked(p, file, rank, mobility, guards); });
}

bool IsBlackBishopWalledIn(const TChessboard& p, int file, int rank, uint8_t& mobility, TSmallByteSet& guards,
                           bool kingIsWall, bool whitePawnsNeverWall, bool deep, uint8_t captureMode)
{
    mobility = 1;
    for (const auto& step : DiagonalSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r))
            continue;
        const int s = MakeSquare(f, r);
        if (IsWallForFigure(p, s, kingIsWall))
            continue;
        if (p.m_Squares[s] == WP && !whitePawnsNeverWall && IsHeldWhitePawnWall(p, f, r))
            continue;
        if (!deep || !IsBlackBishopBlocked(p, file, rank, mobility, guards, captureMode))
            return false;
    }
    return true;
}

bool IsBlackFigureBlocked(TChessboard& p, int square, bool kingIsWall, bool deep)
{
    if (square < 0 || square >= 64)
        return false;
    TSmallByteSet guards{};
    TSmallByteSet visited{};
    uint8_t mobility = 0;
    const int file = SquareFile(square), rank = SquareRank(square);
    switch (p.m_Squares[square]) {
    case BB: return IsBlackBishopWalledIn(p, file, rank, mobility, guards, kingIsWall, false, deep, 1);
    case BR: return IsBlackRookWalledIn(p, file, rank, mobility, guards, kingIsWall, deep);
    case BQ: return IsBlackQueenWalledIn(p, file, rank, visited, guards, kingIsWall, deep);
    case BN: return IsBlackKnightBlocked(p, file, rank, kingIsWall);
    default: return false;
    }
}
