#include "engine/predicates/black_king_freedom.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/after_move_tests.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/king_flight_patterns.h"
#include "engine/predicates/king_geometry.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/line_scans.h"
#include "engine/predicates/small_board_functions.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

bool IsEdgeSquare(int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

bool IsInnerSquare(int s) { return s >= 9 && s <= 54 && SquareFile(s) >= 1 && SquareFile(s) <= 6; }

struct TFlights {
    uint8_t squares[8];
    int count;
};

// The black king (lifted by the caller) may go to these squares.
TFlights BuildFlights(const TChessboard& p)
{
    TFlights F{{}, 0};
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhiteXray(p, f, r))
                F.squares[F.count++] = static_cast<uint8_t>(MakeSquare(f, r));
        }
    return F;
}

int Measure(const TFlights& F, bool edgeHalved)
{
    if (!edgeHalved)
        return F.count;
    int edge = 0;
    for (int i = 0; i < F.count; ++i)
        edge += IsEdgeSquare(F.squares[i]);
    return F.count - edge / 2;
}

int HeavyPieces(const TChessboard& p) { return p.m_nWhiteQueens + p.m_nWhiteRooks; }
int MinorPieces(const TChessboard& p) { return p.m_nWhiteBishops + p.m_nWhiteKnights; }

// White's pieces of the code: the tracked squares when tracking is on, else
// every one in square order.
int ListWhitePieces(const TChessboard& p, uint8_t code, int* out)
{
    int n = 0;
    if (p.m_bTrackWhitePieces) {
        if (code == WQ && p.m_nWhiteQueens)
            out[n++] = p.m_nWhiteQueenSquare;
        if (code == WR)
            for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
                out[n++] = p.m_WhiteRookSquares[i];
        return n;
    }
    for (int s = 0; s < 64 && n < 16; ++s)
        if (p.m_Squares[s] == code)
            out[n++] = s;
    return n;
}

bool IsDefendedByUnpinnedBlackPiece(const TChessboard& p, int s)
{
    uint8_t found;
    return FindUnpinnedBlackAttackerExceptKing(p, SquareFile(s), SquareRank(s), &found);
}

// The rook on q can take the line (a rank when rankLine, else a file)
// through x.
bool RookTakesLine(TChessboard& p, int q, int x, bool rankLine)
{
    const bool onLine = rankLine ? SquareRank(q) == SquareRank(x) : SquareFile(q) == SquareFile(x);
    if (onLine) {
        if (q == x)
            return false;
        int man = -1, men = 0;
        const int sf = Sign(SquareFile(q) - SquareFile(x)), sr = Sign(SquareRank(q) - SquareRank(x));
        for (int f = SquareFile(x) + sf, r = SquareRank(x) + sr; MakeSquare(f, r) != q; f += sf, r += sr)
            if (p.m_Squares[MakeSquare(f, r)]) {
                man = MakeSquare(f, r);
                ++men;
            }
        if (men != 1)
            return false;
        if (IsWhitePiece(p.m_Squares[man]))
            return true;
        return IsWhiteMoveSafeFromPin(p, q, man) && !IsDefendedByUnpinnedBlackPiece(p, man);
    }
    const int t = rankLine ? MakeSquare(SquareFile(q), SquareRank(x)) : MakeSquare(SquareFile(x), SquareRank(q));
    return IsLineClearBetween(p, q, t) && (t == x || IsLineClearBetween(p, t, x)) && !IsWhitePiece(p.m_Squares[t]) &&
           IsWhiteMoveSafeFromPin(p, q, t) && !IsDefendedByUnpinnedBlackPiece(p, t);
}

bool QueenTakesLine(TChessboard& p, int q, int x, bool rankLine)
{
    return rankLine ? CanWhiteQueenTakeRankSafely(p, SquareFile(x), SquareRank(x), q)
                    : CanWhiteQueenTakeFileSafely(p, SquareFile(x), p.m_nBlackKingRank, q);
}

