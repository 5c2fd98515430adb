#include "online/answer_moves.h"

#include "board/notation.h"

uint16_t LichessMoveValue(int16_t dtm, int8_t wdl, bool whiteToMove)
{
    // The answer speaks for the side to move after the move, the opponent of
    // the mover: its loss is the mover's win.
    const int8_t moverWins = whiteToMove ? -1 : 1;
    if (dtm == LICHESS_NO_DTM) {
        if (wdl == LICHESS_UNKNOWN_WDL)
            return LICHESS_VALUE_UNKNOWN;
        if (wdl == 0)
            return 0;
        return wdl == moverWins ? LICHESS_VALUE_WIN : LICHESS_VALUE_LOSS;
    }
    if (dtm == 0) {
        if (wdl == moverWins)
            return LICHESS_VALUE_WIN;
        if (wdl == -moverWins)
            return LICHESS_VALUE_LOSS;
        return 0;
    }
    if (!whiteToMove)
        return static_cast<uint16_t>(dtm);
    // White's own move counts: an even distance becomes the odd ply count.
    int v = -static_cast<int>(dtm);
    if (v >= 1 && v <= 0x7FFE && v % 2 == 0)
        ++v;
    return static_cast<uint16_t>(v);
}

bool StoredMovesToText(const TLichessAnswer* answer, TAnswerMoveGroups& groups, const TChessboard& shown)
{
    if (!answer || answer->m_nMoveCount < 0)
        return false;
    const bool whiteToMove = shown.IsWhiteToMove();
    for (const TLichessMoveAnswer& entry : answer->m_Moves) {
        const TMove move = MakeMove(entry.m_nFrom & 63, entry.m_nTo & 63, entry.m_nPromotion & 0x1f);
        const uint8_t piece = shown.m_Squares[move.m_nFrom];
        // A pawn that changes file captures, also onto an empty square (en passant).
        const bool capture = PieceKind(piece) == KIND_PAWN ? SquareFile(move.m_nFrom) != SquareFile(move.m_nTo)
                                                            : shown.m_Squares[move.m_nTo] != 0;
        char text[32];
        WriteMoveNotation(move, text, piece, capture ? 1 : 0);
        groups[LichessMoveValue(entry.m_nDtm, entry.m_nWdl, whiteToMove)].push_back({move, text, entry.m_nDtz});
    }
    return true;
}
