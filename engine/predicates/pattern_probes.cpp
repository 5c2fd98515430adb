#include "engine/predicates/pattern_probes.h"

#include <cstdlib>

#include "engine/forced_mate/board_services.h"
#include "engine/forced_mate/trapped_pieces.h"
#include "engine/heuristics/special_heuristics.h"
#include "board/material_predicates.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/queen_pockets.h"
#include "engine/runtime/search_data.h"

namespace {

inline bool IsInterior(int f, int r) { return f >= 1 && f <= 6 && r >= 1 && r <= 6; }
inline bool IsBarred(const TChessboard& p, int f, int r) { return IsSquareBarredForWhitePiece(p, f, r); }

// Takes the piece off the square, keeping counts and tracked squares.
void RemovePiece(TChessboard& p, int s)
{
    const uint8_t code = p.m_Squares[s];
    p.m_Squares[s] = 0;
    auto drop = [&](uint8_t& count, uint8_t* slots) {
        if (slots && count > 1 && p.m_bTrackWhitePieces && slots[0] == s)
            slots[0] = slots[1];
        --count;
    };
    switch (code) {
    case WB: drop(p.m_nWhiteBishops, p.m_WhiteBishopSquares); break;
    case WR: drop(p.m_nWhiteRooks, p.m_WhiteRookSquares); break;
    case WN: drop(p.m_nWhiteKnights, p.m_WhiteKnightSquares); break;
    case WQ: drop(p.m_nWhiteQueens, nullptr); break;
    case WP: drop(p.m_nWhitePawns, nullptr); break;
    case BB: drop(p.m_nBlackBishops, nullptr); break;
    case BR: drop(p.m_nBlackRooks, nullptr); break;
    case BN: drop(p.m_nBlackKnights, nullptr); break;
    case BQ: drop(p.m_nBlackQueens, nullptr); break;
    case BP:
    case BP_FIXED: drop(p.m_nBlackPawns, nullptr); break;
    default: break;
    }
}

bool IsCapture(const TChessboard& after)
{
    const TMove& m = after.m_LastMove;
    return !m.IsPass() && after.m_pParent && after.m_pParent->m_Squares[m.m_nTo] != 0;
}

}  // namespace

bool IsWhiteBishopTrapped(TChessboard& p, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    for (int sf = -1; sf <= 1; sf += 2)
        for (int sr = -1; sr <= 1; sr += 2) {
            const int nf = f + sf, nr = r + sr;
            if (!IsOnBoard(nf, nr))
                continue;
            const int n = MakeSquare(nf, nr);
            if (IsBarred(p, nf, nr)) {
                // 1. Walk on over empty barred squares.
                if (!p.m_Squares[n] && IsBarredWalkFree(p, nf, nr, sf, sr))
                    return false;
                continue;
            }
            if (IsInterior(nf, nr))
                return false;
            const bool corner = (nf == 0 || nf == 7) && (nr == 0 || nr == 7);
            if (corner)
                continue;
            // 4. An edge square: its reflection decides, or a step onto it.
            const int rf = (nr == 0 || nr == 7) ? nf + sf : f;
            const int rr = (nr == 0 || nr == 7) ? r : nr + sr;
            if (!IsOnBoard(rf, rr) || IsBarred(p, rf, rr))
                continue;
            if (IsInterior(rf, rr))
                return false;
            const uint8_t saved = p.m_Squares[n];
            RemovePiece(p, s);
            if (saved)
                RemovePiece(p, n);
            PutPiece(p, n, WB);
            const bool trapped = IsWhiteBishopTrapped(p, n);
            RemovePiece(p, n);
            PutPiece(p, s, WB);
            if (saved)
                PutPiece(p, n, saved);
            if (!trapped)
                return false;
        }
    return true;
}

bool IsRepeatedWhiteSetup(const TChessboard& p, int16_t n)
{
    if (n <= 0 || p.m_nRootMoves - p.m_nMoves < 2 * n || !p.m_pParent || p.m_nWhiteKnights == 0)
        return false;
    const TChessboard* x = &p;
    int pairs = 0, captures = 0, knightMoves = 0;
    for (;;) {
        const TChessboard* parent = x->m_pParent;
        if (!parent)
            return false;
        if (IsCapture(*x))
            return false;
        const TChessboard* q = parent->m_pParent;
        if (!q || parent->m_nBlackKingChecker < 0)
            return false;
        ++pairs;
        captures += IsCapture(*parent);
        knightMoves += parent->m_Squares[parent->m_LastMove.m_nTo] == WN;
        if (pairs >= n && captures > 0 && knightMoves > 0) {
            bool same = true;
            for (int s = 0; s < 64 && same; ++s)
                same = p.m_Squares[s] == q->m_Squares[s] || (p.m_Squares[s] == 0 && IsBlackPiece(q->m_Squares[s]));
            if (same)
                return true;
        }
        x = q;
    }
}

bool HasBlackPawnPairNearRookPawn(const TChessboard& p, int pawn)
{
    const int pf = SquareFile(pawn), pr = SquareRank(pawn);
    int budget = p.m_nWhitePawns + p.m_nWhiteKnights + p.m_nWhiteBishops + p.m_nWhiteRooks + p.m_nWhiteQueens - 2;
    if (budget < 0)
        budget = 0;
    const int target = pf == 0 ? 1 : 6;
    for (int i = 8; i < 56; ++i) {
        if ((p.m_Squares[i] & 0xDF) != BP || SquareRank(i) <= pr)
            continue;
        const int e = std::abs(SquareFile(i) - pf);
        if (SquareRank(i) - pr < e)
            continue;
        const int m = std::abs(e - 1);
        if (m > budget)
            continue;
        for (int j = 8; j < 56; ++j) {
            if (j == i || (p.m_Squares[j] & 0xDF) != BP || SquareRank(j) < pr + 2)
                continue;
            const int g = std::abs(SquareFile(j) - target);
            if (SquareRank(j) - pr - 2 >= g && budget - m >= g)
                return true;
        }
    }
    return false;
}

bool TryEnableSingleQueenMate(TChessboard& p)
{
    TSearchData& sd = *SearchDataOf(p);
    if (p.m_nBlackKingChecker >= 0) {
        sd.m_nSingleQueenMode = 255;
        return false;
    }
    if (TestSingleQueenMatePattern(p, 0)) {
        sd.m_nSingleQueenAttempts = PackSquaresOfPredicate(p);
        sd.m_SolutionMoves.clear();
        if (sd.m_nSingleQueenAttempts != 0xFF) {
            p.m_nHeuristics |= SH_SINGLEQUEENMATE;
            sd.m_nSingleQueenMode = 0;
        }
    }
    if (!(p.m_nHeuristics & SH_SINGLEQUEENMATE) && TestSingleQueenMatePattern(p, 1)) {
        sd.m_SolutionMoves.clear();
        p.m_nHeuristics |= SH_SINGLEQUEENMATE;
        sd.m_nSingleQueenMode = 1;
    }
    if (!(p.m_nHeuristics & SH_SINGLEQUEENMATE)) {
        sd.m_nSingleQueenMode = 255;
        return false;
    }
    return true;
}
