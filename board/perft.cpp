#include "board/perft.h"

#include "board/escapes.h"
#include "board/fen_placement.h"
#include "board/move_makers.h"
#include "board/move_writer.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "board/validation.h"

TRootPosition::TRootPosition(const std::string& fen, int depth)
{
    ChessboardConstruct(&m_Board, true);
    const bool whiteToMove = ReadFenPlacement(fen, m_Board);
    try {
        ValidatePosition(m_Board, true);
    } catch (...) {
        ChessboardRelease(&m_Board);
        throw;
    }
    // Enough plies that no leaf reaches zero; the parity gives the side.
    m_Board.m_nMoves = static_cast<uint16_t>(2 * depth + (whiteToMove ? 3 : 2));
    m_Board.m_nRootMoves = m_Board.m_nMoves;
    m_Board.m_nPass = 2;
}

TRootPosition::~TRootPosition()
{
    ChessboardRelease(&m_Board);
}

namespace {

inline uint8_t MakeForAnalysis(TChessboard& next, TMove* move)
{
    return next.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(next, move) : MakeBlackMoveForAnalysis(next, move, 0);
}

// The pseudo-legal moves of the side to move.
int GenerateMoves(TChessboard& position, TMove* out, int capacity)
{
    return position.IsWhiteToMove() ? GenerateWhiteMoves(position, out, capacity)
                                    : GenerateBlackMoves(position, out, capacity);
}

}  // namespace

int GenerateLegalMoves(TChessboard& position, TMove* out, int capacity)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateMoves(position, moves, MAX_MOVES);
    TMoveWriter legal(out, capacity);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(position);
        if (MakeForAnalysis(*next, &moves[i]))
            PutMove(legal, moves[i]);
    }
    return legal.Count();
}

bool FindLegalMove(TChessboard& position, const TMove& move, TMove* legal)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (SameMove(moves[i], move)) {
            if (legal)
                *legal = moves[i];
            return true;
        }
    }
    return false;
}

std::string MoveToCoordinateText(const TMove& move)
{
    std::string text;
    text += static_cast<char>('a' + SquareFile(move.m_nFrom));
    text += static_cast<char>('1' + SquareRank(move.m_nFrom));
    text += static_cast<char>('a' + SquareFile(move.m_nTo));
    text += static_cast<char>('1' + SquareRank(move.m_nTo));
    switch (move.PromotionKind()) {
    case KIND_QUEEN: text += 'q'; break;
    case KIND_ROOK: text += 'r'; break;
    case KIND_BISHOP: text += 'b'; break;
    case KIND_KNIGHT: text += 'n'; break;
    default: break;
    }
    return text;
}

uint64_t Perft(TChessboard& position, int depth)
{
    if (depth == 0)
        return 1;
    TMove moves[MAX_MOVES];
    const int n = GenerateMoves(position, moves, MAX_MOVES);
    uint64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(position);
        if (MakeForAnalysis(*next, &moves[i]))
            nodes += depth == 1 ? 1 : Perft(*next, depth - 1);
    }
    return nodes;
}

std::vector<std::pair<std::string, uint64_t>> PerftDivide(TChessboard& position, int depth)
{
    std::vector<std::pair<std::string, uint64_t>> result;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(position);
        MakeForAnalysis(*next, &moves[i]);
        const uint64_t count = depth <= 1 ? 1 : Perft(*next, depth - 1);
        const std::string text = MoveToCoordinateText(moves[i]);
        result.emplace_back(text, count);
    }
    return result;
}
