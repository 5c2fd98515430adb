#include "engine/predicates/material_risk.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "engine/predicates/capture_lists.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/static_exchange.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

int Value(uint8_t code) { return PieceValueTable[PieceKind(code)]; }

bool IsEdgeSquare(int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

// The last move took a piece: its square held one before (a pass takes
// nothing). Without a parent nothing is known to have been taken.
bool WasLastMoveCapture(const TChessboard& p)
{
    return p.m_pParent && !p.m_LastMove.IsPass() && p.m_pParent->m_Squares[p.m_LastMove.m_nTo] != 0;
}

void SetHangingHeavyPieceSquare(const TChessboard& p, uint8_t square)
{
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        SearchDataOf(p)->m_nHangingHeavyPieceSquare = square;
}

int CountDirect(const uint8_t* list, int n)
{
    int direct = 0;
    for (int i = 0; i < n; ++i)
        direct += list[i] < 64;
    return direct;
}

// The cheapest direct entry's value, 0 when the list has none.
int CheapestDirectValue(const TChessboard& p, const uint8_t* list, int n)
{
    const uint8_t square = LeastValuablePiece(p, n, list);
    return square == NoSquare ? 0 : Value(p.m_Squares[square]);
}

// The white pawn's double step just made: a black pawn beside it that may
// take en passant onto (file, rank - 1) as far as pins go, lower file first.
template <class Test>
bool AnyEnPassantTaker(const TChessboard& p, int to, Test test)
{
    const int file = SquareFile(to), landing = to - 8;
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (f < 0 || f > 7)
            continue;
        const int pawn = MakeSquare(f, SquareRank(to));
        if ((p.m_Squares[pawn] & 0xDF) == BP && IsBlackMoveSafeFromPin(p, pawn, landing) && test())
            return true;
    }
    return false;
}

bool WasWhiteDoubleStep(const TChessboard& p)
{
    const TMove& m = p.m_LastMove;
    return p.m_Squares[m.m_nTo] == WP && SquareRank(m.m_nFrom) == 1 && SquareRank(m.m_nTo) == 3 &&
           SquareFile(m.m_nFrom) == SquareFile(m.m_nTo);
}

}  // namespace

int PieceValueClass(uint8_t code)
{
    static constexpr uint8_t Classes[32] = {0, 5, 1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 2};
    return Classes[PieceKind(code)];
}

bool IsLastMovedPieceHanging(TChessboard& p)
{
    const int s = p.m_LastMove.m_nTo, f = SquareFile(s), r = SquareRank(s);
    const uint8_t piece = p.m_Squares[s];
    if (!p.IsWhiteToMove())
        return piece != WK && !WasLastMoveCapture(p) && !IsSquareAttackedByWhiteEx(p, f, r) &&
               IsSquareAttackedByBlack(p, f, r);
    if (piece == BK || WasLastMoveCapture(p))
        return false;
    uint8_t found;
    const int checker = p.m_nWhiteKingChecker;
    // 1. Double check: the white king must move; the piece hangs when
    // nothing of Black's guards it.
    if (checker == 64)
        return !IsSquareAttackedByBlack(p, f, r);
    // 2. A discovered check: the checker is what White may win.
    if (checker >= 0 && checker != s) {
        const int cf = SquareFile(checker), cr = SquareRank(checker);
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, cf, cr, attackers);
        if (n == 0)
            return false;
        if (n == 1)
            return !FindUnpinnedBlackAttacker(p, cf, cr, &found);
        return !FindUnpinnedBlackAttackerExceptKing(p, cf, cr, &found);
    }
    // 3. The piece itself: White's direct attackers against Black's guards.
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListUnpinnedWhiteAttackers(p, f, r, attackers);
    const int direct = CountDirect(attackers, n);
    if (direct == 0)
        return false;
    if (direct == 1) {
        int only = 0;
        while (attackers[only] >= 64)
            ++only;
        if (p.m_Squares[attackers[only]] == WK)
            return !FindBlackAttacker(p, f, r, &found);
    }
    uint8_t guards[MAX_ATTACKERS];
    const int g = ListDirectBlackAttackers(p, f, r, guards);
    if (g == 0)
        return true;
    return g == 1 && p.m_Squares[guards[0] & ATTACKER_SQUARE_MASK] == BK;
}

