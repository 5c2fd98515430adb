#include "board/move_makers.h"

#include <cstring>

#include "board/move_maker_core.h"

namespace {

// The plain rules: every legal move the veto mode allows, nothing more.
struct TBoardRules {
    static constexpr bool kAnalysis = true;
    static constexpr bool kEndAfterMove = false;
    static constexpr bool kSkipMaterialRules = false;
    static bool VetoListRefuses(TChessboard&, int, int, uint8_t) { return false; }
    static bool RefusesKingMove(const TChessboard&, int) { return false; }
    static void LogWhiteCapture(TChessboard&, int, uint8_t, int) {}
    static bool AfterWhiteCapture(TChessboard&, int, bool, uint8_t) { return true; }
    static void AfterWhitePromotion(TChessboard&, uint8_t, int) {}
    static void EndOfWhiteMove(TChessboard&) {}
    static void EndOfBlackPass(TChessboard&) {}
    static bool RefusesBlackPawnMove(const TChessboard&) { return false; }
    static void FollowBlockedFigure(TChessboard&, int, int) {}
    static void AfterBlackPromotion(TChessboard&) {}
    static void LogBlackCapture(TChessboard&, int, uint8_t, int) {}
    static void AfterBlackPieceCapture(TChessboard&, uint8_t, const TMove*) {}
    static void AfterBlackKingMove(TChessboard&, TMove*, int, int, int) {}
    static void AfterBlackMoveMade(TChessboard&, int, int, uint8_t) {}
    static uint8_t MinorPieceEndingAnswer(TChessboard&) { return MOVE_MADE; }
    static uint8_t WrongBishopClaim(TChessboard&) { return MOVE_MADE; }
    static void UpdateGlobalRegisterFlag(TChessboard&, bool) {}
    static void EndOfBlackMove(TChessboard&, uint8_t) {}
};

TAnalysisMakers g_SearchAnalysisMakers{nullptr, nullptr};

// Positions of the search carry the search's data; their analysis moves
// keep the search's bookkeeping too, so the search's makers serve them.
inline bool IsSearchPosition(const TChessboard& p)
{
    return p.m_pSearchData && p.m_pSearchData->m_bSearchData && g_SearchAnalysisMakers.m_pfnWhite;
}

}  // namespace

void ApplyWhitePromotionCounts(TChessboard& p, const TMove* move)
{
    --p.m_nWhitePawns;
    const uint8_t to = move->m_nTo;
    // A new rook or knight takes the slot of its index; a third one ends
    // tracking.
    auto addToSlots = [&](uint8_t& count, uint8_t (&slots)[2]) {
        if (p.m_bTrackWhitePieces) {
            if (count < 2)
                slots[count] = to;
            else
                p.m_bTrackWhitePieces = 0;
        }
        ++count;
    };
    switch (move->PromotionKind()) {
    case KIND_ROOK: addToSlots(p.m_nWhiteRooks, p.m_WhiteRookSquares); break;
    case KIND_KNIGHT: addToSlots(p.m_nWhiteKnights, p.m_WhiteKnightSquares); break;
    case KIND_QUEEN:
        if (p.m_bTrackWhitePieces) {
            if (p.m_nWhiteQueens == 0)
                p.m_nWhiteQueenSquare = to;
            else
                p.m_bTrackWhitePieces = 0;
        }
        ++p.m_nWhiteQueens;
        break;
    case KIND_BISHOP:
        if (p.m_bTrackWhitePieces) {
            if (p.m_nWhiteBishops == 0)
                p.m_WhiteBishopSquares[0] = to;
            else if (p.m_nWhiteBishops == 1 && SquareColour(to) != SquareColour(p.m_WhiteBishopSquares[0]))
                p.m_WhiteBishopSquares[1] = to;
            else
                p.m_bTrackWhitePieces = 0;
        }
        ++p.m_nWhiteBishops;
        break;
    default: break;
    }
}

void ApplyBlackPromotionCounts(TChessboard& p, const TMove* move)
{
    --p.m_nBlackPawns;
    if (uint8_t* count = PieceCountOf(p, static_cast<uint8_t>(BLACK | move->PromotionKind())))
        ++*count;
}

TChessboard* CopyToNextPly(const TChessboard& position)
{
    TChessboard* next = &position.m_pSearchData->m_pPlyStack[position.m_nMoves];
    std::memcpy(static_cast<void*>(next), &position, sizeof(TChessboard));
    next->m_pParent = &position;
    return next;
}

uint8_t MakeWhiteMoveForAnalysis(TChessboard& position, TMove* move)
{
    if (IsSearchPosition(position))
        return g_SearchAnalysisMakers.m_pfnWhite(position, move);
    return move_maker_core::MakeWhiteMoveCore<TBoardRules>(position, move);
}

uint8_t MakeBlackMoveForAnalysis(TChessboard& position, TMove* move, uint8_t trust)
{
    if (IsSearchPosition(position))
        return g_SearchAnalysisMakers.m_pfnBlack(position, move, trust);
    return move_maker_core::MakeBlackMoveCore<TBoardRules>(position, move, trust);
}

void SetSearchAnalysisMakers(const TAnalysisMakers& makers)
{
    g_SearchAnalysisMakers = makers;
}
