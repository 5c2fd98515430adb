#include "engine/predicates/white_piece_moves.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/position_services.h"

namespace {

inline int Value(uint8_t code) { return PieceValueTable[PieceKind(code)]; }

// The value of the cheapest entry without flags, or of the side's king.
int CheapestValue(const TChessboard& p, const uint8_t* list, int n)
{
    int best = -1;
    for (int i = 0; i < n; ++i)
        if ((list[i] & 0xC0) == 0) {
            const int v = Value(p.m_Squares[list[i]]);
            if (best < 0 || v < best)
                best = v;
        }
    return best < 0 ? PieceValueTable[KIND_KING] : best;
}

bool IsLegal(TChessboard& p, int from, int to)
{
    TMove move = MakeMove(from, to, p.m_Squares[from] == WP && to >= 56 ? KIND_QUEEN : 0);
    return FilterLegalWhiteMoves(p, &move, 1) == 1;
}

// A black pawn may take on t under its pin rule.
bool BlackPawnTakes(TChessboard& p, int t)
{
    if (SquareRank(t) >= 6 || p.m_nBlackPawns == 0)
        return false;
    for (int from : {SquareFile(t) > 0 ? t + 7 : -1, SquareFile(t) < 7 ? t + 9 : -1}) {
        if (from < 0 || (p.m_Squares[from] & 0xDF) != BP)
            continue;
        TMove move = MakeMove(from, t);
        const int8_t checker = p.m_nBlackKingChecker;
        p.m_nBlackKingChecker = -1;   // the pin rule only
        const bool legal = FilterLegalBlackMoves(p, &move, 1) == 1;
        p.m_nBlackKingChecker = checker;
        if (legal)
            return true;
    }
    return false;
}

bool GoodAtOnce(uint8_t mover, uint8_t victim)
{
    if (!IsBlackPiece(victim))
        return false;
    switch (PieceKind(mover)) {
    case KIND_BISHOP:
    case KIND_KNIGHT: return PieceKind(victim) >= KIND_BISHOP;
    case KIND_ROOK: return PieceKind(victim) >= KIND_ROOK;
    case KIND_QUEEN: return PieceKind(victim) == KIND_QUEEN;
    default: return false;
    }
}

enum TJudgement { Good, Bad, BadByExchange };

// Rules 2 to 6 for the piece `mover` (already lifted) arriving on t.
TJudgement Judge(TChessboard& p, uint8_t mover, int t)
{
    if (BlackPawnTakes(p, t))
        return Bad;
    uint8_t attackers[MAX_ATTACKERS];
    const int f = SquareFile(t), r = SquareRank(t);
    const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, f, r, attackers);
    const bool kingNear = KingDistance(p.BlackKingSquare(), t) == 1;
    if (n + kingNear == 0)
        return Good;
    uint8_t defenders[MAX_ATTACKERS];
    const int d = ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, defenders);
    const bool whiteKingNear = KingDistance(p.WhiteKingSquare(), t) == 1;
    if (d == 0 && !whiteKingNear)
        return Bad;
    if (n == 0 && d > 0)
        return Good;
    const int cheapestAttacker = n ? CheapestValue(p, attackers, n) : PieceValueTable[KIND_KING];
    const int cheapestDefender = CheapestValue(p, defenders, d);
    return cheapestDefender + Value(mover) < cheapestAttacker + Value(p.m_Squares[t]) ? Good : BadByExchange;
}

bool LinePieceHasGoodMove(TChessboard& p, int s)
{
    const uint8_t mover = p.m_Squares[s];
    const int f = SquareFile(s), r = SquareRank(s);
    // Directions in which a pin holds the piece are skipped.
    bool allowed[3][3];
    for (int sf = -1; sf <= 1; ++sf)
        for (int sr = -1; sr <= 1; ++sr)
            allowed[sf + 1][sr + 1] = IsLegal(p, s, IsOnBoard(f + sf, r + sr) ? MakeSquare(f + sf, r + sr) : s) ||
                                      !IsOnBoard(f + sf, r + sr);
    TScopedLift lift(p, s);
    for (int sf = -1; sf <= 1; ++sf)
        for (int sr = -1; sr <= 1; ++sr) {
            if ((!sf && !sr) || !allowed[sf + 1][sr + 1])
                continue;
            const bool straight = !sf || !sr;
            if (!(mover & (straight ? KIND_ROOK : KIND_BISHOP)))
                continue;
            for (int x = f + sf, y = r + sr; IsOnBoard(x, y); x += sf, y += sr) {
                const int t = MakeSquare(x, y);
                const uint8_t here = p.m_Squares[t];
                if (IsWhitePiece(here))
                    break;
                if (GoodAtOnce(mover, here))
                    return true;
                const TJudgement j = Judge(p, mover, t);
                if (j == Good)
                    return true;
                if (j == Bad || here)
                    break;
            }
        }
    return false;
}

