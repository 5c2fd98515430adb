#include "engine/white/piece_bearing.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/forced_mate/path_tests.h"
#include "engine/predicates/board_edits.h"
#include "engine/white/pending_services.h"
#include "engine/white/position_snapshot.h"

namespace {

int Sign(int x) { return (x > 0) - (x < 0); }

bool IsSkewed(int x) { return std::abs(x) > 3; }

bool IsFree(const TChessboard& p, int f, int r) { return !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]); }

// The bishop's diagonal neighbours, file step outer and rank step inner;
// accept(t) decides each one on the board.
template <class Accept>
bool AnyDiagonalNeighbour(int square, Accept accept)
{
    for (int df = -1; df <= 1; df += 2)
        for (int dr = -1; dr <= 1; dr += 2) {
            const int f = SquareFile(square) + df, r = SquareRank(square) + dr;
            if (IsOnBoard(f, r) && accept(MakeSquare(f, r), f, r))
                return true;
        }
    return false;
}

// The bishop may step to t: not onto its own colour, and by the pin-line
// rule of its colour.
bool IsBishopStepAllowed(const TChessboard& p, int square, int t)
{
    const bool white = p.m_Squares[square] == WB;
    const uint8_t code = p.m_Squares[t];
    if (white ? IsWhitePiece(code) : IsBlackPiece(code))
        return false;
    return white ? IsWhiteMoveSafeFromPin(p, square, t) : IsBlackMoveSafeFromPin(p, square, t);
}

// A rook or queen walking its file (alongFile) or rank towards the black
// king; `near` decides whether a square counts, and the walk stops after
// an occupied square.
template <class Near>
bool WalkTowardsKing(const TChessboard& p, int file, int rank, bool alongFile, Near near)
{
    const int target = alongFile ? p.m_nBlackKingRank : p.m_nBlackKingFile;
    const int from = alongFile ? rank : file;
    const int step = Sign(target - from);
    if (step == 0)
        return false;
    for (int k = from + step; k >= 0 && k < 8; k += step) {
        const int f = alongFile ? file : k, r = alongFile ? k : rank;
        const int s = MakeSquare(f, r);
        if (near(s))
            return true;
        if (p.m_Squares[s] != 0 || k == target + step)
            return false;
    }
    return false;
}

// From c (a white rook or queen on a line through the square), its way
// reaches the black king's neighbourhood.
bool DoesLinePieceReachKing(const TChessboard& p, int c)
{
    const int king = p.BlackKingSquare();
    if (KingDistance(c, king) <= 1)
        return true;
    const int fd = std::abs(SquareFile(c) - SquareFile(king)), rd = std::abs(SquareRank(c) - SquareRank(king));
    auto nearRank = [&](int s) { return std::abs(SquareRank(s) - SquareRank(king)) <= 1; };
    auto nearFile = [&](int s) { return std::abs(SquareFile(s) - SquareFile(king)) <= 1; };
    if (fd > 1 && rd <= 1)
        return WalkTowardsKing(p, SquareFile(c), SquareRank(c), false, nearFile);
    if (fd <= 1)
        return WalkTowardsKing(p, SquareFile(c), SquareRank(c), true, nearRank);
    return false;
}

// A black rook or queen on the line may move along it.
bool MayMoveAlong(const TChessboard& p, int s, int step)
{
    const int t = s + step;
    return t >= 0 && t < 64 && IsBlackMoveSafeFromPin(p, s, t);
}

// White attacks square x with s emptied plainly.
bool AttackedWithSquareEmptied(TChessboard& p, int x, int s)
{
    TPlainlyEmptied emptied(p, s);
    return IsSquareAttackedByWhite(p, SquareFile(x), SquareRank(x));
}

// The bonuses of a remembered rook or queen on c: attacked, reaching.
uint8_t LineBonus(TChessboard& p, int s, int c, uint8_t attacked, uint8_t reaching)
{
    uint8_t bonus = 0;
    if (IsLineOfRookPiecesBetween(p, SquareFile(s), SquareRank(s), SquareFile(c), SquareRank(c))) {
        if (IsSquareAttackedByBlack(p, SquareFile(c), SquareRank(c)))
            bonus |= attacked;
        if (DoesLinePieceReachKing(p, c))
            bonus |= reaching;
    }
    return bonus;
}