// The square of the piece that takes the line through x, or -1.
int FindLineTaker(TChessboard& p, int x, bool rankLine)
{
    int queens[16], rooks[16];
    const int nq = ListWhitePieces(p, WQ, queens), nr = ListWhitePieces(p, WR, rooks);
    if (p.m_bTrackWhitePieces && nq && QueenTakesLine(p, queens[0], x, rankLine))
        return queens[0];
    for (int i = 0; i < nr; ++i)
        if (RookTakesLine(p, rooks[i], x, rankLine))
            return rooks[i];
    if (!p.m_bTrackWhitePieces)
        for (int i = 0; i < nq; ++i)
            if (QueenTakesLine(p, queens[i], x, rankLine))
                return queens[i];
    return -1;
}

// The four-flight nets; true when the king is caught in one (answer 3).
bool IsFourFlightNet(TChessboard& p, const TFlights& F)
{
    if (p.m_nWhiteQueens && TestFlightSquaresEdgePattern(p, F.squares, F.count))
        return true;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    int perFile[8] = {}, perRank[8] = {};
    for (int i = 0; i < F.count; ++i) {
        ++perFile[SquareFile(F.squares[i])];
        ++perRank[SquareRank(F.squares[i])];
    }
    // The first file, else the first rank, holding three of the flights.
    int lineFile = -1, lineRank = -1;
    for (int f = 0; f < 8 && lineFile < 0; ++f)
        if (perFile[f] >= 3)
            lineFile = f;
    for (int r = 0; r < 8 && lineFile < 0 && lineRank < 0; ++r)
        if (perRank[r] >= 3)
            lineRank = r;
    const bool fileLine = lineFile >= 0;
    const int g = fileLine ? lineFile - kf : lineRank >= 0 ? 8 * (lineRank - kr) : 0;
    if (!g)
        return false;
    const int x = fileLine ? MakeSquare(kf + g, kr) : MakeSquare(kf, kr + g / 8);
    if (SquareFile(x) == 0 || SquareFile(x) == 7 || x < 9 || x > 54) {
        bool inner = false;
        for (int i = 0; i < F.count; ++i)
            inner |= IsInnerSquare(F.squares[i]);
        if (!inner)
            return true;
    }
    if (fileLine) {
        const int beyond = kf + 2 * g;
        if (beyond >= 0 && beyond < 8 && HasWhiteLinePieceOnFile(p, beyond))
            return true;
    } else {
        const int beyond = kr + g / 4;
        if (beyond >= 0 && beyond < 8 && HasWhiteLinePieceOnRank(p, beyond))
            return true;
    }
    const int taker = FindLineTaker(p, x, !fileLine);
    if (taker >= 0 && !CanBlackCaptureOtherWhiteHeavyPiece(p, taker))
        return true;
    return p.m_nWhiteQueens && HeavyPieces(p) >= 2 && !HasBlackPieceGuardingKingNeighbour(p);
}

// Black men next to the king that only the king defends and that White
// attacks twice are lifted (to `lifted`) for a recount.
int LiftCapturableGuards(TChessboard& p, int* squares, uint8_t* codes)
{
    // The king itself is ignored as a defender: the attack test leaves it
    // out rather than moving it off the board.
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            if (!IsBlackPiece(p.m_Squares[s]) || IsSquareAttackedByBlackIgnoringKing(p, f, r))
                continue;
            uint8_t list[MAX_ATTACKERS];
            if (ListWhiteAttackersOfSquare(p, f, r, list) > 1)
                squares[n++] = s;
        }
    for (int i = 0; i < n; ++i) {
        codes[i] = p.m_Squares[squares[i]];
        p.m_Squares[squares[i]] = 0;
    }
    return n;
}

