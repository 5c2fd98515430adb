#include "engine/predicates/candidate_services.h"

#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "board/square_moves.h"
#include "engine/black/blocked_figure_release.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"

int GenerateBlackMovesOntoSquare(const TChessboard& p, int square, TMove* moves)
{
    const int checker = p.m_nBlackKingChecker, king = p.BlackKingSquare();
    const bool kingOnly =
        checker == 64 || (checker >= 0 && checker != square && !IsSquareBetween(square, checker, king));
    // Knights, bishops, queens, rooks, pawns, then the king.
    static constexpr uint8_t Order[] = {BN, BB, BQ, BR, BP, BK};
    int count = 0;
    for (uint8_t code : Order) {
        if (kingOnly && code != BK)
            continue;
        for (int s = 0; s < 64; ++s) {
            const uint8_t piece = p.m_Squares[s];
            if (piece != code && !(code == BP && piece == BP_FIXED))
                continue;
            TMove all[MAX_MOVES];
            const int n = GetBlackPieceMoves(p, s, all, MAX_MOVES);
            for (int i = 0; i < n; ++i) {
                const TMove& m = all[i];
                if (m.m_nTo != square || (m.PromotionKind() && m.PromotionKind() != KIND_QUEEN) ||
                    (code == BK && KingDistance(s, square) != 1))
                    continue;
                moves[count++] = MakeMove(s, square, m.PromotionKind());
            }
        }
    }
    return count;
}

int CountWhitePiecesAttackingKingZone(const TChessboard& p)
{
    TSmallByteSet pieces;
    pieces.Clear();
    return CollectWhitePiecesAttackingBlackKingZone(p, &pieces);
}

bool FindTrappedWhitePieceInZone(TChessboard&, int, int) { return false; }

bool FindWhiteMoveHittingKingAndRook(TChessboard&, int, int) { return false; }

bool IsBlockedBlackFigureFreed(TChessboard& position, int square, int secondSquare)
{
    return RateBlockedFigureRelease(position, square, secondSquare) != 0;
}