// The end squares of a line when nothing was remembered on it: the far end
// only when the square is at one end, else the low end first.
std::optional<int> RookOrQueenAtEnd(const TChessboard& p, int s, bool rankLine)
{
    const int own = rankLine ? SquareFile(s) : SquareRank(s);
    const int ends[2] = {own == 0 ? 7 : 0, own == 0 || own == 7 ? -1 : 7};
    for (int e : ends) {
        if (e < 0)
            continue;
        const int x = rankLine ? MakeSquare(e, SquareRank(s)) : MakeSquare(SquareFile(s), e);
        if (IsWhiteRookOrQueen(p.m_Squares[x]))
            return x;
    }
    return std::nullopt;
}

// How a scan of a rook line through a square ended: cut, or complete with
// the white rook or queen met on it (the last one, or one on an end
// square).
struct TLineScan {
    bool m_bEnded = false;
    std::optional<int> m_Remembered;
};

// Files (ranks) 1 to 6 of the line through s, s itself left out: a white
// man other than a rook or queen cuts it, black men are judged by
// blackEnds.
template <class BlackEnds>
TLineScan ScanRookLine(const TChessboard& p, int s, bool rankLine, BlackEnds blackEnds)
{
    TLineScan scan;
    for (int k = 1; k <= 6 && !scan.m_bEnded; ++k) {
        const int x = rankLine ? MakeSquare(k, SquareRank(s)) : MakeSquare(SquareFile(s), k);
        const uint8_t man = p.m_Squares[x];
        if (x == s || man == 0)
            continue;
        if (IsBlackPiece(man))
            scan.m_bEnded = blackEnds(x);
        else if (IsWhiteRookOrQueen(man))
            scan.m_Remembered = x;
        else
            scan.m_bEnded = true;
    }
    if (!scan.m_bEnded && !scan.m_Remembered)
        scan.m_Remembered = RookOrQueenAtEnd(p, s, rankLine);
    return scan;
}

// The bits of a complete line: usable, with a rook or queen, and that
// piece's bonuses.
uint8_t LineCode(TChessboard& p, int s, const TLineScan& scan, uint8_t usable, uint8_t withPiece, uint8_t attacked,
                 uint8_t reaching)
{
    if (!scan.m_Remembered)
        return usable;
    return static_cast<uint8_t>(usable | withPiece | LineBonus(p, s, *scan.m_Remembered, attacked, reaching));
}

}  // namespace

bool CanReachBoxAroundSquare(const TChessboard& p, int a, int b)
{
    const int e = SquareFile(a), g = SquareRank(a);
    const int h = std::max(SquareFile(b) - 3, 0), d = std::min(SquareFile(b) + 3, 7);
    const int l = std::max(SquareRank(b) - 3, 0), f = std::min(SquareRank(b) + 3, 7);
    // 1. Inside the box.
    if (e >= h && e <= d && g >= l && g <= f)
        return true;
    // 2. Next to it.
    const int m = e > d ? e - d : e < h ? h - e : 0;
    const int o = g > f ? g - f : g < l ? l - g : 0;
    const int r = std::max(m, o);
    if (r <= 1)
        return true;
    // 3. An empty diagonal ray of r - 1 squares towards the box.
    const int u = g - l, w = g - f, pp = e - h, q = e - d;
    auto ray = [&](int fileStep, int rankStep) { return IsDiagonalRayEmpty(p.m_Squares, e, g, fileStep, rankStep, r - 1); };
    if (h + 1 < e && e < d - 1) {
        if (g < f - 1)
            return (!IsSkewed(q - u) && ray(1, 1)) || (!IsSkewed(pp - u) && ray(-1, 1));
        if (!IsSkewed(q - w) && ray(1, -1))
            return true;
        return !IsSkewed(pp - w) && ray(-1, -1);
    }
    if (e > h + 1 && e >= d - 1) {
        if (g <= l + 1)
            return !IsSkewed(q - u) && ray(-1, 1);
        if (g >= f - 1)
            return !IsSkewed(q - w) && ray(-1, -1);
        if (!IsSkewed(q - w) && ray(-1, 1))
            return true;
        return !IsSkewed(q - u) && ray(-1, -1);
    }
    if (g <= l + 1)
        return !IsSkewed(pp - u) && ray(1, 1);
    if (g >= f - 1)
        return !IsSkewed(pp - w) && ray(1, -1);
    if (!IsSkewed(pp - w) && ray(1, 1))
        return true;
    return !IsSkewed(pp - u) && ray(1, -1);
}

