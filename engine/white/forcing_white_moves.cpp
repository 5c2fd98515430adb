#include "engine/white/forcing_white_moves.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/forced_mate/white_mating_move.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/black_attack_moves.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/white/forcing_probe_services_pending.h"

namespace {

int Material(const TChessboard& p, bool white)
{
    return white ? 9 * p.m_nWhiteQueens + 5 * p.m_nWhiteRooks + 3 * (p.m_nWhiteBishops + p.m_nWhiteKnights) +
                       p.m_nWhitePawns
                 : 9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks + 3 * (p.m_nBlackBishops + p.m_nBlackKnights) +
                       p.m_nBlackPawns;
}

// The Black-capture test on the position after White's move.
bool CanBlackTake(TChessboard& c, int square) { return CanBlackCaptureWithChecker(c, square, c.m_nBlackKingChecker); }

// The white king, lifted, would not be attacked on the square.
bool IsSafeForWhiteKing(TChessboard& p, int square)
{
    const int king = p.WhiteKingSquare();
    const uint8_t code = p.m_Squares[king];
    p.m_Squares[king] = 0;
    const bool attacked = IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square));
    p.m_Squares[king] = code;
    return !attacked;
}

// A black queen could have been won instead of the capture White made.
bool CouldWinBlackQueen(TChessboard& p)
{
    const int king = p.WhiteKingSquare(), checker = p.m_nWhiteKingChecker;
    for (int q = 0; q < 64; ++q) {
        if (p.m_Squares[q] != BQ)
            continue;
        const bool kingTakes = KingDistance(king, q) == 1 && IsSafeForWhiteKing(p, q);
        if (checker >= 0 && checker != q) {
            if (kingTakes)
                return true;
            continue;
        }
        uint8_t attacker;
        if (kingTakes || FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(q), SquareRank(q), &attacker))
            return true;
    }
    return false;
}

bool IsCapture(const TChessboard& p, const TMove& m)
{
    if (m.IsPass())
        return false;
    const uint8_t piece = p.m_Squares[m.m_nFrom];
    return p.m_Squares[m.m_nTo] != 0 ||
           (PieceKind(piece) == KIND_PAWN && SquareFile(m.m_nFrom) != SquareFile(m.m_nTo));
}

// The kind of the piece the move takes (a pawn for en passant), 0 none.
int CapturedKind(const TChessboard& p, const TMove& m)
{
    if (!IsCapture(p, m))
        return 0;
    return p.m_Squares[m.m_nTo] ? PieceKind(p.m_Squares[m.m_nTo]) : int(KIND_PAWN);
}

// The threat rule: after the move (Black not in check) a Black pass would
// be met by a mate; the short probe (mate in one) or the long one.
bool KeepsByThreat(TChessboard& p, const TMove& m, TChessboard& c)
{
    const int kind = CapturedKind(p, m);
    bool shortProbe;
    if (!kind || p.m_nWhiteRooks + p.m_nWhiteQueens == 0 || p.BlackPieceCount() > 4)
        shortProbe = true;
    else if (PieceValueTable[kind] <= 3 && p.m_nBlackQueens && CouldWinBlackQueen(p))
        shortProbe = true;
    else
        shortProbe = CanBlackTake(c, m.m_nTo);
    return ProbeMateFromCopy(c, !shortProbe);
}

// The squeeze rule: White ahead, the black king left no more room than the
// capture is worth, no heavy White piece hanging, and Black able to move
// exactly when its king has room.
bool KeepsBySqueeze(const TChessboard& p, const TMove& m, TChessboard& c)
{
    if (c.m_nMoves <= 2 || Material(c, true) <= Material(c, false))
        return false;
    const int f = CountBlackKingFreeSquaresLifted(c);
    const int kind = CapturedKind(p, m);
    const int g = kind >= KIND_BISHOP || (kind == KIND_PAWN && CanBlackPromotionAttackSquare(c, m.m_nTo)) ? 1 : 0;
    return f <= g && FindThreatenedWhiteHeavyPiece(c) == NoSquare && CanBlackMoveAfterWhitePass(c) == (f != 0);
}

}  // namespace

bool ApplyWhitePassMove(TChessboard& copy)
{
    const int king = copy.WhiteKingSquare();
    copy.m_LastMove = MakeMove(king, king, 0);
    --copy.m_nMoves;
    // The ply result of the move being passed is cleared, as for a made move.
    if (copy.m_pSearchData && copy.m_pSearchData->m_bSearchData)
        SearchDataOf(copy)->m_PlyResult[copy.m_nMoves + 1] = 0;
    copy.m_nWhiteKingChecker = -1;
    copy.m_nBlackKingChecker = copy.m_pParent ? copy.m_pParent->m_nBlackKingChecker : copy.m_nBlackKingChecker;
    return true;
}

bool FindMateThreatAfterBlackPass(TChessboard& p)
{
    TChessboard* copy = CopyToNextPly(p);
    if (p.m_nBlackKingChecker < 0)
        MakeBlackPassMove(*copy);
    return FindWhiteMatingMove(*copy);
}

