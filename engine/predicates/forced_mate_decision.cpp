#include "engine/predicates/square_pair_services.h"
#include "engine/predicates/forced_mate_decision.h"

#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/pins.h"
#include "board/validation.h"
#include "engine/black/safe_move_probes.h"
#include "engine/forced_mate/trapped_pieces.h"
#include "engine/forced_mate/white_piece_checks.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_reply_probes.h"
#include "engine/predicates/board_edits.h"
#include "board/move_makers.h"
#include "engine/white/checks_and_captures.h"
#include "engine/predicates/king_drive.h"
#include "engine/predicates/king_neighbourhood.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/king_zone_counts.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/line_patterns.h"
#include "engine/predicates/material_wins.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/queen_contact.h"
#include "engine/predicates/safe_checks.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/selection_patterns.h"
#include "engine/predicates/selection_services.h"
#include "engine/predicates/seventh_rank_probes.h"
#include "engine/predicates/white_piece_moves.h"
#include "engine/runtime/search_data.h"
#include "engine/search/probe_services.h"
#include "engine/white/mate_by_checks.h"
#include "engine/white/checks_and_captures.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

inline bool IsCorner(int file, int rank) { return (file == 0 || file == 7) && (rank == 0 || rank == 7); }

// Calls visit(file, rank) for each square next to the black king on the
// board, file step outer.
template <class TVisit>
void ForEachBlackKingNeighbour(const TChessboard& p, TVisit visit)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r))
                visit(f, r);
        }
}

bool BlackKingInCorner(const TChessboard& p) { return IsCorner(p.m_nBlackKingFile, p.m_nBlackKingRank); }

// Squares of the box of the given radius round the black king, clipped,
// that satisfy the test (the king's own square left out).
template <class TTest>
int CountInBlackKingBox(const TChessboard& p, int radius, TTest test)
{
    int count = 0;
    for (int f = p.m_nBlackKingFile - radius; f <= p.m_nBlackKingFile + radius; ++f)
        for (int r = p.m_nBlackKingRank - radius; r <= p.m_nBlackKingRank + radius; ++r)
            if (IsOnBoard(f, r) && (f != p.m_nBlackKingFile || r != p.m_nBlackKingRank) &&
                test(p.m_Squares[MakeSquare(f, r)]))
                ++count;
    return count;
}

bool IsBlackMan(uint8_t code) { return IsBlackPiece(code); }
bool IsBlackFigure(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) != KIND_PAWN; }
bool IsWhiteFigure(uint8_t code)
{
    return IsWhitePiece(code) && PieceKind(code) != KIND_PAWN;
}

int Men(const TChessboard& p, bool white)
{
    return white ? p.WhitePieceCount() + p.m_nWhitePawns : p.BlackPieceCount() + p.m_nBlackPawns;
}

// The first white piece of a code: the tracked square while tracking is on.
int FirstWhitePiece(const TChessboard& p, uint8_t code, int index = 0)
{
    if (p.m_bTrackWhitePieces) {
        if (code == WQ)
            return index == 0 && p.m_nWhiteQueens && p.m_nWhiteQueenSquare < 64 ? p.m_nWhiteQueenSquare : -1;
        if (code == WR)
            return index < p.m_nWhiteRooks && index < 2 && p.m_WhiteRookSquares[index] < 64
                       ? p.m_WhiteRookSquares[index]
                       : -1;
    }
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code && index-- == 0)
            return s;
    return -1;
}

// The root has White to move: Black's uncapturable move is asked for the
// position after a White pass.
bool BlackHasUncapturableMoveAfterPass(TChessboard& p)
{
    if (!p.IsWhiteToMove())
        return HasBlackUncapturableMove(p);
    if (p.m_nMoves < 2 || p.m_nWhiteKingChecker >= 0)
        return false;
    return HasBlackUncapturableMove(PassOnNextPly(p));
}

// The king lifted from its square for the scope (no count changes).
class TLiftedBlackKing {
public:
    explicit TLiftedBlackKing(TChessboard& p) : m_Position(p), m_nSquare(p.BlackKingSquare())
    {
        p.m_Squares[m_nSquare] = 0;
    }
    ~TLiftedBlackKing() { m_Position.m_Squares[m_nSquare] = BK; }
    TLiftedBlackKing(const TLiftedBlackKing&) = delete;
    TLiftedBlackKing& operator=(const TLiftedBlackKing&) = delete;

private:
    TChessboard& m_Position;
    int m_nSquare;
};