bool CanBlackCaptureLastMovedWhitePiece(TChessboard& p)
{
    const int s = p.m_LastMove.m_nTo, f = SquareFile(s), r = SquareRank(s);
    if (WasLastMoveCapture(p))
        return false;
    // 1. En passant after a double step.
    if (WasWhiteDoubleStep(p) && p.m_nBlackPawns > 0) {
        const bool guarded = f != 0 && f != 7 && (p.m_Squares[s - 1] & 0xDF) == BP && (p.m_Squares[s + 1] & 0xDF) == BP;
        if (AnyEnPassantTaker(p, s, [&] {
                return !CanWhitePawnCaptureOn(p, f, r - 1) && (!IsSquareAttackedByWhiteEx(p, f, r - 1) || guarded);
            }))
            return true;
    }
    // 2. The general test: Black's attackers against White's defenders.
    if (KingDistance(s, p.BlackKingSquare()) != 1 && !IsSquareAttackedByBlackIgnoringKing(p, f, r))
        return false;
    uint8_t defender;
    const bool defended = FindUnpinnedWhiteAttackerExceptKing(p, f, r, &defender);
    const int k = KingDistance(s, p.WhiteKingSquare());
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListUnpinnedBlackAttackers(p, f, r, attackers);
    if (defended) {
        if (k == 1 || n < 2)
            return false;
        // With no direct attacker (all stand behind others) nothing takes.
        const int cheapest = CheapestDirectValue(p, attackers, n);
        return cheapest != 0 && Value(p.m_Squares[defender & ATTACKER_SQUARE_MASK]) >= cheapest;
    }
    return k >= 2 || n > 1;
}


int ValueOfHangingLoneWhiteHeavyPiece(TChessboard& p)
{
    // 1. White's only queen, else (with no queen) its only rook.
    uint8_t code;
    int value, square = NoSquare;
    if (p.m_nWhiteQueens == 1) {
        code = WQ;
        value = 9;
        if (p.m_bTrackWhitePieces)
            square = p.m_nWhiteQueenSquare;
    } else if (p.m_nWhiteQueens == 0 && p.m_nWhiteRooks == 1) {
        code = WR;
        value = 5;
        if (p.m_bTrackWhitePieces)
            square = p.m_WhiteRookSquares[0];
    } else {
        return 0;
    }
    for (int s = 0; s < 64 && square == NoSquare; ++s)
        if (p.m_Squares[s] == code)
            square = s;
    // 2. Not the piece that just moved, nor while another piece checks.
    if (square >= 64 || square == p.m_LastMove.m_nTo ||
        (p.m_nBlackKingChecker >= 0 && p.m_nBlackKingChecker != square))
        return 0;
    const int f = SquareFile(square), r = SquareRank(square);
    uint8_t attacker;
    const bool hangs = (p.m_nBlackPawns > 0 && CanBlackPawnCaptureOn(p, f, r)) ||
                       (FindUnpinnedBlackAttacker(p, f, r, &attacker) && !IsSquareAttackedByWhiteEx(p, f, r));
    if (!hangs)
        return 0;
    SetHangingHeavyPieceSquare(p, static_cast<uint8_t>(square));
    return value;
}

int RateBlackKingStepToEdge(TChessboard& p, int file, int rank)
{
    const int edge = MakeSquare(file, rank), king = p.BlackKingSquare();
    if (!IsEdgeSquare(edge) || KingDistance(edge, king) != 1 || IsSquareAttackedByBlackIgnoringKing(p, file, rank))
        return 0;
    TChessboard* next = CopyToNextPly(p);
    TMove step = MakeMove(king, edge);
    if (MakeBlackMove(*next, &step, 0) != MOVE_MADE)
        return 0;
    return ValueLeftHangingByBlackKingStep(*next);
}