bool ConfinedEnoughToLookFurther(TChessboard& p)
{
    const int heavy = HeavyPieces(p), pieces = heavy + MinorPieces(p);
    if (heavy >= 2 && IsBlackKingCutOffAtDistanceTwo(p))
        return true;
    if (p.m_nWhiteQueens && (p.BlackEdgeDistance() < 2 || KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) == 2) &&
        pieces >= 2)
        return true;
    const int king = p.BlackKingSquare(), kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    int rooks[16];
    const int nr = ListWhitePieces(p, WR, rooks);
    for (int i = 0; i < nr; ++i) {
        const int q = rooks[i];
        const int crossings[2] = {MakeSquare(SquareFile(q), kr), MakeSquare(kf, SquareRank(q))};
        for (int t : crossings) {
            if (t == king || t == q || IsWhitePiece(p.m_Squares[t]))
                continue;
            if (IsLineClearBetween(p, t, king) && IsLineClearBetween(p, t, q) &&
                !IsSquareAttackedByBlack(p, SquareFile(t), SquareRank(t)))
                return true;
        }
    }
    if (p.BlackEdgeDistance() == 1 && heavy >= 1 && pieces >= 2) {
        int queens[16];
        int lines[32];
        int n = ListWhitePieces(p, WQ, queens);
        for (int i = 0; i < n; ++i)
            lines[i] = queens[i];
        for (int i = 0; i < nr; ++i)
            lines[n++] = rooks[i];
        for (int i = 0; i < n; ++i) {
            const int f = SquareFile(lines[i]), r = SquareRank(lines[i]);
            if ((kf == 1 && f == 3) || (kf == 6 && f == 4) || (kr == 1 && r == 3) || (kr == 6 && r == 4))
                return true;
        }
    }
    const TChessboard* parent = p.m_pParent;
    const TMove& last = p.m_LastMove;
    return parent && parent->m_nBlackKingChecker >= 0 && last.m_nTo != parent->m_nBlackKingChecker &&
           parent->m_Squares[last.m_nFrom] != BK;
}

// The shared measure; edgeHalved switches the edge-halved count and the
// mode -1 it always runs as.
uint8_t EvaluateFreedom(TChessboard& p, int limit, int mode, bool edgeHalved)
{
    const int king = p.BlackKingSquare();
    p.m_Squares[king] = 0;
    TFlights F = BuildFlights(p);
    int j = Measure(F, edgeHalved);
    if (j > limit) {
        if (j == 4 && limit == 3 && HeavyPieces(p) >= 1 && IsFourFlightNet(p, F)) {
            p.m_Squares[king] = BK;
            return 3;
        }
        int lifted[8];
        uint8_t codes[8];
        const int n = LiftCapturableGuards(p, lifted, codes);
        F = BuildFlights(p);
        j = Measure(F, edgeHalved);
        for (int i = 0; i < n; ++i)
            p.m_Squares[lifted[i]] = codes[i];
    }
    p.m_Squares[king] = BK;
    if (j <= limit || mode == 0)
        return static_cast<uint8_t>(j);
    if (mode == -1 && !ConfinedEnoughToLookFurther(p))
        return static_cast<uint8_t>(j);
    const int heavy = HeavyPieces(p);
    for (int i = 0; i < F.count; ++i) {
        const int s = F.squares[i], f = SquareFile(s), r = SquareRank(s);
        const int room = edgeHalved ? CountFreeSquaresAroundEdgeHalved(p, f, r) : CountBlackKingFreeSquaresAt(p, f, r);
        if (room <= limit)
            continue;
        if (room == limit + 1 &&
            ((p.m_nWhiteQueens && HasSupportedQueenSquareNextTo(p, f, r)) ||
             (IsEdgeSquare(s) && heavy >= 1 && p.WhitePieceCount() > 2 && p.BlackPieceCount() == 0) ||
             (heavy >= 2 && IsWhiteRookConfiningBlackKing(p) && CountSafeSquaresAtDistanceTwoFromBlackKing(p) < 6)))
            continue;
        if (heavy < 3 || MinorPieces(p) < 3 || CountSafeSquaresAtDistanceTwoFromBlackKing(p) >= 3)
            return static_cast<uint8_t>(j);
    }
    return 0;
}

// The queen's move onto the line: along its own rank (file) or diagonally.
bool QueenTakesLineByMove(TChessboard& p, int file, int rank, int q, bool rankLine)
{
    const int qf = SquareFile(q), qr = SquareRank(q);
    const int gap = rankLine ? rank - qr : file - qf;
    if (!gap)
        return false;
    const int target = MakeSquare(file, rank);
    for (int kind = 0; kind < 3; ++kind) {
        const int side = kind == 0 ? 0 : kind == 1 ? 1 : -1;  // straight, then both diagonals
        const int tf = rankLine ? qf + side * std::abs(gap) : file;
        const int tr = rankLine ? rank : qr + side * std::abs(gap);
        if (!IsOnBoard(tf, tr))
            continue;
        const int t = MakeSquare(tf, tr);
        if (IsWhitePiece(p.m_Squares[t]) || !IsLineClearBetween(p, q, t) ||
            IsSquareAttackedByBlack(p, tf, tr) || (t != target && !IsLineClearBetween(p, t, target)))
            continue;
        if (side == 0 && !IsWhiteMoveSafeFromPin(p, q, t))
            continue;
        return true;
    }
    return false;
}