int TrappedWhiteRooks(TChessboard& p)
{
    int t = 0;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WR)
            t += IsWhiteRookTrapped(p, s);
    return t;
}

// The unpinned black pieces other than the king that defend the square.
bool IsDefendedByBlack(const TChessboard& p, int s)
{
    uint8_t found;
    return FindUnpinnedBlackAttackerExceptKing(p, SquareFile(s), SquareRank(s), &found);
}

}  // namespace

int16_t WhiteMaterialValue(const TChessboard& p)
{
    return static_cast<int16_t>(static_cast<uint8_t>(p.m_nWhiteQueens * 9) + static_cast<uint8_t>(p.m_nWhiteRooks * 5) +
                                static_cast<uint8_t>(p.m_nWhiteBishops * 3) +
                                static_cast<uint8_t>(p.m_nWhiteKnights * 3) + p.m_nWhitePawns);
}

int16_t BlackMaterialValue(const TChessboard& p)
{
    return static_cast<int16_t>(static_cast<uint8_t>(p.m_nBlackQueens * 9) + static_cast<uint8_t>(p.m_nBlackRooks * 5) +
                                static_cast<uint8_t>(p.m_nBlackBishops * 3) +
                                static_cast<uint8_t>(p.m_nBlackKnights * 3) + p.m_nBlackPawns);
}

// ---- Counts round the kings -------------------------------------------

int CountWhitePiecesNearBlackKing(const TChessboard& p) { return CountInBlackKingBox(p, 2, IsWhiteFigure); }
int CountWhitePiecesNextToBlackKing(const TChessboard& p) { return CountInBlackKingBox(p, 1, IsWhiteFigure); }
int CountWhitePiecesWithinThreeOfBlackKing(const TChessboard& p) { return CountInBlackKingBox(p, 3, IsWhiteFigure); }


int CountWhiteKingFreeSquares(const TChessboard& p)
{
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nWhiteKingFile + df, r = p.m_nWhiteKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && !IsWhitePiece(p.m_Squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByBlack(p, f, r))
                ++n;
        }
    return n;
}

int CountUnrammedWhitePawns(const TChessboard& p)
{
    int n = 0;
    for (int s = 0; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const bool blocked = PieceKind(p.m_Squares[s + 8]) == KIND_PAWN;
        const int f = SquareFile(s);
        const bool takes = (f > 0 && IsBlackPiece(p.m_Squares[s + 7])) || (f < 7 && IsBlackPiece(p.m_Squares[s + 9]));
        n += !blocked || takes;
    }
    return n;
}


// The null-set forms of the king-zone guard collectors only count.
int CollectBlackGuardsOfKingZone(const TChessboard& p, TSmallByteSet* set)
{
    TSmallByteSet local;
    local.Clear();
    return CollectBlackGuardsOfKingZone(p, set ? *set : local);
}

int CollectBlackPieceGuardsOfKingZone(const TChessboard& p, TSmallByteSet* set)
{
    TSmallByteSet local;
    local.Clear();
    return CollectBlackPieceGuardsOfKingZone(p, set ? *set : local);
}

int CountWhiteUnitsAttackingKingZone(const TChessboard& p, int)
{
    // The white king counts when it stands within two squares, whatever it
    // attacks; pawns never count; a piece hitting several squares counts once.
    TSmallByteSet units;
    units.Clear();
    if (KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 2)
        units.Add(static_cast<uint8_t>(p.WhiteKingSquare()));
    ForEachBlackKingNeighbour(p, [&](int f, int r) {
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, attackers);
        for (int i = 0; i < n; ++i) {
            const int s = attackers[i] & ATTACKER_SQUARE_MASK;
            if (p.m_Squares[s] != WP)
                units.Add(static_cast<uint8_t>(s));
        }
    });
    return units.m_nCount;
}

// ---- The level estimate and its tests -----------------------------------

int CountPiecesAroundBlackKing(const TChessboard& p, int radius)
{
    return CountInBlackKingBox(p, radius, [](uint8_t code) { return code != 0; });
}

