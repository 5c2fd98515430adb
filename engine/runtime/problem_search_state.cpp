// The problem's services that read and write the search's per-thread state:
// its heuristic options applied to a search position, and the snapshot of
// the heuristics a pass ended with.
#include "engine/runtime/problem_search_state.h"

#include <cctype>
#include <cstring>

#include "board/square_moves.h"
#include "engine/predicates/blocked_figure_setup.h"
#include "engine/runtime/search_data.h"
#include "engine/threads/heuristics_code.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "problem/start_position.h"

namespace {

// Guards every problem's snapshot.
platform::TCriticalSection g_csSnapshots(4000);

}  // namespace

void EnableDontLetFigureUnblock(TChessboard& position)
{
    // 1. The rule on, the position's list a copy of the search's.
    position.m_nHeuristics |= 0x80;
    TSearchData* data = SearchDataOf(position);
    if (!data)
        return;
    if (data->m_nBlockedFigures > 8)
        data->m_nBlockedFigures = 8;
    for (int i = 0; i < 8; ++i)
        position.m_BlockedSquares[i] = i < data->m_nBlockedFigures ? data->m_BlockedFigureSquares[i] : NoSquare;
    // 2. What the listed squares hold.
    int pawns = 0;
    data->m_BlockedState.m_nBishopsAndKnights = 0;
    auto countFigure = [&](uint8_t square) {
        const uint8_t kind = square < 64 && IsBlackPiece(position.m_Squares[square]) ? PieceKind(position.m_Squares[square]) : 0;
        pawns += kind == KIND_PAWN;
        data->m_BlockedState.m_nBishopsAndKnights += kind == KIND_BISHOP || kind == KIND_KNIGHT;
    };
    for (int i = 0; i < data->m_nBlockedFigures; ++i)
        countFigure(data->m_BlockedFigureSquares[i]);
    // 3. The candidates, while there is room.
    const bool atRoot = position.m_nMoves == position.m_nRootMoves;
    const TSmallByteSet& candidates = data->m_BlockedState.m_Candidates;
    for (int c = 0; c < candidates.m_nCount && data->m_nBlockedFigures < 8; ++c) {
        const uint8_t square = candidates.m_Members[c];
        if (FindBlockedSquareIndex(position, square) != NoSquare)
            continue;
        const int i = data->m_nBlockedFigures++;
        data->m_BlockedFigureSquares[i] = position.m_BlockedSquares[i] = square;
        data->m_BlockedFigureSquares2[i] = atRoot || square >= 64 ? square : TraceSquareToRoot(position, square);
        countFigure(square);
    }
    // 4. Where the list was set; below the root its root squares followed back.
    data->m_HeuristicParams.m_bBlockedListedAtRoot = atRoot;
    data->m_BlockedState.m_nSetAtPlies = position.m_nMoves;
    for (int i = 0; i < data->m_nBlockedFigures; ++i) {
        const uint8_t square = data->m_BlockedFigureSquares[i];
        if (square < 64)
            data->m_BlockedFigureSquares2[i] = atRoot ? square : TraceSquareToRoot(position, square);
    }
    if (atRoot && pawns > 0)
        data->m_HeuristicParams.m_bBlockedPawnFigures = 1;
    // 5. The parameters word follows.
    position.m_nHeurParams = ComputeHeuristicsCode(position);
}

void TChessProblem::ApplyHeuristicOptions(TChessboard& position)
{
    for (const auto& [bit, text] : m_mHeuristicOptions) {
        std::string upper = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "OFF") {
            position.m_nHeuristics &= ~bit;
        } else {
            position.m_nHeuristics |= bit;
            if (bit == 0x4)
                position.m_nHeuristics &= ~0x80040u;
            else if (bit == 0x40)
                position.m_nHeuristics &= ~0x80004u;
            else if (bit == 0x80000)
                position.m_nHeuristics &= ~0x44u;
            if (bit == 0x80) {
                TSmallByteSet squares;
                ParseSetOfSquares(squares, text);
                if (m_bMirrored || m_bMirrorIteration)
                    for (int i = 0; i < squares.m_nCount; ++i)
                        squares.m_Members[i] = static_cast<uint8_t>(MakeSquare(7 - SquareFile(squares.m_Members[i]),
                                                                               SquareRank(squares.m_Members[i])));
                SetBlockedBlackFigures(position, squares.m_nCount, squares.m_Members);
            }
        }
        position.m_nHeurParams = ComputeHeuristicsCode(position);
    }
    position.m_nHeurParams = ComputeHeuristicsCode(position);
}



void TChessProblem::StoreSnapshot(const TChessboard& position)
{
    platform::TCriticalSectionLock lock(g_csSnapshots);
    const int8_t kind = m_bSolvingFromCurrent ? -1 : 1;
    if (m_Snapshot.m_nKind == 0 || kind > m_Snapshot.m_nKind ||
        (kind == m_Snapshot.m_nKind && std::memcmp(m_Snapshot.m_Squares, position.m_Squares, 64) != 0))
        SaveBoardSnapshot(m_Snapshot, position, m_bSolvingFromCurrent != 0);
}