bool CanBishopMakeDiagonalStep(const TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    return AnyDiagonalNeighbour(square, [&](int t, int f, int r) {
        if (KingDistance(t, king) == 1)
            return true;
        return EdgeDistance(f) >= 2 && EdgeDistance(r) >= 2 && IsBishopStepAllowed(p, square, t);
    });
}

bool CanBishopStepOffEdge(const TChessboard& p, int square)
{
    return AnyDiagonalNeighbour(square, [&](int t, int f, int r) {
        return f >= 1 && f <= 6 && r >= 1 && r <= 6 && IsBishopStepAllowed(p, square, t);
    });
}

bool DoesWhitePieceBearOnBlackKing(const TChessboard& p, int file, int rank)
{
    const uint8_t code = p.m_Squares[MakeSquare(file, rank)];
    const int king = p.BlackKingSquare();
    const int fd = std::abs(file - p.m_nBlackKingFile), rd = std::abs(rank - p.m_nBlackKingRank);
    if (code == WN)
        return KingDistance(MakeSquare(file, rank), king) <= 3 && fd + rd <= 5;
    if (IsWhiteRookOrQueen(code)) {
        if (fd <= 1 && rd <= 1)
            return true;
        auto nearRank = [&](int s) { return std::abs(SquareRank(s) - p.m_nBlackKingRank) <= 1; };
        auto nearFile = [&](int s) { return std::abs(SquareFile(s) - p.m_nBlackKingFile) <= 1; };
        if (fd <= 1 ? WalkTowardsKing(p, file, rank, true, nearRank)
                    : rd <= 1 && WalkTowardsKing(p, file, rank, false, nearFile))
            return true;
        if (code == WR)
            return false;
    }
    if (!IsWhiteBishopOrQueen(code))
        return false;
    // Along the diagonals.
    if (fd == 0)
        return rd <= 2;
    if (rd == 0)
        return fd <= 2;
    if (std::abs(fd - rd) > 2)
        return false;
    if (fd < 3 && rd < 3)
        return true;
    const int sf = Sign(p.m_nBlackKingFile - file), sr = Sign(p.m_nBlackKingRank - rank);
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (KingDistance(s, king) <= 1)
            return true;
        if (p.m_Squares[s] != 0)
            return false;
    }
    return false;
}

bool CanBlackPieceComeNextToOwnKing(const TChessboard& p, int file, int rank)
{
    const int square = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[square];
    const int king = p.BlackKingSquare();
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int fd = std::abs(file - kf), rd = std::abs(rank - kr);
    if (code == BN) {
        if (KingDistance(square, king) > 3 || (fd > 2 && rd > 2))
            return false;
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.m_nCount; ++i) {
            const int t = square + jumps.m_Offsets[i];
            if (!IsBlackPiece(p.m_Squares[t]) && KingDistance(t, king) == 1)
                return true;
        }
        return false;
    }
    if (IsBlackRookOrQueen(code)) {
        auto freeNearRank = [&](int s) { return !IsBlackPiece(p.m_Squares[s]) && std::abs(SquareRank(s) - kr) <= 1; };
        auto freeNearFile = [&](int s) { return !IsBlackPiece(p.m_Squares[s]) && std::abs(SquareFile(s) - kf) <= 1; };
        if (fd <= 1) {
            if (rd <= 1 && (file == kf || rank == kr || IsFree(p, file, kr) || IsFree(p, kf, rank)))
                return true;
            if (WalkTowardsKing(p, file, rank, true, freeNearRank))
                return true;
        }
        if (rd <= 1 && WalkTowardsKing(p, file, rank, false, freeNearFile))
            return true;
        if (code == BR)
            return false;
    }
    if (!IsBlackBishopOrQueen(code))
        return false;
    if (fd == 0) {
        if (rd > 2)
            return false;
        const int r = rank + Sign(kr - rank);
        if (file > 0 && IsFree(p, file - 1, r))
            return true;
        return file < 7 && IsFree(p, file + 1, r);
    }
    if (rd == 0) {
        if (fd > 2)
            return false;
        const int f = file + Sign(kf - file);
        if (rank > 0 && IsFree(p, f, rank - 1))
            return true;
        return rank < 7 && IsFree(p, f, rank + 1);
    }
    const int sf = Sign(kf - file), sr = Sign(kr - rank);
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (IsBlackPiece(p.m_Squares[s]))
            return false;
        if (KingDistance(s, king) <= 1)
            return true;
        if (p.m_Squares[s] != 0)
            return false;
    }
    return false;
}