bool IsWhiteRookCutOffFromBlackKingZone(TChessboard& p, int s)
{
    if (LineReachToBlackKingZone(p, s))
        return false;
    const uint8_t rook = p.m_Squares[s];
    p.m_Squares[s] = 0;
    bool cutOff = true;
    for (int df = -1; df <= 1 && cutOff; ++df)
        for (int dr = -1; dr <= 1 && cutOff; ++dr) {
            if ((df != 0) == (dr != 0))
                continue;
            for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int q = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[q];
                if (IsWhitePiece(code))
                    break;
                if (!IsDefendedByBlack(p, q) &&
                    (KingDistance(q, p.BlackKingSquare()) > 1 || IsSquareAttackedByWhiteEx(p, f, r)) &&
                    LineReachToBlackKingZone(p, q)) {
                    cutOff = false;
                    break;
                }
                if (code)
                    break;
            }
        }
    p.m_Squares[s] = rook;
    return cutOff;
}

bool HasRoomForForcedMateSearch(TChessboard& p, int s)
{
    if (IsWhiteRookCutOffFromBlackKingZone(p, s))
        return true;
    if ((p.m_wClassFlags & 0x2) || p.MenCount() + 2 < 18)
        return false;
    const int c1 = CountPiecesAroundBlackKing(p, 1), c2 = CountPiecesAroundBlackKing(p, 2);
    if (c1 < 3 || (c1 == 3 && c2 < 13))
        return false;
    return c2 >= (p.BlackEdgeDistance() == 0 ? 6 : 7);
}

bool IsBlackKingExposed(TChessboard& p)
{
    if (p.m_nWhiteQueens) {
        TLiftedBlackKing lifted(p);
        if (CountInBlackKingBox(p, 2, IsBlackMan) == 0)
            return true;
    }
    if (CountWhitePiecesNearBlackKing(p) < 4)
        return false;
    return CountInBlackKingBox(p, 2, [](uint8_t code) { return IsWhiteRookOrQueen(code); }) > 0;
}

int CountWhiteUnitsInRange(const TChessboard& p)
{
    const int king = p.BlackKingSquare();
    int n = KingDistance(p.WhiteKingSquare(), king) <= 4 ? 1 : 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (code == WB || code == WR || code == WQ)
            ++n;
        else if (code == WN && KingDistance(s, king) <= 5)
            ++n;
    }
    return n;
}

bool CanPieceReachBlackKingLine(const TChessboard& p, int s)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    if (KingDistance(s, p.BlackKingSquare()) <= 1)
        return true;
    const int f = SquareFile(s), r = SquareRank(s);
    if (f == kf || r == kr)
        return false;
    bool open = true;
    for (int cr = r + Sign(kr - r); cr != kr && open; cr += Sign(kr - r))
        open = p.m_Squares[MakeSquare(f, cr)] == 0;
    if (open)
        return true;
    open = true;
    for (int cf = f + Sign(kf - f); cf != kf && open; cf += Sign(kf - f))
        open = p.m_Squares[MakeSquare(cf, r)] == 0;
    return open;
}

bool IsCornerKingWithActiveBlackRook(TChessboard& p)
{
    if (!BlackKingInCorner(p) || KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) < 4 ||
        p.WhitePieceCount() > 3 || p.BlackPieceCount() < 2 || p.m_nBlackRooks < 1)
        return false;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == BR && CanPieceReachBlackKingLine(p, s))
            return MatchesBlackPawnPairPattern(p) != 0 && CollectWhiteGuardsOfBlackKingZone(p, nullptr) < 2;
    return false;
}

