#include "engine/predicates/global_register_probe.h"

#include <cstdlib>

#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_node_patterns.h"
#include "engine/predicates/check_geometry.h"
#include "engine/runtime/global_register_access.h"
#include "engine/runtime/search_data.h"
#include "engine/search/probe_services.h"
#include "registers/global/global_register.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// Looking from `from` through the man on `through`, the first piece beyond
// it; 0 when the line is not a straight or diagonal one or runs off the
// board.
uint8_t FirstPieceBeyond(const TChessboard& p, int from, int through)
{
    const int df = SquareFile(through) - SquareFile(from), dr = SquareRank(through) - SquareRank(from);
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return 0;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = SquareFile(through) + sf, r = SquareRank(through) + sr; IsOnBoard(f, r); f += sf, r += sr)
        if (const uint8_t code = p.m_Squares[MakeSquare(f, r)])
            return code;
    return 0;
}

// The line from `from` to `to` is a file or rank (true) or a diagonal.
bool IsStraight(int from, int to)
{
    return SquareFile(from) == SquareFile(to) || SquareRank(from) == SquareRank(to);
}

bool OnLine(int a, int b)
{
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    return df == 0 || dr == 0 || df == dr;
}

// The black pawn on the square takes part near one of the kings and stays.
bool DoesPawnTakePart(const TChessboard& p, int pawn)
{
    const int bk = p.BlackKingSquare(), wk = p.WhiteKingSquare();
    if (KingDistance(pawn, bk) <= 2 || SquareFile(pawn) == SquareFile(bk))
        return true;
    if (SquareRank(pawn) == SquareRank(bk) && SquareFile(pawn) != 0 && SquareFile(pawn) != 7)
        return true;
    // It shields its king from a white line piece behind it.
    const int df = std::abs(SquareFile(pawn) - SquareFile(bk)), dr = std::abs(SquareRank(pawn) - SquareRank(bk));
    if (SquareRank(pawn) == SquareRank(bk) || df == dr) {
        const uint8_t beyond = FirstPieceBeyond(p, bk, pawn);
        if (IsStraight(bk, pawn) ? IsWhiteRookOrQueen(beyond) : IsWhiteBishopOrQueen(beyond))
            return true;
    }
    // It blocks a black line piece's line onto the white king.
    if (OnLine(wk, pawn)) {
        const uint8_t beyond = FirstPieceBeyond(p, wk, pawn);
        if (IsStraight(wk, pawn) ? IsBlackRookOrQueen(beyond) : IsBlackBishopOrQueen(beyond))
            return true;
    }
    return false;
}

bool LastMoveWasCapture(const TChessboard& p)
{
    return p.m_pParent && !p.m_LastMove.IsPass() && p.m_pParent->m_Squares[p.m_LastMove.m_nTo] != 0;
}

// The material left may go to the register: few men, or a blocked
// structure in which only the kings and the white queen act.
bool MayAskRegister(TChessboard& p)
{
    if (p.MenCount() <= 5)
        return true;
    if (!(p.m_nHeuristics & SH_SINGLEQUEENMATE)) {
        if (!p.IsRoot() && !LastMoveWasCapture(p) && p.m_LastMove.PromotionKind() == 0)
            return false;
        if (!IsBlockedPositionApartFromWhiteQueen(p, 0) && !IsBlockedPositionApartFromWhiteQueen(p, 1))
            return false;
    }
    if (p.IsRoot())
        return true;
    if (p.m_nWhiteQueens == 0)
        return false;
    const TSearchData* sd = SearchDataOf(p);
    if (sd && sd->m_bSearchData && LastMoveWasCapture(p)) {
        const uint8_t t = p.m_LastMove.m_nTo;
        const TSquareSet* sets = sd->m_Probe.m_ReductionSquares;
        if (sets[0].Contains(t) && !sets[1].Contains(t))
            return false;
    }
    return true;
}

}  // namespace

bool ProbeGlobalRegisterMate(TChessboard& p)
{
    // 1. Only White's pieces (no pawns) against black pawns.
    if (p.m_nWhitePawns || !p.m_nBlackPawns || p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops == 0)
        return false;
    // 2. Take off the pawns that play no part near either king.
    bool removed[64] = {};
    bool any = false, stalemateGuard = false;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]) || PieceKind(p.m_Squares[s]) != KIND_PAWN || DoesPawnTakePart(p, s))
            continue;
        p.m_Squares[s] = 0;
        --p.m_nBlackPawns;
        removed[s] = any = true;
        // The pawn had a step: without it Black may be stalemated.
        if (s >= 8 && p.m_Squares[s - 8] == 0 && !removed[s - 8])
            stalemateGuard = true;
    }
    // 3. Nothing changed: the full position is no register's.
    if (!any)
        return false;
    // 4. Whether the reduced material may be asked at all.
    if (p.MenCount() == 0 || !MayAskRegister(p)) {
        p.m_wClassFlags &= static_cast<uint16_t>(~CLASS_GLOBAL_REGISTER);
        return false;
    }
    // 5. The register of the reduced material.
    TGlobalRegisterHandle reg = GetGlobalRegisterForPosition(p);
    if (!reg.m_pRegister) {
        p.m_wClassFlags &= static_cast<uint16_t>(~CLASS_GLOBAL_REGISTER);
        return false;
    }
    p.m_wClassFlags |= CLASS_GLOBAL_REGISTER;
    // 6. No mate, or none in time; an unsolved entry never prunes.
    bool prune = false;
    if (HasNoCastlingOrEnPassant(p)) {
        const uint16_t v = reg.m_pRegister->IsMateByIndex(p);
        prune = v == 0 || (v != GLOBAL_VALUE_UNKNOWN && v > p.m_nMoves + 2);
    }
    TouchGlobalRegisterEntry(reg);
    if (prune && stalemateGuard && CanWhiteStalemateBlack(p))
        return false;
    return prune;
}