// Only the black king may take a piece that uncovered a check.
bool KingAloneWins(TChessboard& p, int o, int t)
{
    if (KingDistance(t, p.BlackKingSquare()) != 1)
        return false;
    return !IsSquareAttackedWithVacatedSquare(p, SquareFile(t), SquareRank(t), o);
}

// Rule shared by the three: `cheap` is the highest value of an attacker
// that wins outright.
bool CanBlackWinMoved(TChessboard& p, int o, int t, int cheap)
{
    const int king = p.BlackKingSquare();
    const uint8_t moved = p.m_Squares[o];
    const bool diagonalPawnMove = PieceKind(moved) == KIND_PAWN && SquareFile(o) != SquareFile(t) && !p.m_Squares[t];
    bool discovered;
    if (diagonalPawnMove) {
        discovered = DoesMoveDiscoverCheck(p, MakeMove(o, t));
    } else {
        const int df = SquareFile(o) - SquareFile(king), dr = SquareRank(o) - SquareRank(king);
        const bool line = df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
        const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
        const int tf = SquareFile(t) - SquareFile(king), tr = SquareRank(t) - SquareRank(king);
        const bool tOnLine = tf * sr == tr * sf && (tf * sf >= 0 && tr * sr >= 0);
        discovered = line && !tOnLine &&
                     [&] {
                         for (int x = SquareFile(king) + sf, y = SquareRank(king) + sr; MakeSquare(x, y) != o; x += sf, y += sr)
                             if (p.m_Squares[MakeSquare(x, y)])
                                 return false;
                         return true;
                     }() &&
                     (sf == 0 || sr == 0 ? IsRayEndWhiteRookOrQueen(p, SquareFile(o), SquareRank(o), sf, sr)
                                         : IsRayEndWhiteBishopOrQueen(p, SquareFile(o), SquareRank(o), sf, sr));
    }
    if (discovered)
        return KingAloneWins(p, o, t);
    TScopedLift lift(p, o);
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedBlackAttackers(p, SquareFile(t), SquareRank(t), attackers);
    for (int i = 0; i < n; ++i) {
        const int a = attackers[i] & 0x3F;
        const uint8_t code = p.m_Squares[a];
        if (code == BK) {
            if (!IsSquareAttackedByWhite(p, SquareFile(t), SquareRank(t)))
                return true;
            continue;
        }
        if (Value(code) <= cheap)
            return true;
        if (!IsSquareAttackedWithVacatedSquare(p, SquareFile(t), SquareRank(t), a))
            return true;
    }
    return false;
}

}  // namespace

bool HasWhitePieceLegalMoveNoCheck(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    return FilterLegalWhiteMoves(p, moves, GetWhitePieceMoves(p, square, moves, MAX_MOVES)) > 0;
}

bool CanBlackWinMovedRook(TChessboard& p, int ff, int fr, int tf, int tr)
{
    return CanBlackWinMoved(p, MakeSquare(ff, fr), MakeSquare(tf, tr), 3);
}

bool CanBlackWinMovedMinorPiece(TChessboard& p, int ff, int fr, int tf, int tr)
{
    return CanBlackWinMoved(p, MakeSquare(ff, fr), MakeSquare(tf, tr), 1);
}

bool CanBlackWinMovedPawn(TChessboard& p, int ff, int fr, int tf, int tr)
{
    return CanBlackWinMoved(p, MakeSquare(ff, fr), MakeSquare(tf, tr), 0);
}