uint8_t FindApproachSquare(const TChessboard& p, int s, int t)
{
    const int f = SquareFile(s), r = SquareRank(s), F = SquareFile(t), G = SquareRank(t);
    const int df = F - f, dr = G - r;
    auto at = [](int file, int rank) -> uint8_t {
        return IsOnBoard(file, rank) ? static_cast<uint8_t>(MakeSquare(file, rank)) : NoSquare;
    };
    auto bishop = [&]() -> uint8_t {
        if (std::abs(df) - std::abs(dr) > 2)
            return NoSquare;
        if (df == 0)
            return at(f == 0 ? f + 1 : f - 1, r + Sign(dr));
        if (dr == 0)
            return at(f + Sign(df), r == 0 ? r + 1 : r - 1);
        for (int cf = f + Sign(df), cr = r + Sign(dr); IsOnBoard(cf, cr); cf += Sign(df), cr += Sign(dr)) {
            if (std::max(std::abs(cf - F), std::abs(cr - G)) <= 1)
                return static_cast<uint8_t>(MakeSquare(cf, cr));
            if (p.m_Squares[MakeSquare(cf, cr)])
                return NoSquare;
        }
        return NoSquare;
    };
    auto rook = [&]() -> uint8_t {
        if (!(std::abs(df) < 2 || std::abs(dr) < 2))
            return NoSquare;
        if (f != F && (r == G || std::abs(df) != 1)) {
            for (int cf = f + Sign(df);; cf += Sign(df)) {
                if (cf == F)
                    return static_cast<uint8_t>(MakeSquare(F, r));
                if (p.m_Squares[MakeSquare(cf, r)])
                    return std::abs(cf - F) == 1 ? static_cast<uint8_t>(MakeSquare(cf, r)) : NoSquare;
            }
        }
        if (r == G)
            return NoSquare;
        for (int cr = r + Sign(dr);; cr += Sign(dr)) {
            if (cr == G)
                return static_cast<uint8_t>(MakeSquare(f, G));
            if (p.m_Squares[MakeSquare(f, cr)])
                return std::abs(cr - G) == 1 ? static_cast<uint8_t>(MakeSquare(f, cr)) : NoSquare;
        }
    };
    switch (PieceKind(p.m_Squares[s])) {
    case KIND_KING: return at(f + Sign(df), r + Sign(dr));
    case KIND_PAWN: {
        const bool white = IsWhitePiece(p.m_Squares[s]);
        const int step = white ? 1 : -1;
        const bool inRange = white ? (r <= G && G <= r + 2) : (r - 2 <= G && G <= r);
        if (!inRange || std::abs(df) > 1)
            return NoSquare;
        if (df)
            return at(f + Sign(df), r + step);
        return at(f == 0 ? f + 1 : f - 1, r + step);
    }
    case KIND_BISHOP: return bishop();
    case KIND_ROOK: return rook();
    case KIND_QUEEN: {
        const uint8_t straight = rook();
        return straight != NoSquare ? straight : bishop();
    }
    case KIND_KNIGHT: {
        const int E = std::abs(dr), D = std::abs(df);
        if (E > 3 || D > 3 || E + D == 6)
            return NoSquare;
        if (D == 3 || (D == 2 && E < 3))
            return at(f + 2 * Sign(df), dr ? r + Sign(dr) : (r == 0 ? r + 1 : r - 1));
        if (E == 3 || (E == 2 && D < 2))
            return at(df ? f + Sign(df) : (f == 0 ? f + 1 : f - 1), r + 2 * Sign(dr));
        if (D <= 1 && E <= 1 && (D || E)) {
            const uint8_t first = at(f + Sign(df), r + 2 * Sign(dr));
            return first != NoSquare ? first : at(f + 2 * Sign(df), r + Sign(dr));
        }
        return NoSquare;
    }
    default: return NoSquare;
    }
}

bool CanWhiteStopPieceOnPath(TChessboard& p, int s, int t)
{
    if (CanWhitePawnCaptureOn(p, SquareFile(s), SquareRank(s)) || CanWhiteWinPieceOn(p, SquareFile(s), SquareRank(s)))
        return true;
    const uint8_t kind = PieceKind(p.m_Squares[s]);
    if (kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN)
        return false;
    if (t >= 64)
        return false;
    const int sf = Sign(SquareFile(t) - SquareFile(s)), sr = Sign(SquareRank(t) - SquareRank(s));
    for (int c = SquareFile(s) + sf, k = SquareRank(s) + sr; IsOnBoard(c, k); c += sf, k += sr) {
        if (MakeSquare(c, k) == t)
            return false;
        if (k > 0 && p.m_Squares[MakeSquare(c, k - 1)] == WP && CanWhitePawnCaptureOn(p, c, k)) {
            const int pawn = MakeSquare(c, k - 1);
            const bool barred = c != p.m_nWhiteKingFile && !IsWhiteMoveSafeFromPin(p, pawn, MakeSquare(c, k));
            if (!barred)
                return true;
        }
    }
    return false;
}