int GetMovesToBlackKingNeighbourhood(TChessboard& p, int piece, int lifted)
{
    std::optional<TScopedLift> lift;
    if (lifted >= 0 && lifted < 64)
        lift.emplace(p, lifted);
    int best = 255;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int c = MakeSquare(f, r);
            if (SquareColour(c) != SquareColour(piece) || IsBlackPiece(p.m_Squares[c]))
                continue;
            uint8_t distances[64];
            const uint8_t start = static_cast<uint8_t>(c);
            WalkPiecePath(p, distances, &start, 1, piece);
            best = std::min<int>(best, distances[piece]);
        }
    return best;
}

bool CanPieceAttackAlongRankNearBlackKing(TChessboard& p, int square)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    if (std::abs(file - kf) <= 1)
        return false;
    const int fileStep = Sign(kf - file);
    auto strikes = [&](int k) {
        // From (file, k) along the rank towards the king's file: the first
        // man met is a black figure beside the king.
        for (int f = file + fileStep; f >= 0 && f < 8; f += fileStep) {
            const uint8_t code = p.m_Squares[MakeSquare(f, k)];
            if (code == 0)
                continue;
            const int kind = PieceKind(code);
            return std::abs(f - kf) <= 1 && IsBlackPiece(code) && kind != KIND_KING && kind != KIND_PAWN;
        }
        return false;
    };
    for (int dir : {Sign(kr - rank) ? Sign(kr - rank) : 1, Sign(kr - rank) ? 0 : -1}) {
        if (dir == 0)
            continue;
        for (int k = rank + dir; k >= 0 && k < 8; k += dir) {
            const int s = MakeSquare(file, k);
            const uint8_t code = p.m_Squares[s];
            uint8_t attacker;
            if (std::abs(k - kr) <= 1 && !IsWhitePiece(code) && !FindUnpinnedBlackAttackerExceptKing(p, file, k, &attacker)
                && strikes(k))
                return true;
            if (code != 0 || (dir > 0 ? k > kr : k < kr))
                break;
        }
    }
    return false;
}

uint8_t AssessRookLinesThroughSquare(TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    const bool blackInCheck = p.m_nBlackKingChecker >= 0;
    const int king = p.BlackKingSquare();
    // A black rook or queen free to move along the line must be attacked by
    // White through the square.
    auto heavyHolds = [&](int x, int step) {
        return IsBlackRookOrQueen(p.m_Squares[x]) && !blackInCheck && MayMoveAlong(p, x, step)
               && !AttackedWithSquareEmptied(p, x, s);
    };
    uint8_t code = 0;
    // 1. The rank: one black man at most, each of them takeable.
    bool blackPassed = false;
    const TLineScan rankScan = ScanRookLine(p, s, true, [&](int x) {
        const bool ends = blackPassed || heavyHolds(x, 1)
                          || (!IsBlackRookOrQueen(p.m_Squares[x])
                              && (IsSquareAttackedByBlackIgnoringKing(p, SquareFile(x), rank)
                                  || (KingDistance(x, king) == 1 && !AttackedWithSquareEmptied(p, x, s))));
        blackPassed = true;
        return ends;
    });
    if (!rankScan.m_bEnded)
        code |= LineCode(p, s, rankScan, 1, 4, 16, 64);
    // 2. The file: no black man behind one with a single protector, none
    // with two.
    bool protectedOnce = false;
    const TLineScan fileScan = ScanRookLine(p, s, false, [&](int x) {
        if (protectedOnce || heavyHolds(x, 8))
            return true;
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListUnpinnedBlackAttackers(p, file, SquareRank(x), attackers);
        protectedOnce = n == 1;
        return n > 1;
    });
    if (!fileScan.m_bEnded && !(protectedOnce && !fileScan.m_Remembered))
        code |= LineCode(p, s, fileScan, 2, 8, 32, 128);
    return code;
}