bool HasNonLosingCheckAnswer(TChessboard& p, int square)
{
    const int c = p.m_nWhiteKingChecker;
    const uint8_t mover = p.m_Squares[square];
    if (c < 0 || c == 64 || PieceKind(mover) == KIND_KING)
        return false;
    const uint8_t checker = p.m_Squares[c];
    TMove moves[MAX_MOVES];
    const int n = FilterLegalWhiteMoves(p, moves, GetWhitePieceMoves(p, square, moves, MAX_MOVES));
    const int f = SquareFile(square), r = SquareRank(square);
    for (int i = 0; i < n; ++i) {
        const int t = moves[i].m_nTo;
        const int tf = SquareFile(t), tr = SquareRank(t);
        if (t == c) {
            const bool safeKind = (PieceKind(mover) == KIND_PAWN) ||
                                  (PieceKind(mover) == KIND_ROOK && PieceKind(checker) >= KIND_ROOK && PieceKind(checker) != KIND_KNIGHT) ||
                                  (PieceKind(mover) == KIND_QUEEN && PieceKind(checker) == KIND_QUEEN) ||
                                  (PieceKind(mover) == KIND_KNIGHT && PieceKind(checker) >= KIND_BISHOP);
            if (safeKind || !CanBlackCaptureOnWithSquareVacated(p, SquareFile(c), SquareRank(c), square))
                return true;
            continue;
        }
        // Interposing.
        switch (PieceKind(mover)) {
        case KIND_PAWN:
            if (!CanBlackWinMovedPawn(p, f, r, tf, tr))
                return true;
            break;
        case KIND_BISHOP:
        case KIND_KNIGHT:
            if (!CanBlackWinMovedMinorPiece(p, f, r, tf, tr))
                return true;
            break;
        case KIND_ROOK:
            if (!CanBlackWinMovedRook(p, f, r, tf, tr))
                return true;
            break;
        case KIND_QUEEN:
            if (PieceKind(checker) == KIND_QUEEN && !CanBlackWinMoved(p, square, t, 0))
                return true;
            break;
        default: break;
        }
    }
    return false;
}

bool HasNonLosingWhitePieceMove(TChessboard& p, int s)
{
    if (p.m_nWhiteKingChecker == 64)
        return false;
    if (p.m_nWhiteKingChecker >= 0)
        return HasNonLosingCheckAnswer(p, s);
    const uint8_t mover = p.m_Squares[s];
    const int f = SquareFile(s), r = SquareRank(s);
    switch (PieceKind(mover)) {
    case KIND_PAWN: {
        if (!IsWhitePiece(mover))
            return false;
        for (int t : {f > 0 ? s + 7 : -1, f < 7 ? s + 9 : -1})
            if (t >= 0 && t < 64 && IsBlackPiece(p.m_Squares[t]) && IsLegal(p, s, t))
                return true;
        const int ahead = s + 8;
        if (ahead < 64 && !p.m_Squares[ahead] && IsLegal(p, s, ahead)) {
            TScopedLift lift(p, s);
            uint8_t attackers[MAX_ATTACKERS], defenders[MAX_ATTACKERS];
            const int n = ListUnpinnedBlackAttackers(p, SquareFile(ahead), SquareRank(ahead), attackers);
            if (n == 0)
                return true;
            const int d = ListUnpinnedWhiteAttackers(p, SquareFile(ahead), SquareRank(ahead), defenders);
            if (d > 0 && (n == 1 || CheapestValue(p, defenders, d) + 1 < CheapestValue(p, attackers, n)))
                return true;
        }
        if (r == 4) {
            const TMove& last = p.m_LastMove;
            for (int df : {-1, 1}) {
                const int beside = MakeSquare(f + df, 4);
                if (f + df < 0 || f + df > 7 || p.m_Squares[beside] != BP || last.m_nTo != beside ||
                    last.m_nFrom != beside + 16)
                    continue;
                TMove capture = MakeMove(s, beside + 8);
                if (FilterLegalWhiteMoves(p, &capture, 1) == 1)
                    return true;
            }
        }
        return false;
    }
    case KIND_BISHOP:
    case KIND_ROOK:
    case KIND_QUEEN: return IsWhitePiece(mover) && LinePieceHasGoodMove(p, s);
    case KIND_KNIGHT: {
        if (!IsWhitePiece(mover) || IsWhitePiecePinned(p, f, r))
            return false;
        for (int i = 0; i < KnightJumpTable[s].m_nCount; ++i) {
            const int t = s + KnightJumpTable[s].m_Offsets[i];
            if (IsWhitePiece(p.m_Squares[t]) || !IsLegal(p, s, t))
                continue;
            if (GoodAtOnce(mover, p.m_Squares[t]))
                return true;
            TScopedLift lift(p, s);
            if (Judge(p, mover, t) == Good)
                return true;
        }
        return false;
    }
    default: return false;
    }
}
