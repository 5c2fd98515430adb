#include "engine/predicates/forcing_candidates.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/material_predicates.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/square_pair.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_move_makers.h"

namespace {

bool IsInList(const TMove* list, int count, const TMove& move)
{
    for (int i = 0; i < count; ++i)
        if (SameMove(list[i], move))
            return true;
    return false;
}

// White could take a black queen in the position before the move.
bool CanWhiteTakeBlackQueen(TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != BQ)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (KingDistance(s, p.WhiteKingSquare()) == 1) {
            const int king = p.WhiteKingSquare();
            p.m_Squares[king] = 0;
            const bool guarded = IsSquareAttackedByBlack(p, f, r);
            p.m_Squares[king] = WK;
            if (!guarded)
                return true;
        }
        uint8_t taker = 0;
        if ((p.m_nWhiteKingChecker < 0 || p.m_nWhiteKingChecker == s) &&
            FindUnpinnedWhiteAttackerExceptKing(p, f, r, &taker))
            return true;
    }
    return false;
}

// In the position after the move Black can take the moved piece.
bool CanBlackTakeMovedPiece(const TChessboard& after, int to)
{
    const int f = SquareFile(to), r = SquareRank(to);
    if (KingDistance(to, after.BlackKingSquare()) == 1 && !IsSquareAttackedByWhiteEx(after, f, r))
        return true;
    uint8_t taker = 0;
    return FindUnpinnedBlackAttackerExceptKing(after, f, r, &taker);
}

// The white pawn's double step (already played on `after`) can be taken
// en passant.
bool CanBlackTakeEnPassant(TChessboard& after, const TMove& move, uint8_t moving)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    if (moving != WP || to != from + 16 || SquareRank(to) != 3)
        return false;
    for (int df : {-1, 1}) {
        const int f = SquareFile(to) + df;
        if (!IsOnBoard(f, 3) || after.m_Squares[MakeSquare(f, 3)] != BP)
            continue;
        if (!IsBlackMoveExposingKing(after, MakeMove(MakeSquare(f, 3), from + 8)))
            return true;
    }
    return false;
}

}  // namespace

int AppendForcingWhiteCandidates(TChessboard& p, int count, TMove* list)
{
    // 1. White's moves.
    TMove moves[MAX_MOVES];
    const int n = ListWhiteMovesOrEvasions(p, moves);
    const int onEntry = count;
    const bool fewBlackPieces = p.BlackPieceCount() <= 4;
    const bool heavy = p.m_nWhiteQueens || p.m_nWhiteRooks;
    for (int i = 0; i < n; ++i) {
        const TMove generated = moves[i];
        if (IsInList(list, onEntry, generated))
            continue;
        const uint8_t captured = generated.IsPass() ? 0 : p.m_Squares[generated.m_nTo];
        const uint8_t moving = p.m_Squares[generated.m_nFrom];
        TChessboard* next = CopyToNextPly(p);
        TMove move = generated;
        if (!MakeWhiteMove(*next, &move))
            continue;
        TChessboard& after = *next;
        const int to = generated.m_nTo, king = after.BlackKingSquare();
        // 2. Forcing moves.
        const bool forcing = after.m_nBlackKingChecker >= 0 || HasBlackExactlyOneLegalMove(after) ||
                             (captured && moving != WP && AreSquaresOnLine(to, king) && IsLineClearBetween(after, to, king));
        if (forcing) {
            list[count++] = generated;
            continue;
        }
        // 3. A mate threat after a Black pass, probed shallow where the
        // move gives material away or opens a simple answer.
        bool shallow = !captured || generated.IsPass() || !heavy || !fewBlackPieces;
        if (!shallow && PieceValueTable[PieceKind(captured)] <= 3 && p.m_nBlackQueens)
            shallow = CanWhiteTakeBlackQueen(p);
        if (!shallow)
            shallow = CanBlackTakeMovedPiece(after, to) || CanBlackTakeEnPassant(after, generated, moving);
        if (ProbeMateFromCopy(after, !shallow)) {
            list[count++] = generated;
            continue;
        }
        // 4. A squeeze of the black king with White ahead.
        if (after.m_nMoves <= 2 || WhiteMaterialWeight(after) <= BlackMaterialWeight(after))
            continue;
        const int free = CountBlackKingFreeSquaresLifted(after);
        int gain = 0;
        if (captured && !generated.IsPass())
            gain = PieceKind(captured) != KIND_PAWN || CanBlackPromotionAttackSquare(after, to) ? 1 : 0;
        if (free <= gain && FindThreatenedWhiteHeavyPiece(after) == NoSquare &&
            CanBlackMoveAfterWhitePass(after) == (free != 0))
            list[count++] = generated;
    }
    return count;
}