int EstimateForcedMateLevel(TChessboard& p, int16_t O, int16_t N, bool R)
{
    const int WQ = p.m_nWhiteQueens, WR = p.m_nWhiteRooks, WB = p.m_nWhiteBishops, WN = p.m_nWhiteKnights;
    const int BQ = p.m_nBlackQueens, BR = p.m_nBlackRooks;
    const int kings = KingDistance(p.WhiteKingSquare(), p.BlackKingSquare());
    // 1.
    if (!WQ && !WR && !ProbeWhitePawnAdvance(p))
        return 2;
    // 2.
    if (!p.m_nWhitePawns || (p.m_nBlackKingRank == 0 && BQ && BQ + BR > 2 && O * 3 / 2 < N)) {
        if ((!WQ || IsCornerKingWithActiveBlackRook(p)) && WR == 1 && WB + WN < 3) {
            if (WB + WN + 1 + WQ > 2)
                return 2;
            return N < O * 5 / 2 ? 2 : 4;
        }
    }
    // 3.
    if (O * 2 < N && WN + WB + WQ + WR < 4)
        return WQ ? 2 : 3;
    // 4.
    const int V = ValueOfBlockedFiguresAttackedFrom(p, p.BlackKingSquare());
    if (V == 0 || O < N - V) {
        if (WR < 3 && !WQ) {
            if (WB + WN + (kings == 2 ? 1 : 0) > 2) {
                if (!BlackKingInCorner(p))
                    return WR > 1 ? 2 : 3;
                if (CountBlackPiecesNearBlackKing(p) == 0) {
                    TSmallByteSet guards;
    guards.Clear();
                    const int g = CollectBlackPieceGuardsOfKingZone(p, &guards);
                    if (g == 0 ||
                        (g == 1 && CanWhiteStopPieceOnPath(p, guards.m_Members[0],
                                                           FindApproachSquare(p, guards.m_Members[0], p.BlackKingSquare()))))
                        return WR > 1 ? 2 : 3;
                }
            }
        }
        if (!(WR < 3 && WQ) && !WQ && R)
            return 2;
    }
    // 5.
    if (N < O * 2 - 2) {
        if ((kings == 2 && CountWhiteKingFreeSquares(p) <= 2) || N >= 37)
            return 1;
        if (N >= 35) {
            int sum = 0;
            ForEachBlackKingNeighbour(p, [&](int f, int r) {
                uint8_t attackers[MAX_ATTACKERS];
                sum += ListDirectUnpinnedWhiteAttackers(p, f, r, attackers);
            });
            if (sum < 4)
                return 1;
        }
        if (WQ + WR) {
            const bool few = p.m_nWhitePawns + WB + WN <= 2 || (WR + WB + WN == 3 && CountWhiteUnitsInRange(p) < 3);
            return O * 3 / 2 <= N && !WQ && WR == 1 && few ? 1 : 0;
        }
    }
    return 1;
}

// ---- White's promotion estimate -----------------------------------------

bool HasDecisiveWhitePromotion(TChessboard& p)
{
    return CanWhiteForcePromotion(p);
}

int16_t AdjustWhiteEstimateForPromotion(TChessboard& p, int16_t K)
{
    int value = K;
    if (HasDecisiveWhitePromotion(p))
        value += 8;
    if (p.m_nWhiteQueens == 1 && IsWhiteQueenLost(p))
        value -= 7;
    return static_cast<int16_t>(value);
}

// ---- The fixed patterns ---------------------------------------------------