bool CanBlackCoverSquare(TChessboard& p, int cover, int stop)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        // Moves listed after the first one onto the stop square are not tried.
        if (moves[i].m_nTo == stop)
            return false;
        TMove move = moves[i];
        TChessboard* r = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*r, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made == MOVE_NO_MATE_LEFT)
            return true;
        uint8_t attacker;
        if (FindUnpinnedBlackAttackerExceptKing(*r, SquareFile(cover), SquareRank(cover), &attacker))
            return true;
        // After a White pass: the moved piece bears on the square next move.
        TChessboard* passed = CopyToNextPly(*r);
        ApplyWhitePassMove(*passed);
        TMove attacks[MAX_MOVES];
        if (!moves[i].IsPass() && GenerateBlackPieceMovesAttackingSquare(*passed, moves[i].m_nTo, cover, attacks) > 0)
            return true;
    }
    return false;
}

int SelectForcingWhiteMoves(TChessboard& p, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        TMove move = moves[i];
        TChessboard* c = CopyToNextPly(p);
        if (MakeWhiteMove(*c, &move) == MOVE_REFUSED)
            continue;
        const bool check = c->m_nBlackKingChecker >= 0;
        if ((!check && KeepsByThreat(p, moves[i], *c)) || KeepsBySqueeze(p, moves[i], *c))
            out[count++] = moves[i];
    }
    return count;
}

bool HasForcingWhiteMoveWithSafePiece(TChessboard& p)
{
    TMove forcing[MAX_MOVES];
    const int n = SelectForcingWhiteMoves(p, forcing);
    for (int i = 0; i < n; ++i) {
        TMove move = forcing[i];
        TChessboard* c = CopyToNextPly(p);
        if (MakeWhiteMove(*c, &move) == MOVE_REFUSED)
            continue;
        const int checker = c->m_nBlackKingChecker;
        if (checker < 0) {
            if (!CanBlackTake(*c, forcing[i].m_nTo))
                return true;
        } else if (checker == 64) {
            const int to = forcing[i].m_nTo;
            if (KingDistance(c->BlackKingSquare(), to) != 1)
                return true;
            const int king = c->BlackKingSquare();
            const uint8_t code = c->m_Squares[king];
            c->m_Squares[king] = 0;
            const bool guarded = IsSquareAttackedByWhite(*c, SquareFile(to), SquareRank(to));
            c->m_Squares[king] = code;
            if (guarded)
                return true;
        } else if (!CanBlackTake(*c, checker)) {
            // A discovered check is judged by the checking piece.
            return true;
        }
    }
    return false;
}

namespace {

// The white rook that would take on the pawn's square: the first tracked
// one when tracking is on; otherwise the rook on the probed square, else
// the first white rook below the pawn on its file, else the first one.
int FindProbeRook(const TChessboard& p, int square, int pawn)
{
    if (p.m_bTrackWhitePieces && p.m_nWhiteRooks && p.m_WhiteRookSquares[0] < 64)
        return p.m_WhiteRookSquares[0];
    if (p.m_Squares[square] == WR)
        return square;
    for (int s = pawn - 8; s >= 0; s -= 8)
        if (p.m_Squares[s]) {
            if (p.m_Squares[s] == WR)
                return s;
            break;
        }
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WR)
            return s;
    return -1;
}

// The rook stands on the pawn's square for the duration of the probe.
class TScopedRookOnPawn {
public:
    TScopedRookOnPawn(TChessboard& p, int rook, int pawn) : m_Position(p), m_nRook(rook), m_nPawn(pawn)
    {
        m_nPawnCode = p.m_Squares[pawn];
        m_nSlot = p.m_WhiteRookSquares[0];
        p.m_Squares[rook] = 0;
        p.m_Squares[pawn] = WR;
        if (p.m_bTrackWhitePieces)
            p.m_WhiteRookSquares[0] = static_cast<uint8_t>(pawn);
    }
    ~TScopedRookOnPawn()
    {
        m_Position.m_Squares[m_nPawn] = m_nPawnCode;
        m_Position.m_Squares[m_nRook] = WR;
        m_Position.m_WhiteRookSquares[0] = m_nSlot;
    }
    TScopedRookOnPawn(const TScopedRookOnPawn&) = delete;  // restores one position once
    TScopedRookOnPawn& operator=(const TScopedRookOnPawn&) = delete;

private:
    TChessboard& m_Position;
    int m_nRook, m_nPawn;
    uint8_t m_nPawnCode = 0, m_nSlot = NoSquare;
};

