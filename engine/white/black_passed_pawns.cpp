#include "engine/white/black_passed_pawns.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/pawn_tests.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/black/defence_filter_services.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/king_region_counts.h"
#include "engine/white/pawn_line_clearing.h"

namespace {

bool IsBlackPawnCode(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

bool IsBlackPawnAt(const TChessboard& p, int file, int rank)
{
    return IsOnBoard(file, rank) && IsBlackPawnCode(p.m_Squares[MakeSquare(file, rank)]);
}

}  // namespace

uint8_t FindUnstoppableBlackPawn(TChessboard& p)
{
    for (int s = 8; s < 32; ++s) {
        if (!IsBlackPawnCode(p.m_Squares[s]) || !IsBlackMoveSafeFromPin(p, s, s - 8))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (IsBlackPawnConeFreeOfWhiteGuards(p, f, r - 1))
            return static_cast<uint8_t>(s);
        for (int side : {-1, 1}) {
            const int nf = f + side;
            if (nf < 0 || nf > 7 || p.m_Squares[MakeSquare(nf, r - 1)] != WP)
                continue;
            if (IsBlackPawnConeFreeOfWhiteGuards(p, nf, r - 1) && !IsSquareAttackedByWhiteEx(p, nf, r - 1))
                return static_cast<uint8_t>(s);
        }
    }
    return NoSquare;
}

uint8_t FindRunningBlackPawn(const TChessboard& p)
{
    int chosen = NoSquare;
    for (int b = 8; b < 32; ++b) {
        if (!IsBlackPawnCode(p.m_Squares[b]))
            continue;
        const int f = SquareFile(b), r = SquareRank(b);
        const uint8_t below = p.m_Squares[b - 8];
        if (IsWhitePiece(below)) {
            if (below == WQ)
                return NoSquare;
            continue;
        }
        if (chosen != NoSquare && r > SquareRank(chosen))
            return static_cast<uint8_t>(chosen);
        if (!HasWhitePawnInBox(p, std::max(0, f - 1), 0, std::min(7, f + 1), r - 1)) {
            if (KingDistance(p.WhiteKingSquare(), b) > r + 1) {
                if (IsSquareAttackedByBlack(p, f, r - 1))
                    return NoSquare;
                if (chosen == NoSquare)
                    chosen = b;
            }
        } else if ((f > 0 && p.m_Squares[b - 9] == WP) || (f < 7 && p.m_Squares[b - 7] == WP)) {
            return NoSquare;
        }
    }
    return static_cast<uint8_t>(chosen);
}

bool IsBlackPawnPathFreeAndUnguarded(const TChessboard& p, int square)
{
    for (int s = square - 8; s >= 0; s -= 8)
        if (p.m_Squares[s] || IsSquareAttackedByWhiteEx(p, SquareFile(s), SquareRank(s)))
            return false;
    return true;
}

bool IsFileBelowSquareEmpty(const TChessboard& p, int square)
{
    for (int s = square - 8; s >= 0; s -= 8)
        if (p.m_Squares[s])
            return false;
    return true;
}

bool IsFileBelowSquareAttackedByWhite(TChessboard& p, int square)
{
    TScopedLift lifted(p, square);
    for (int s = square - 8; s >= 0; s -= 8)
        if (IsSquareAttackedByWhite(p, SquareFile(s), SquareRank(s)))
            return true;
    return false;
}

void ClassifyUndefendedBlackPawns(TChessboard& p, TSmallByteSet& stoppable, TSmallByteSet& running)
{
    for (int b = 8; b < 56; ++b) {
        if (!IsBlackPawnCode(p.m_Squares[b]) || IsSquareAttackedByBlack(p, SquareFile(b), SquareRank(b)))
            continue;
        const int f = SquareFile(b);
        bool stopped = false;
        for (int r = SquareRank(b) - 1; r >= 0 && !stopped; --r) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (code && code != WK && !IsBlackPawnCode(code)) {
                stopped = true;
                break;
            }
            uint8_t attacker;
            const bool pawnBeside = (f > 0 && p.m_Squares[MakeSquare(f - 1, r)] == WP) ||
                                    (f < 7 && p.m_Squares[MakeSquare(f + 1, r)] == WP);
            stopped = pawnBeside || FindUnpinnedWhiteAttackerExceptKing(p, f, r, &attacker);
        }
        (stopped ? stoppable : running).Add(static_cast<uint8_t>(b));
    }
}

bool IsBlackPawnColumnSupported(const TChessboard& p, int square)
{
    for (int s = square + 8; s < 56 && IsBlackPawnCode(p.m_Squares[s]); s += 8) {
        const int f = SquareFile(s), r = SquareRank(s);
        for (int df = -2; df <= 2; ++df)
            for (int dr = -2; dr <= 2; ++dr) {
                if (!IsOnBoard(f + df, r + dr) || (!df && !dr))
                    continue;
                const uint8_t code = p.m_Squares[MakeSquare(f + df, r + dr)];
                const int adf = std::abs(df), adr = std::abs(dr);
                if (adf <= 1 && adr <= 1) {
                    const bool diagonal = adf == 1 && adr == 1;
                    if (diagonal && (p.m_nBlackQueens || p.m_nBlackBishops) && (code == BB || code == BQ))
                        return true;
                    if (!diagonal && (p.m_nBlackQueens || p.m_nBlackRooks) && (code == BR || code == BQ))
                        return true;
                } else if (adf * adr == 2 && code == BN) {
                    return true;
                }
            }
    }
    return false;
}