uint16_t MatchForcedMatePatterns(TChessboard& p, int16_t K, int16_t L, uint8_t V)
{
    const int W = p.WhitePieceCount();
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    // 1.
    if (K < L && p.m_nBlackQueens + p.m_nBlackRooks >= 2 && (inCheck || ProbeBlackMovesForLoss(p) > 3))
        return 2;
    // 2.
    const int P2 = CountBlackPawnsOnSecondRank(p);
    if (K > L + (W > 1 ? 2 * P2 : 0))
        return 0;
    // 3. and 4.
    if (2 * K < L + 3 * P2) {
        const bool step4 = W > 1 || (W == 1 && HasDecisiveWhitePromotion(p));
        if (step4 && P2 >= 3)
            return 1;
    }
    if (p.m_nWhiteQueens) {
        // 6.
        if (BlackKingInCorner(p)) {
            const int near = 1 + CountInBlackKingBox(p, 3, IsBlackFigure);
            return near == 1 && W > 3 ? 1 : 0;
        }
        // 7.
        bool toStep9 = false;
        if (V >= 2) {
            const int t = TrappedWhiteRooks(p);
            if (p.m_nWhiteQueens + p.m_nWhiteRooks - t == 1 && CountWhitePiecesWithinThreeOfBlackKing(p) < 3 &&
                Men(p, true) + 1 > 3 && W - CollectTrappedWhitePieces(p, nullptr) > 1)
                return 1;
        } else if (V == 0) {
            if (K <= L && W >= 4 && !p.m_nBlackQueens && Men(p, false) + 1 + Men(p, true) + 1 >= 22)
                return 1;
            toStep9 = true;
        }
        // 8.
        if (!toStep9 && L > K + K / 3) {
            const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
            int pawns = 0;
            for (int f = kf - 2; f <= kf + 2; ++f)
                for (int r = kr - 1; r <= kr + 2; ++r)
                    if (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == BP && IsDefendedByBlack(p, MakeSquare(f, r)))
                        ++pawns;
            if (pawns >= 3) {
                int pieces = 0;
                for (int f = kf - 1; f <= kf + 1; ++f)
                    for (int r = kr - 1; r <= kr + 1; ++r)
                        if (IsOnBoard(f, r) && IsBlackFigure(p.m_Squares[MakeSquare(f, r)]) &&
                            PieceKind(p.m_Squares[MakeSquare(f, r)]) != KIND_KING && IsDefendedByBlack(p, MakeSquare(f, r)))
                            ++pieces;
                if (pieces && W > 1) {
                    for (int i = 0;; ++i) {
                        const int q = FirstWhitePiece(p, WQ, i);
                        if (q < 0)
                            return 2;
                        if (CanWhitePieceMoveNextToBlackKing(p, q))
                            return 1;
                        if (p.m_bTrackWhitePieces)
                            return 2;
                    }
                }
            }
        }
        // 9.
        if (p.BlackEdgeDistance() != 0 || W < 2)
            return 0;
        {
            TLiftedBlackKing lifted(p);
            if (CountInBlackKingBox(p, 1, IsBlackMan) >= 3 && CountInBlackKingBox(p, 2, IsBlackMan) >= 7)
                return 1;
        }
        if (ScoreWhitePressureAroundBlackKing(p, 0, 0) >= 5 && CountInBlackKingBox(p, 1, [](uint8_t c) { return c == BP; }) >= 1 &&
            CountInBlackKingBox(p, 2, [](uint8_t c) { return c == BP; }) >= 2 && p.BlackPieceCount() + W >= 9 &&
            p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nBlackQueens + p.m_nBlackRooks >= 5 &&
            CountWhiteUnitsAttackingKingZone(p, p.m_nWhiteQueens + p.m_nWhiteRooks) >= 3 &&
            CollectBlackGuardsOfKingZone(p, nullptr) >= 3 && !HasSafeLegalWhiteMove(p))
            return 3;
        // 10.
        if (p.m_nWhiteKingFile > 5 || p.m_nWhiteKingRank > 5)
            return 0;
        // 11.
        bool seventh = false;
        for (int s = 48; s < 56; ++s)
            seventh = seventh || p.m_Squares[s] == WP;
        if (p.m_nBlackQueens && p.BlackPieceCount() >= 5 && W <= 3 && CountBlackPawnsOnSecondRank(p) >= 2 && seventh &&
            BlackHasUncapturableMoveAfterPass(p) && !HasSafeLegalWhiteMove(p))
            return 0x302;
        return 0;
    }
    // 12.
    if (p.m_nWhiteRooks != 2)
        return 0;
    const int n = p.m_nWhiteKnights + p.m_nWhiteBishops;
    bool rooksTest = n == 2;
    if (n >= 3) {
        if (CountWhitePiecesNextToBlackKing(p) <= 2)
            return 1;
        rooksTest = true;
    }
    if (rooksTest && TestWhiteRooksAgainstBlackAttack(p)) {
        TSmallByteSet guards;
    guards.Clear();
        CollectWhiteGuardsOfBlackKingZone(p, &guards);
        int others = 0;
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(p.m_Squares[s]) && !guards.Contains(static_cast<uint8_t>(s)) &&
                CanWhitePieceGiveCheck(p, s))
                ++others;
        const int d = KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) == 3 ? 1 : 0;
        if (CollectWhiteGuardsOfBlackKingZone(p, nullptr) + d + others > 2)
            return L < 2 * K - 2 ? 1 : 2;
    }
    // 13.
    if (V != 0 || !p.m_nBlackQueens || p.m_nBlackQueens + p.m_nBlackRooks < 2)
        return 0;
    TLiftedBlackKing lifted(p);
    if (CountInBlackKingBox(p, 1, IsBlackMan) >= 5)
        return p.m_nWhiteKnights + p.m_nWhiteBishops >= 2 ? 1 : 0;
    return 0;
}

// ---- The decision -----------------------------------------------------------