int ValueLeftHangingByBlackKingStep(const TChessboard& p)
{
    const int to = p.m_LastMove.m_nTo, from = p.m_LastMove.m_nFrom;
    if (p.m_Squares[to] != BK || !IsEdgeSquare(to) || IsEdgeSquare(from))
        return 0;
    int best = 0;
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(from) + df, r = SquareRank(from) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[s];
            if (!IsBlackPiece(code) || PieceKind(code) == KIND_PAWN || KingDistance(s, to) < 2)
                continue;
            if (IsSquareAttackedByWhiteEx(p, f, r) && !IsSquareAttackedByBlackIgnoringKing(p, f, r) &&
                Value(code) > best)
                best = Value(code);
        }
    }
    return best;
}

namespace {

// The value v, unless the lone heavy piece hangs for more.
int WithHeavyPieceCheck(TChessboard& p, int v)
{
    const int w = ValueOfHangingLoneWhiteHeavyPiece(p);
    if (v < w)
        return w;
    SetHangingHeavyPieceSquare(p, NoSquare);
    return v;
}

int PawnAtRisk(TChessboard& p, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    uint8_t black[MAX_ATTACKERS];
    const int b = ListUnpinnedBlackAttackers(p, f, r, black);
    if (b > 0) {
        uint8_t white[MAX_ATTACKERS];
        const int w = ListUnpinnedWhiteAttackers(p, f, r, white);
        if (w == 0 || (w == 1 && b > 1 && CheapestDirectValue(p, black, b) == PieceValueTable[KIND_PAWN]))
            return WithHeavyPieceCheck(p, 1);
    }
    if (WasWhiteDoubleStep(p) && AnyEnPassantTaker(p, s, [&] { return !IsSquareAttackedByWhiteEx(p, f, r - 1); }))
        return WithHeavyPieceCheck(p, 1);
    return ValueOfHangingLoneWhiteHeavyPiece(p);
}

int QueenAtRisk(TChessboard& p, int s, bool promoted)
{
    const int f = SquareFile(s), r = SquareRank(s);
    // 1. A fresh promotion against a lone black piece: only an undefended
    // new piece counts.
    if (promoted && (p.WhitePieceCount() >= 1 || (p.m_wClassFlags & CLASS_FEW_NEIGHBOURS)) &&
        (p.WhitePieceCount() > 1 || p.m_nWhitePawns >= 1) && p.BlackPieceCount() == 1) {
        uint8_t black[MAX_ATTACKERS], white[MAX_ATTACKERS];
        const int b = ListBlackAttackersOfSquare(p, f, r, black);
        if (b > 0) {
            const int w = b == 1 ? ListDirectUnpinnedWhiteAttackers(p, f, r, white)
                                 : ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, white);
            if (w == 0)
                return 9;
        }
        return ValueOfHangingLoneWhiteHeavyPiece(p);
    }
    // 2. A cheaper black piece takes it.
    if ((p.m_nBlackPawns > 0 && CanBlackPawnCaptureOn(p, f, r)) || CanBlackKnightCaptureOn(p, f, r) ||
        CanBlackBishopCaptureOn(p, f, r))
        return 9;
    if (CanBlackRookCaptureOn(p, f, r)) {
        if (!IsSquareAttackedByWhiteEx(p, f, r))
            return 9;
        const int w = ValueOfHangingLoneWhiteHeavyPiece(p);
        if (w > 4)
            return w;
        SetHangingHeavyPieceSquare(p, NoSquare);
        return 4;
    }
    // 3. A black queen takes an undefended queen, or one defended by a queen
    // while Black attacks twice; else the black king takes an undefended one.
    if (CanBlackQueenCaptureOn(p, f, r)) {
        uint8_t defender;
        if (!FindWhiteAttacker(p, f, r, &defender))
            return 9;
        uint8_t black[MAX_ATTACKERS];
        if (p.m_Squares[defender & ATTACKER_SQUARE_MASK] == WQ && ListBlackAttackersOfSquare(p, f, r, black) >= 2)
            return 9;
    }
    if (KingDistance(s, p.BlackKingSquare()) != 1 || IsSquareAttackedByWhiteEx(p, f, r))
        return 0;
    return 9;
}