void MergeFreeBlackPawns(const TChessboard& p, const TSmallByteSet& source, TSmallByteSet& free)
{
    free.Clear();
    for (int i = 0; i < source.m_nCount; ++i)
        if (source.m_Members[i] < 64 && IsBlackPawnCode(p.m_Squares[source.m_Members[i]]))
            free.Add(source.m_Members[i]);
    for (int b = 8; b < 56; ++b) {
        if (!IsBlackPawnCode(p.m_Squares[b]) || free.Contains(static_cast<uint8_t>(b)))
            continue;
        const int f = SquareFile(b);
        if (!HasWhitePawnInBox(p, std::max(0, f - 1), 0, std::min(7, f + 1), SquareRank(b) - 1))
            free.Add(static_cast<uint8_t>(b));
    }
}

bool TestBlackPawnsNearPromotion(const TChessboard& p, int square)
{
    // The lowest black pawn, or the next one when the lowest stands on the
    // square's file.
    int first = -1;
    bool skipped = false;
    for (int s = 0; s < 64 && first < 0; ++s) {
        if (!IsBlackPawnCode(p.m_Squares[s]))
            continue;
        if (!skipped && SquareFile(s) == SquareFile(square)) {
            skipped = true;
            continue;
        }
        first = s;
    }
    if (first < 0 || first >= 24)
        return false;
    for (int i = 0; i < 8; ++i) {
        const bool pawnBeside = IsBlackPawnAt(p, i - 1, 2) || IsBlackPawnAt(p, i + 1, 2);
        uint8_t attacker;
        if (pawnBeside && FindUnpinnedBlackAttackerExceptKing(p, i, 0, &attacker))
            return true;
    }
    return false;
}

void ListLowestUnansweredBlackPawns(TChessboard& p, TSmallByteSet& pawns)
{
    TSmallByteSet marked, flagged;
    uint8_t marks[TSmallByteSet::Capacity] = {};
    marked.Clear();
    flagged.Clear();
    ScanBlackPawnsWithWhiteAnswers(p, marked, marks, flagged);
    TSmallByteSet candidates;
    candidates.Clear();
    int lowest = 8;
    for (int i = 0; i < marked.m_nCount; ++i) {
        const uint8_t s = marked.m_Members[i];
        if (flagged.Contains(s) || marks[i] != 0)
            continue;
        candidates.Add(s);
        lowest = std::min(lowest, SquareRank(s));
    }
    for (int i = 0; i < candidates.m_nCount; ++i)
        if (SquareRank(candidates.m_Members[i]) == lowest)
            pawns.Add(candidates.m_Members[i]);
}

bool IsBlackPawnBelowInLowestList(TChessboard& p, int s, int t)
{
    const int ft = SquareFile(t), rs = SquareRank(s);
    TSmallByteSet lowest;
    bool listed = false;
    auto inList = [&](int square) {
        if (!listed) {
            lowest.Clear();
            ListLowestUnansweredBlackPawns(p, lowest);
            listed = true;
        }
        return lowest.Contains(static_cast<uint8_t>(square));
    };
    if (ft == 0 || ft == 7) {
        const int mirrored = MakeSquare(7 - ft, 7 - rs);
        if (IsBlackPawnCode(p.m_Squares[mirrored]) && inList(mirrored))
            return true;
    }
    for (int i = 1; i < rs; ++i) {
        const int below = MakeSquare(ft, i);
        if (!IsBlackPawnCode(p.m_Squares[below]))
            continue;
        bool clear = true;
        for (int j = i + 1; j < rs && clear; ++j)
            clear = !p.m_Squares[MakeSquare(ft, j)];
        if (clear && inList(below))
            return true;
    }
    return false;
}

uint8_t RateSquareAgainstBlackPawns(const TChessboard& p, int a, int pawn, const TSmallByteSet& first,
                                    const TSmallByteSet& second)
{
    const int fa = SquareFile(a), ra = SquareRank(a);
    // 1-2. The king could not stand on A.
    if (a < 48 && p.m_nBlackPawns)
        for (int side : {-1, 1}) {
            const int f = fa + side;
            if (IsBlackPawnAt(p, f, ra + 1) && IsBlackMoveSafeFromPin(p, MakeSquare(f, ra + 1), a))
                return 0;
        }
    if ((KingDistance(p.BlackKingSquare(), a) == 1 && !IsSquareAttackedByWhiteEx(p, fa, ra)) ||
        IsSquareAttackedByBlackIgnoringKing(p, fa, ra))
        return 0;
    // 3-5. Every black pawn to consider lies in the cone ahead of A.
    uint8_t rating = 2;
    if (pawn < 64 && IsBlackPawnCode(p.m_Squares[pawn])) {
        if (!IsSquareInConeAhead(a, pawn))
            return 0;
        rating = 1;
    }
    for (const TSmallByteSet* list : {&first, &second})
        for (int i = 0; i < list->m_nCount; ++i) {
            const uint8_t s = list->m_Members[i];
            if (s >= 64 || !IsBlackPawnCode(p.m_Squares[s]))
                continue;
            if (!IsSquareInConeAhead(a, s))
                return 0;
            rating = 1;
        }
    return rating;
}