int16_t AdjustBlackEstimateForPromotion(const TChessboard& p, int16_t L)
{
    int value = L;
    for (int s = 0; s < 64; ++s) {
        if (PieceKind(p.m_Squares[s]) != KIND_PAWN || !IsBlackPiece(p.m_Squares[s]))
            continue;
        if (SquareRank(s) > 1)
            break;
        if (SquareRank(s) != 1)
            continue;
        const int f = SquareFile(s);
        const bool step = p.m_Squares[s - 8] == 0 || p.m_Squares[s - 8] == BK;
        const bool takes = (f > 0 && IsWhitePiece(p.m_Squares[s - 9])) || (f < 7 && IsWhitePiece(p.m_Squares[s - 7]));
        if (step || takes)
            value += 2;
    }
    return static_cast<int16_t>(value);
}

void FloodBlackKingRegion(TChessboard& p, int start, TSquareSet& set)
{
    uint8_t reached[8];
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(start) + df, r = SquareRank(start) + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const uint8_t s = static_cast<uint8_t>(MakeSquare(f, r));
            if (IsBlackPiece(p.m_Squares[s]) || set.Contains(s))
                continue;
            bool attacked;
            {
                TLiftedBlackKing lifted(p);
                attacked = IsSquareAttackedByWhite(p, f, r);
            }
            if (attacked)
                continue;
            set.Add(s);
            reached[n++] = s;
        }
    for (int i = 0; i < n; ++i)
        FloodBlackKingRegion(p, reached[i], set);
}

void SetupForcedMateLevels(TChessboard& p, uint16_t setting)
{
    TSearchData& data = *SearchDataOf(p);
    const int S = setting & 0xff, H = setting >> 8;
    data.m_bForcedMateExtraStage = 1;
    data.VerifyHeuristics = -1;
    data.FindForcedMateLevel = 2;
    int steps = 0, base = 2;
    if (S > 1) {
        steps = S - 1 > 1 || H != 0 ? S : S - 1;
        base = IsBlackKingExposed(p) ? 3 : 2;
    }
    int start = base + H;
    if (start > 9)
        start = 9;
    if (start == 3 && steps == 4)
        steps = 3;
    if (start + steps > 9)
        steps = 9 - start;
    data.FindForcedMateLevel = static_cast<uint8_t>(start);
    data.m_nInitialForcedMateLevel = static_cast<uint8_t>(start);
    data.m_nForcedMateExtension = static_cast<uint8_t>(steps);
}

