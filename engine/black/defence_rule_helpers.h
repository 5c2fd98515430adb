// Small steps the scoring rules of the black defence filter share: score
// changes on a move's two running scores and the weights they use.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"

namespace defence_rules {

inline void AddCoarse(TFilterMoveValues& mv, int by) { mv.m_nCoarse = static_cast<int16_t>(mv.m_nCoarse + by); }
inline void AddFine(TFilterMoveValues& mv, int by) { mv.m_nFine = static_cast<int16_t>(mv.m_nFine + by); }

inline bool IsFigureCode(uint8_t code)
{
    const uint8_t kind = PieceKind(code);
    return kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT;
}
inline bool IsBlackFigure(uint8_t code) { return IsBlackPiece(code) && IsFigureCode(code); }

// Weight with the plain upgrade: a minor piece weighs 3 when the board
// holds no queen and no rook.
inline int PlainWeight(const TChessboard& position, uint8_t code)
{
    return FilterPieceWeight(code, HasNoHeavyPieces(position));
}
// Weight with the promotion-aware upgrade: as the plain one, but not while
// a black pawn can promote.
inline int PromotionAwareWeight(const TFilterNodeFacts& node, uint8_t code)
{
    return FilterPieceWeight(code, HasNoHeavyPieces(*node.m_pPosition) && !node.m_bBlackPromotion);
}

inline int FileOf(int square) { return SquareFile(square); }
inline int RankOf(int square) { return SquareRank(square); }

}  // namespace defence_rules