bool IsBlackPawn(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

// Steps 1 to 4: the board tests. 1 answers the pawn at once, 0 gives up,
// -1 goes on to the searches.
int JudgePawnByBoard(TChessboard& p, int s)
{
    const int pawnFile = SquareFile(s), pawnRank = SquareRank(s);
    // 2. The first other black pawn in square order.
    int f = NoSquare;
    for (int q = 0; q < 64 && f == NoSquare; ++q)
        if (q != s && IsBlackPawn(p.m_Squares[q]))
            f = q;
    if (f < 16)
        return -1;
    // 3. A pawn on the third rank of a neighbouring file, free to advance.
    for (int df : {-1, 1}) {
        const int nf = pawnFile + df;
        if (nf < 0 || nf > 7)
            continue;
        const int third = MakeSquare(nf, 2);
        if (!IsBlackPawn(p.m_Squares[third]) || IsWhitePiece(p.m_Squares[third - 8]))
            continue;
        bool lowPawn = false;
        for (int q = f + 1; q < 24; ++q)
            lowPawn |= IsBlackPawn(p.m_Squares[q]);
        if (IsSquareAttackedByBlack(p, nf, 2) || lowPawn)
            return -1;
    }
    // 4. The black king's file and the pawn's rank towards it.
    const int k = p.m_nBlackKingFile;
    if (k == pawnFile)
        return 1;
    const int step = k > pawnFile ? 1 : -1;
    int pieces = 0, last = -1;
    for (int file = pawnFile + step; file != k; file += step)
        if (p.m_Squares[MakeSquare(file, pawnRank)]) {
            ++pieces;
            last = MakeSquare(file, pawnRank);
        }
    if (pieces == 0)
        return 1;
    if (pieces == 1 && IsBlackPiece(p.m_Squares[last]) &&
        !IsSquareAttackedByBlack(p, SquareFile(last), SquareRank(last)))
        return 1;
    if (!TestBlackPawnsNearPromotion(p, MakeSquare(pawnFile, 0)))
        return 1;
    return -1;
}

// Step 8: a forcing White answer after which Black is mated and cannot
// cover the mating square in time.
bool HasForcingCaptureFollowUp(TChessboard& p)
{
    TChessboard* white = &p;
    if (!p.IsWhiteToMove()) {
        white = CopyToNextPly(p);
        MakeBlackPassMove(*white);
    }
    TMove forcing[MAX_MOVES];
    const int n = SelectForcingWhiteMoves(*white, forcing);
    for (int i = 0; i < n; ++i) {
        const int to = forcing[i].m_nTo;
        if (CanBlackTakeOnSquareWithoutMateInOne(*white, SquareFile(to), SquareRank(to)))
            continue;
        TMove move = forcing[i];
        TChessboard* u = CopyToNextPly(*white);
        if (MakeWhiteMove(*u, &move) == MOVE_REFUSED || !IsBlackMatedNextMove(*u) || CanBlackReachSquareSafely(*u, to))
            continue;
        if (u->m_nBlackKingChecker < 0 ? !FindMateThreatAfterBlackPass(*u) : !IsBlackMatedNextMove(*u))
            continue;
        const int mateSquare = SearchDataOf(*u)->m_FoundMove.m_nTo;
        if (!CanBlackCoverSquare(*u, mateSquare, to))
            return true;
    }
    return false;
}

}  // namespace

uint8_t ProbeBlackPawnOnFile(TChessboard& p, int a)
{
    // 1. The first occupied square above the rook's square holds an
    // undefended black pawn.
    int s = -1;
    for (int q = a + 8; q <= 55; q += 8)
        if (p.m_Squares[q]) {
            s = q;
            break;
        }
    if (s < 0 || !IsBlackPawn(p.m_Squares[s]) || !p.m_nWhiteRooks || IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s)))
        return 0;
    // 2-4. Board tests.
    const int judged = JudgePawnByBoard(p, s);
    if (judged == 1)
        return static_cast<uint8_t>(s);
    // 5. Checks decide at once.
    if (!p.IsWhiteToMove() && p.m_nBlackKingChecker >= 0)
        return static_cast<uint8_t>(s);
    if (p.m_nWhiteKingChecker >= 0)
        return 0;
    // 6. A white rook takes the pawn, for the rest of the probe.
    const int rook = FindProbeRook(p, a, s);
    if (rook < 0)
        return 0;
    TScopedRookOnPawn capture(p, rook, s);
    // 7. The rook checks the black king along an open line.
    const int king = p.BlackKingSquare();
    if ((SquareFile(king) == SquareFile(s) || SquareRank(king) == SquareRank(s))) {
        bool open = true;
        const int df = (SquareFile(king) > SquareFile(s)) - (SquareFile(king) < SquareFile(s));
        const int dr = (SquareRank(king) > SquareRank(s)) - (SquareRank(king) < SquareRank(s));
        for (int q = s + 8 * dr + df; q != king && open; q += 8 * dr + df)
            open = p.m_Squares[q] == 0;
        if (open) {
            TChessboard* checked = CopyToNextPly(p);
            if (p.IsWhiteToMove())
                ApplyWhitePassMove(*checked);
            checked->m_nBlackKingChecker = static_cast<int8_t>(s);
            return CanBlackKingEscapeCheck(*checked) ? 0 : static_cast<uint8_t>(s);
        }
    }
    // 8. A forcing follow-up.
    return HasForcingCaptureFollowUp(p) ? static_cast<uint8_t>(s) : 0;
}