bool TChessProblem::RestoreSnapshot(TChessboard& position)
{
    if (m_Snapshot.m_nKind == 0)
        return false;
    RestoreBoardSnapshot(m_Snapshot, position);
    return true;
}

void SaveBoardSnapshot(TBoardSnapshot& snapshot, const TChessboard& position, bool solvingFromCurrent)
{
    std::memcpy(snapshot.m_Squares, position.m_Squares, 64);
    snapshot.m_nKind = solvingFromCurrent ? -1 : 1;
    snapshot.m_nHeuristics = position.m_nHeuristics;
    snapshot.m_nHeurParams = position.m_nHeurParams;
    if (const TChessProblem* problem = position.m_pProblem) {
        snapshot.m_bSafeMode = problem->m_bSafeMode;
        snapshot.m_nQuickerMateDepthLimit = problem->m_nQuickerMateDepthLimit;
        snapshot.m_nKeySquare = problem->m_nKeySquare;
        snapshot.m_nKeyDiagonal = problem->m_nKeyDiagonal;
    }
    if (const TSearchData* data = SearchDataOf(position)) {
        snapshot.m_nBlockedFigures = data->m_nBlockedFigures;
        for (int i = 0; i < 8; ++i) {
            const bool used = i < data->m_nBlockedFigures;
            snapshot.m_BlockedSquares[i] = used ? data->m_BlockedFigureSquares[i] : 255;
            snapshot.m_BlockedSquares2[i] = used ? data->m_BlockedFigureSquares2[i] : 255;
        }
        snapshot.FindForcedMateLevel = data->FindForcedMateLevel;
        snapshot.VerifyHeuristics = data->VerifyHeuristics;
        snapshot.m_bCustomHeuristics = data->m_bCustomHeuristics;
        snapshot.m_bPreliminaryPass = data->m_bPreliminaryPass;
        snapshot.m_nSavedHeuristics = data->m_nSavedHeuristics;
        snapshot.m_nKeyWhiteFigureSquare = data->m_HeuristicBytesA.m_nKeyWhiteFigureSquare;
        snapshot.m_bKeyFigureOnLine = data->m_HeuristicBytesA.m_bKeyFigureOnLine;
        snapshot.m_nKeySquareOfData = data->m_HeuristicBytesA.m_nKeySquare;
    }
}

bool RestoreBoardSnapshot(const TBoardSnapshot& snapshot, TChessboard& position)
{
    if (snapshot.m_nKind == 0)
        return false;
    TChessProblem* problem = position.m_pProblem;
    if (problem) {
        problem->m_bSafeMode = snapshot.m_bSafeMode;
        problem->m_nQuickerMateDepthLimit = snapshot.m_nQuickerMateDepthLimit;
    }
    if (!problem || std::memcmp(problem->m_pStartBoard->m_Squares, snapshot.m_Squares, 64) != 0)
        return false;
    position.m_nHeuristics = snapshot.m_nHeuristics;
    position.m_nHeurParams = snapshot.m_nHeurParams;
    problem->m_nKeySquare = snapshot.m_nKeySquare;
    problem->m_nKeyDiagonal = snapshot.m_nKeyDiagonal;
    if (TSearchData* data = SearchDataOf(position)) {
        data->m_nBlockedFigures = snapshot.m_nBlockedFigures;
        for (int i = 0; i < 8; ++i) {
            // The blocked figures are followed to where they stand now.
            const uint8_t a = snapshot.m_BlockedSquares[i] == 255 ? 255
                                                                  : TraceSquareFromRoot(position, snapshot.m_BlockedSquares[i]);
            const uint8_t b = snapshot.m_BlockedSquares2[i] == 255
                                  ? 255
                                  : TraceSquareFromRoot(position, snapshot.m_BlockedSquares2[i]);
            if (a != 255)
                position.m_BlockedSquares[i] = a;
            data->m_BlockedFigureSquares[i] = a;
            data->m_BlockedFigureSquares2[i] = b;
        }
        data->FindForcedMateLevel = snapshot.FindForcedMateLevel;
        data->VerifyHeuristics = snapshot.VerifyHeuristics;
        data->m_bCustomHeuristics = snapshot.m_bCustomHeuristics;
        data->m_bPreliminaryPass = snapshot.m_bPreliminaryPass;
        data->m_nSavedHeuristics = snapshot.m_nSavedHeuristics;
        data->m_HeuristicBytesA.m_nKeyWhiteFigureSquare = snapshot.m_nKeyWhiteFigureSquare;
        data->m_HeuristicBytesA.m_bKeyFigureOnLine = snapshot.m_bKeyFigureOnLine;
        data->m_HeuristicBytesA.m_nKeySquare = snapshot.m_nKeySquareOfData;
        if (position.m_nHeuristics & 0x400000) {
            const uint8_t sq = data->m_HeuristicBytesA.m_nKeyWhiteFigureSquare;
            data->m_HeuristicBytesA.m_bKeyFigureOnLine = sq < 64 && position.m_Squares[sq] == WR;
        }
    }
    return true;
}