int RookAtRisk(TChessboard& p, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    if (p.m_nBlackPawns > 0 && CanBlackPawnCaptureOn(p, f, r))
        return WithHeavyPieceCheck(p, 5);
    if (CanBlackKnightCaptureOn(p, f, r) || CanBlackBishopCaptureOn(p, f, r))
        return WithHeavyPieceCheck(p, 2);
    uint8_t black[MAX_ATTACKERS];
    const int b = ListDirectUnpinnedBlackAttackers(p, f, r, black);
    if (b == 0)
        return ValueOfHangingLoneWhiteHeavyPiece(p);
    bool defended;
    if (b >= 2) {
        defended = IsSquareAttackedByWhiteEx(p, f, r);
    } else {
        // The one attacker lifted: a line it shut may defend the rook.
        const int a = black[0] & ATTACKER_SQUARE_MASK;
        const uint8_t code = p.m_Squares[a];
        p.m_Squares[a] = 0;
        defended = IsSquareAttackedByWhite(p, f, r);
        p.m_Squares[a] = code;
    }
    if (defended)
        return ValueOfHangingLoneWhiteHeavyPiece(p);
    const int v = 5 - RateBlackKingStepToEdge(p, f, r);
    return WithHeavyPieceCheck(p, v > 0 ? v : 0);
}

int MinorPieceAtRisk(TChessboard& p, int s, bool evenExchange)
{
    const int f = SquareFile(s), r = SquareRank(s);
    const int value = Value(p.m_Squares[s]);
    if (p.m_nBlackPawns > 0 && CanBlackPawnCaptureOn(p, f, r))
        return WithHeavyPieceCheck(p, 3);
    TExchangeRecord x;
    x.m_pPosition = &p;
    x.m_nBlack = ListBlackAttackersOfSquare(p, f, r, x.m_Black);
    if (x.m_nBlack == 0)
        return ValueOfHangingLoneWhiteHeavyPiece(p);
    x.m_nWhite = ListWhiteAttackersOfSquare(p, f, r, x.m_White);
    if (x.m_nWhite == 0)
        return WithHeavyPieceCheck(p, 3);
    // Black takes with its cheapest piece; White wins back what the
    // exchange gives.
    const int taker = CheapestPieceInList(x);
    if (taker == 0)
        return WithHeavyPieceCheck(p, 0);
    const int back = StaticExchangeGain(x, taker);
    const int gain = value > back ? value - back : 0;
    if (gain == 0 && value == back && evenExchange)
        return WithHeavyPieceCheck(p, value - 1);
    return WithHeavyPieceCheck(p, gain);
}

}  // namespace

int EstimateWhiteMaterialAtRisk(TChessboard& p, bool evenExchange)
{
    const int s = p.m_LastMove.m_nTo;
    const uint8_t piece = p.m_Squares[s];
    SetHangingHeavyPieceSquare(p, NoSquare);
    // 1. Checks: a double check wins nothing; a discovered one only the
    // moved piece next to the black king when White does not defend it.
    const int checker = p.m_nBlackKingChecker;
    if (checker == 64)
        return 0;
    if (checker >= 0 && checker != s) {
        if (KingDistance(s, p.BlackKingSquare()) != 1 || IsSquareAttackedByWhiteEx(p, SquareFile(s), SquareRank(s)))
            return 0;
        const int value = PieceValueClass(piece);
        const bool heavy = p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nBlackQueens + p.m_nBlackRooks > 0;
        return value == 2 && !heavy ? 3 : value;
    }
    // 2. By the kind of the piece that moved.
    if (piece == WP)
        return PawnAtRisk(p, s);
    if (piece == WQ || p.m_LastMove.PromotionKind() != 0)
        return QueenAtRisk(p, s, p.m_LastMove.PromotionKind() != 0);
    if (piece == WR)
        return RookAtRisk(p, s);
    if (IsWhitePiece(piece))
        return MinorPieceAtRisk(p, s, evenExchange);
    return ValueOfHangingLoneWhiteHeavyPiece(p);
}
