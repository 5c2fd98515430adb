#include "board/chessboard.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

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
        TSearchLine* line = MakeSearchLine(position);
        line->m_pStartBoard = position;
        position->m_pSearchData = line;
    }
    return position;
}

void EnsureSearchLine(TChessboard& position)
{
    if (position.m_pSearchData)
        return;
    TSearchLine* line = MakeSearchLine(&position);
    line->m_pStartBoard = &position;
    position.m_pSearchData = line;
}

void ChessboardRelease(TChessboard* position)
{
    if (!position->m_pSearchData)
        return;
    delete position->m_pSearchData;
    position->m_pSearchData = nullptr;
}

TChessboard* CopyChessboardForWorker(TChessboard* destination, const TChessboard* source)
{
    std::memcpy(static_cast<void*>(destination), source, sizeof(TChessboard));
    destination->m_pSearchData = source->m_pSearchData ? source->m_pSearchData->CloneFor(destination) : nullptr;
    return destination;
}

TSearchLine::TSearchLine()
{
    void* stack = std::calloc(PLY_STACK_SIZE, sizeof(TChessboard));
    if (!stack)
        throw std::bad_alloc();
    m_pPlyStack = static_cast<TChessboard*>(stack);
}

TSearchLine::~TSearchLine()
{
    std::free(m_pPlyStack);
}

void TSearchLine::CopyPlyStackFrom(const TSearchLine& source)
{
    std::memcpy(static_cast<void*>(m_pPlyStack), source.m_pPlyStack, PLY_STACK_SIZE * sizeof(TChessboard));
    for (int i = 0; i < PLY_STACK_SIZE; ++i)
        m_pPlyStack[i].m_pSearchData = this;
}

TSearchLine* TSearchLine::CloneFor(TChessboard* board) const
{
    auto* clone = new TSearchLine;
    clone->CopyPlyStackFrom(*this);
    clone->m_pStartBoard = board;
    clone->m_pRootBoard = board;
    return clone;
}

namespace {

TSearchLine* MakePlainLine(TChessboard* position)
{
    auto* line = new TSearchLine;
    line->m_pRootBoard = position;
    return line;
}

TSearchLineMaker g_pfnSearchLineMaker = MakePlainLine;

}  // namespace

void SetSearchLineMaker(TSearchLineMaker maker)
{
    g_pfnSearchLineMaker = maker ? maker : MakePlainLine;
}

TSearchLine* MakeSearchLine(TChessboard* position)
{
    return g_pfnSearchLineMaker(position);
}
