#include "engine/search/quicker_mate_moves.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/probe_services.h"

namespace {

int WhiteMaterial(const TChessboard& p)
{
    return p.m_nWhitePawns + 3 * (p.m_nWhiteBishops + p.m_nWhiteKnights) + 5 * p.m_nWhiteRooks + 9 * p.m_nWhiteQueens;
}

int BlackMaterial(const TChessboard& p)
{
    return p.m_nBlackPawns + 3 * (p.m_nBlackBishops + p.m_nBlackKnights) + 5 * p.m_nBlackRooks + 9 * p.m_nBlackQueens;
}

// White could take a black queen instead of the minor capture: the king
// next to an undefended queen, or (unless another piece checks White) an
// unpinned white piece attacking it.
bool CanWhiteTakeBlackQueen(TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != BQ)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (KingDistance(p.WhiteKingSquare(), s) == 1) {
            const int king = p.WhiteKingSquare();
            p.m_Squares[king] = 0;   // the king lifted: does Black defend the queen?
            const bool defended = IsSquareAttackedByBlack(p, f, r);
            p.m_Squares[king] = WK;
            if (!defended)
                return true;
        }
        const bool free = p.m_nWhiteKingChecker < 0 || p.m_nWhiteKingChecker == s;
        uint8_t attacker;
        if (free && FindUnpinnedWhiteAttackerExceptKing(p, f, r, &attacker))
            return true;
    }
    return false;
}

// The moved piece can be taken at once, so a deeper threat after it means
// little: the plain mate-in-one threat is asked instead.
bool IsMovedPieceExposed(TChessboard& next, const TMove& move)
{
    const int t = move.m_nTo, f = SquareFile(t), r = SquareRank(t);
    if (KingDistance(next.BlackKingSquare(), t) == 1 && !IsSquareAttackedByWhiteEx(next, f, r))
        return true;
    uint8_t attacker;
    if (FindUnpinnedBlackAttackerExceptKing(next, f, r, &attacker))
        return true;
    // A double step next to a black pawn that may take en passant.
    if (next.m_Squares[t] == WP && r == 3 && SquareRank(move.m_nFrom) == 1) {
        for (int df = -1; df <= 1; df += 2) {
            if (f + df < 0 || f + df > 7 || (next.m_Squares[MakeSquare(f + df, 3)] & 0xDF) != BP)
                continue;
            const TMove ep = MakeMove(MakeSquare(f + df, 3), MakeSquare(f, 2), 0);
            if (!IsBlackMoveExposingKing(next, ep))
                return true;
        }
    }
    return false;
}

// Black's king, lifted, counts its free squares.
int FreeSquaresOfLiftedBlackKing(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    const uint8_t code = p.m_Squares[king];
    p.m_Squares[king] = 0;
    const int n = CountBlackKingFreeSquares(p);
    p.m_Squares[king] = code;
    return n;
}

}  // namespace

bool HasQuickMateByKingOpposition(TChessboard& p)
{
    const int bk = p.BlackKingSquare(), wk = p.WhiteKingSquare();
    if (KingDistance(bk, wk) > 3)
        return false;
    TMove moves[MAX_MOVES];
    const int n = GetWhitePieceMoves(p, wk, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        const int to = moves[i].m_nTo;
        const int df = std::abs(SquareFile(to) - SquareFile(bk)), dr = std::abs(SquareRank(to) - SquareRank(bk));
        if (((df == 0 && dr == 2) || (dr == 0 && df == 2)) && IsQuickMateAfterWhiteMove(p, moves[i]))
            return true;
    }
    return false;
}

int CollectQuickerMateWhiteMoves(TChessboard& p, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    const bool plainOnly = p.m_nWhiteQueens + p.m_nWhiteRooks == 0 || p.BlackPieceCount() > 4;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const TMove move = moves[i];
        const uint8_t captured = p.m_Squares[move.m_nTo];
        const int value = captured ? PieceValueTable[captured & 0x1F] : 0;
        TChessboard* next = CopyToNextPly(p);
        TMove made = move;
        if (!MakeWhiteMove(*next, &made))
            continue;
        if (next->m_nBlackKingChecker >= 0) {
            out[kept++] = move;
            continue;
        }
        const bool plain = !captured || plainOnly || (value <= 3 && p.m_nBlackQueens && CanWhiteTakeBlackQueen(p)) ||
                           IsMovedPieceExposed(*next, move);
        if (plain ? ProbeMateInOneFromCopy(*next) : ProbeMateFromCopy(*next)) {
            out[kept++] = move;
            continue;
        }
        // No threat: a squeeze that wins material and leaves the king no
        // more room than the capture pays for.
        if (next->m_nMoves <= 2 || WhiteMaterial(*next) <= BlackMaterial(*next))
            continue;
        const bool figure = captured && PieceKind(captured) != KIND_PAWN;
        const bool pawnThreat = captured && PieceKind(captured) == KIND_PAWN &&
                                CanBlackPromotionAttackSquare(*next, move.m_nTo);
        const int flag = figure || pawnThreat ? 1 : 0;
        const int free = FreeSquaresOfLiftedBlackKing(*next);
        if (free > flag || FindThreatenedWhiteHeavyPiece(*next) != 255)
            continue;
        if (CanBlackMoveAfterWhitePass(*next) == (free > 0))
            out[kept++] = move;
    }
    return kept;
}

int AppendWhiteCapturesOfSquare(TChessboard& p, int q, int count, TMove* out)
{
    if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != q)
        return count;
    const int f = SquareFile(q), r = SquareRank(q);
    uint8_t attackers[MAX_ATTACKERS];
    const int a = ListDirectUnpinnedWhiteAttackers(p, f, r, attackers);
    const int held = count;
    for (int i = 0; i < a; ++i) {
        const int from = attackers[i] & ATTACKER_SQUARE_MASK;
        const uint8_t piece = p.m_Squares[from];
        const TMove move = MakeMove(from, q, piece == WP && r == 7 ? KIND_QUEEN : 0);
        if (std::any_of(out, out + held, [&](const TMove& m) { return SameMove(m, move); }))
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove made = move;
        if (!MakeWhiteMove(*next, &made))
            continue;
        if (PieceKind(piece) >= KIND_BISHOP) {
            const int bk = next->BlackKingSquare();
            const bool nextToKing = KingDistance(bk, q) == 1;
            if (next->m_nBlackKingChecker < 0 || next->m_nBlackKingChecker == q) {
                uint8_t attacker;
                if ((nextToKing && !IsSquareAttackedByWhiteEx(*next, f, r)) ||
                    FindUnpinnedBlackAttackerExceptKing(*next, f, r, &attacker))
                    continue;
            } else if (nextToKing) {
                next->m_Squares[bk] = 0;
                const bool guarded = IsSquareAttackedByWhite(*next, f, r);
                next->m_Squares[bk] = BK;
                if (!guarded)
                    continue;
            }
        }
        if (ProbeMateFromCopy(*next))
            out[count++] = move;
    }
    return count;
}