bool QueenTakesLineThrough(TChessboard& p, int file, int rank, int q, bool rankLine)
{
    const int target = MakeSquare(file, rank);
    const bool onLine = rankLine ? SquareRank(q) == rank : SquareFile(q) == file;
    if (!onLine)
        return QueenTakesLineByMove(p, file, rank, q, rankLine);
    if (q == target)
        return false;
    int man = -1, men = 0;
    const int sf = Sign(file - SquareFile(q)), sr = Sign(rank - SquareRank(q));
    for (int f = SquareFile(q) + sf, r = SquareRank(q) + sr; MakeSquare(f, r) != target; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)]) {
            man = MakeSquare(f, r);
            ++men;
        }
    if (men != 1)
        return false;
    return IsWhitePiece(p.m_Squares[man]) || (IsWhiteMoveSafeFromPin(p, q, man) && !IsDefendedByUnpinnedBlackPiece(p, man));
}

}  // namespace

uint8_t EvaluateBlackKingFreedom(TChessboard& p, uint8_t limit, int8_t mode)
{
    return EvaluateFreedom(p, limit, mode, false);
}

uint8_t EvaluateBlackKingFreedomEdgeHalved(TChessboard& p, uint8_t limit, uint8_t)
{
    return EvaluateFreedom(p, limit, -1, true);
}

uint8_t CountSecondRingFlightsOfBlackKing(TChessboard& p, int)
{
    const int king = p.BlackKingSquare(), kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    p.m_Squares[king] = 0;
    auto free = [&](int f, int r) {
        return IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhiteEx(p, f, r);
    };
    TSmallByteSet near;
    near.Clear();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && free(kf + df, kr + dr))
                near.Add(static_cast<uint8_t>(MakeSquare(kf + df, kr + dr)));
    int count = 0;
    auto visit = [&](int f, int r) {
        if (!free(f, r))
            return;
        int common[8];
        const int n = ListCommonNeighbourSquares(MakeSquare(f, r), king, common);
        for (int i = 0; i < n; ++i)
            if (near.Contains(static_cast<uint8_t>(common[i]))) {
                ++count;
                return;
            }
    };
    for (int df = -2; df <= 2; ++df) {
        visit(kf + df, kr + 2);
        visit(kf + df, kr - 2);
    }
    for (int dr = -1; dr <= 1; ++dr) {
        visit(kf + 2, kr + dr);
        visit(kf - 2, kr + dr);
    }
    p.m_Squares[king] = BK;
    return static_cast<uint8_t>(count);
}

uint8_t CountWhitePiecesGuardingBlackKingZone(const TChessboard& p)
{
    TSmallByteSet guards;
    guards.Clear();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            uint8_t list[MAX_ATTACKERS];
            const int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, list);
            for (int i = 0; i < n; ++i)
                guards.Add(list[i] & ATTACKER_SQUARE_MASK);
        }
    return guards.m_nCount;
}

bool IsBlackKingCutOffAtDistanceTwo(const TChessboard& p)
{
    int pieces[32];
    int n = ListWhitePieces(p, WQ, pieces);
    n += ListWhitePieces(p, WR, pieces + n);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int i = 0; i < n; ++i) {
        const int q = pieces[i], f = SquareFile(q), r = SquareRank(q);
        if (std::abs(f - kf) == 2 && (r == kr || IsLineClearBetween(p, q, MakeSquare(f, kr))))
            return true;
        if (std::abs(r - kr) == 2 && (f == kf || IsLineClearBetween(p, q, MakeSquare(kf, r))))
            return true;
    }
    return false;
}

bool CanWhiteQueenTakeFileSafely(TChessboard& p, int file, int rank, int queenSquare)
{
    return QueenTakesLineThrough(p, file, rank, queenSquare, false);
}

bool CanWhiteQueenTakeRankSafely(TChessboard& p, int file, int rank, int queenSquare)
{
    return QueenTakesLineThrough(p, file, rank, queenSquare, true);
}