uint16_t ChooseForcedMateSetting(TChessboard& p, int16_t K, int16_t L, uint8_t V)
{
    // 1. A fixed pattern decides.
    const uint16_t E = MatchForcedMatePatterns(p, K, L, V);
    if (E)
        return static_cast<uint16_t>(E < 256 ? E + 2 : E + 512);
    const int queens = p.m_nWhiteQueens, rooks = p.m_nWhiteRooks;
    // 2. Room for the rooks.
    bool R = false;
    if (!queens && (rooks == 1 || rooks == 2)) {
        R = true;
        for (int i = 0; i < rooks && R; ++i) {
            const int rook = FirstWhitePiece(p, WR, i);
            R = rook >= 0 && HasRoomForForcedMateSearch(p, rook);
        }
    }
    // 3. A king without free squares.
    if (V == 0) {
        const bool proceed = (!queens && !rooks) || (R && L - ValueOfBlockedFiguresAttackedFrom(p, p.BlackKingSquare()) >= K);
        if (proceed && p.m_nWhiteKnights + p.m_nWhiteBishops + (R ? 1 : 0) >= 3 && p.MenCount() + 2 > 9)
            return static_cast<uint16_t>(EstimateForcedMateLevel(p, K, AdjustBlackEstimateForPromotion(p, L), R) + 1);
    }
    // 4. White with a queen.
    const THeuristicBytesA& blocked = SearchDataOf(p)->m_HeuristicBytesA;
    if (queens) {
        const int W = p.WhitePieceCount();
        if (!rooks && !p.m_nWhiteKnights && !p.m_nWhitePawns && p.m_nBlackBishops && W == 2 && L >= 3 * K / 2 &&
            CollectBlackGuardsOfKingZone(p, nullptr) == 0 && CountBlackPiecesNearBlackKing(p) == 0)
            return 3;
        const int h = CountInBlackKingBox(p, 1, IsBlackMan);
        if (h >= 5 && W <= 3 && queens + rooks == 1 && !HasWhiteQueenSafeMove(p) &&
            CollectBlackPieceGuardsOfKingZone(p, nullptr) >= 3) {
            TSquareSet region;
            region.Clear();
            FloodBlackKingRegion(p, p.BlackKingSquare(), region);
            if (region.m_nCount > 28)
                return 4;
        }
        if (p.m_nBlackQueens - blocked.m_nBlockedQueens + p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackKnights < 3 ||
            Men(p, false) + 1 + Men(p, true) + 1 <= 12)
            return 0;
        {
            TLiftedBlackKing lifted(p);
            if (CountInBlackKingBox(p, 2, IsBlackMan) == 0 && W <= 2)
                return 0;
        }
        if (h > 3 && K < 4 * L / 3) {
            TLiftedBlackKing lifted(p);
            if (CountBlackKingFreeSquares(p) <= 1 &&
                CollectWhiteGuardsOfBlackKingZone(p, nullptr) < CollectBlackGuardsOfKingZone(p, nullptr))
                return 2;
        }
    }
    // 5. The corrected material.
    const int16_t N = AdjustBlackEstimateForPromotion(p, L);
    int O = AdjustWhiteEstimateForPromotion(p, K);
    auto fallback = [&]() -> uint16_t {
        return p.m_nWhiteBishops ? static_cast<uint16_t>(EstimateForcedMateLevel(p, static_cast<int16_t>(O), N, R) + 1)
                                 : 0;
    };
    // 6.
    if (BlackKingInCorner(p) ? !(O > N) : !(4 * O / 3 > N))
        return fallback();
    // 7. Pinned white pieces, and a lone rook.
    TSmallByteSet pinned;
    pinned.Clear();
    CollectPinnedWhitePieces(p, pinned);
    for (int i = 0; i < pinned.m_nCount; ++i) {
        const uint8_t kind = PieceKind(p.m_Squares[pinned.m_Members[i]]);
        if (kind == KIND_ROOK || kind == KIND_BISHOP || kind == KIND_KNIGHT)
            O -= PieceValueTable[kind] - 1;
    }
    if (!queens && rooks <= 1) {
        O += rooks - 2;
        if (rooks == 1) {
            const int rook = FirstWhitePiece(p, WR);
            if (rook >= 0 && HasRoomForForcedMateSearch(p, rook)) {
                O -= 2;
                if (O <= N)
                    return fallback();
            }
        }
    }
    // 8.
    if (4 * O / 3 <= N)
        return fallback();
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    // 9. Black with much more force than the blocked-figure analysis left
    //    free: White must not be the one short of moves.
    if (p.m_nBlackQueens >= 1 + blocked.m_nBlockedQueens && p.m_nBlackRooks >= 2 + blocked.m_nBlockedRooks &&
        p.m_nBlackBishops >= 2 + blocked.m_nBlockedBishops && p.m_nBlackKnights >= 2 + blocked.m_nBlockedKnights) {
        if (inCheck)
            return fallback();
        TChessboard saved;
        std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
        SwapColours(p);
        int legal = 0;
        if (ValidatePositionQuiet(p, true)) {
            TMove moves[MAX_MOVES];
            legal = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves, MAX_MOVES));
        }
        std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
        if (legal >= 2)
            return fallback();
    }
    // 10. Black mating by checks in the colour-swapped position.
    if (!inCheck) {
        TChessboard saved;
        std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
        SwapColours(p);
        bool mates = false;
        if (ValidatePositionQuiet(p, true)) {
            if (!(p.m_nMoves & 1))
                ++p.m_nMoves;
            mates = HasWhiteMateInTwoByChecks(p);
        }
        std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
        if (mates)
            return fallback();
    }
    // 11. No queen, at most one rook, the black king without free squares.
    if (V == 0 && !queens && rooks <= 1) {
        if (N < O)
            return 0;
        const int heavy = p.m_nBlackQueens + p.m_nBlackRooks;
        const int rook = rooks == 1 ? FirstWhitePiece(p, WR) : -1;
        if (CountUnrammedWhitePawns(p) <= 2 || N >= 5 * O / 4 || heavy > 1 ||
            (heavy == 1 && p.m_nBlackKnights + p.m_nBlackBishops >= 3) ||
            (rook >= 0 && HasRoomForForcedMateSearch(p, rook)))
            return 2;
    }
    // 12. A single white queen.
    if (N <= O || queens != 1)
        return 0;
    const int q = FirstWhitePiece(p, WQ);
    if (q < 0)
        return 0;
    if (IsWhiteQueenLost(p))
        return 3;
    if (KingDistance(q, p.BlackKingSquare()) == 2 && !HasSafeWhitePieceMove(p, q))
        return 2;
    return 0;
}
