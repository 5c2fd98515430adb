#include "board/chessboard.h"

#include <cstdlib>
#include <cstring>

#include "engine/runtime/search_data.h"

int KingDistance(int a, int b)
{
    int df = std::abs(SquareFile(a) - SquareFile(b));
    int dr = std::abs(SquareRank(a) - SquareRank(b));
    return df > dr ? df : dr;
}

uint8_t* PieceCountOf(TChessboard& p, uint8_t code)
{
    const bool white = IsWhitePiece(code);
    if (!white && !IsBlackPiece(code))
        return nullptr;
    switch (PieceKind(code)) {
    case KIND_PAWN: return white ? &p.m_nWhitePawns : &p.m_nBlackPawns;
    case KIND_BISHOP: return white ? &p.m_nWhiteBishops : &p.m_nBlackBishops;
    case KIND_ROOK: return white ? &p.m_nWhiteRooks : &p.m_nBlackRooks;
    case KIND_QUEEN: return white ? &p.m_nWhiteQueens : &p.m_nBlackQueens;
    case KIND_KNIGHT: return white ? &p.m_nWhiteKnights : &p.m_nBlackKnights;
    default: return nullptr;
    }
}

TChessboard* ChessboardConstruct(TChessboard* position, bool ownSearchData)
{
    // Fields the set-up and validation always write are cleared too, so that
    // a fresh record never holds stray bytes.
    std::memset(static_cast<void*>(position), 0, sizeof(TChessboard));
    position->m_nWhiteKingFile = position->m_nWhiteKingRank = -1;
    position->m_nBlackKingFile = position->m_nBlackKingRank = -1;
    position->m_nWhiteKingChecker = position->m_nBlackKingChecker = -1;
    position->m_wStateFlags = STATE_FRESH;
    position->m_nPass = 1;
    std::memset(position->m_BlockedSquares, NoSquare, sizeof position->m_BlockedSquares);
    for (auto* slots : {position->m_WhiteRookSquares, position->m_WhiteBishopSquares, position->m_WhiteKnightSquares})
        slots[0] = slots[1] = NoSquare;
    position->m_nWhiteQueenSquare = NoSquare;
    position->m_LastMove = TMove{0, 0, 0, 0};
    if (ownSearchData) {
        auto* data = new TSearchData(position);
        data->m_pStartBoard = position;
        position->m_pSearchData = data;
    }
    return position;
}

void ChessboardRelease(TChessboard* position)
{
    if (!position->m_pSearchData)
        return;
    DeleteSearchData(position->m_pSearchData);
    position->m_pSearchData = nullptr;
}

TChessboard* CopyChessboardForWorker(TChessboard* destination, const TChessboard* source)
{
    std::memcpy(static_cast<void*>(destination), source, sizeof(TChessboard));
    destination->m_pSearchData = source->m_pSearchData ? CloneSearchData(source->m_pSearchData, destination) : nullptr;
    return destination;
}
