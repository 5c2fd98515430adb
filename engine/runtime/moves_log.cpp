#include "engine/runtime/moves_log.h"

#include <cstdio>
#include <string>

#include "board/chessboard_id.h"
#include "board/notation.h"
#include "engine/heuristics/heuristics_word.h"
#include "engine/runtime/search_data.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "problem/heuristic_names.h"
#include "problem/options.h"

namespace {

platform::TCriticalSection g_csMovesLog{1000};  // every write of every thread
constexpr int MAX_LOGGED_DEPTH = 600;

std::FILE* FileOf(const TSearchData& data)
{
    return static_cast<std::FILE*>(data.m_pMovesLog);
}

int DepthOf(const TChessboard& position)
{
    return static_cast<int>(position.m_nRootMoves) - static_cast<int>(position.m_nMoves);
}

void WriteTabs(std::FILE* file, int count)
{
    for (int i = 0; i < count; ++i)
        std::fputc('\t', file);
}

}  // namespace

bool IsMovesLogOn(const TChessboard& position)
{
    if (g_nLogMoves == 0 || !position.m_pSearchData || !position.m_pSearchData->m_bSearchData)
        return false;
    const TSearchData& data = *SearchDataOf(position);
    return data.m_bLogMoves && data.m_nAuxSearchDepth == 0 && data.m_bAuxiliaryRun == 0;
}

void OpenMovesLogger(TSearchData& data)
{
    if (data.m_pMovesLog && data.m_nMovesLogSlot == data.m_nWorkerSlot)
        return;
    const TChessboard* start = data.m_pStartBoard;
    const unsigned number = start && start->m_pProblem ? start->m_pProblem->m_nNumber : 0;
    const std::string name =
        "MovesLogger_problem" + std::to_string(number) + "_thread" + std::to_string(data.m_nWorkerSlot) + ".log";
    const bool inherited = data.m_pMovesLog != nullptr;
    data.m_nMovesLogSlot = data.m_nWorkerSlot;
    data.m_pMovesLog = std::fopen(name.c_str(), "a");
    if (std::FILE* file = FileOf(data)) {
        std::fputs("----------------------------------------------------\n", file);
        if (inherited)
            std::fputs("NextMultithreadingLevel analysis...\n", file);
    }
}

void LogAnalysisMove(const TChessboard& P, const TMove& move, bool made)
{
    if (!IsMovesLogOn(P))
        return;
    TSearchData& data = *SearchDataOf(P);
    platform::TCriticalSectionLock lock(g_csMovesLog);
    const int r = DepthOf(P);
    const int b = made ? r - 1 : r;
    if (b > MAX_LOGGED_DEPTH || b < 0)
        return;
    OpenMovesLogger(data);
    std::FILE* file = FileOf(data);
    if (!file)
        return;
    WriteTabs(file, r + (made ? 0 : 1));
    char prefix[32];
    if (b % 2 == 0)
        std::snprintf(prefix, sizeof prefix, "%d.", b / 2 + 1);
    else
        std::snprintf(prefix, sizeof prefix, "%d ... ", b / 2 + 1);
    if (!made) {
        std::fprintf(file, "%s%c%d-%c%d\n", prefix, 'a' + move.m_nFrom % 8, move.m_nFrom / 8 + 1, 'a' + move.m_nTo % 8,
                     move.m_nTo / 8 + 1);
        return;
    }
    const TMove& last = P.m_LastMove;
    const TChessboard* parent = P.m_pParent;
    bool capture = false;
    if (parent) {
        const uint8_t moved = parent->m_Squares[last.m_nFrom];
        capture = parent->m_Squares[last.m_nTo] != 0 ||
                  (PieceKind(moved) == KIND_PAWN && last.m_nFrom % 8 != last.m_nTo % 8);
    }
    char text[16];
    WriteMoveNotation(last, text, P.m_Squares[last.m_nTo], capture ? 1 : 0);
    TChessboardId id{};
    std::string idText;
    try {
        ChessboardIdFromBoard(id, P.m_Squares);
        idText = ToAlphanum6(id);
    } catch (...) {
        idText = "?";  // a board the identifier cannot hold is still logged
    }
    if (b == 0) {
        std::string pass;
        if (P.m_nPass == 1) {
            char head[64];
            std::snprintf(head, sizeof head, "1%c Heur=%d HeurParams=%d ", 'a' + data.m_nPassLetter,
                          static_cast<int>(P.m_nHeuristics), static_cast<int>(P.m_nHeurParams));
            pass = head + GetSpecialHeuristicsText(&P, false);
        } else {
            pass = std::to_string(P.m_nPass);
        }
        std::fprintf(file, "%s%s %s Pass %s\n", prefix, text, idText.c_str(), pass.c_str());
    } else {
        std::fprintf(file, "%s%s %s\n", prefix, text, idText.c_str());
    }
}

void LogAnalysisText(const TChessboard& P, const char* text)
{
    if (!IsMovesLogOn(P))
        return;
    TSearchData& data = *SearchDataOf(P);
    platform::TCriticalSectionLock lock(g_csMovesLog);
    const int r = DepthOf(P);
    std::FILE* file = FileOf(data);
    if (r - 1 > MAX_LOGGED_DEPTH || !file)
        return;
    WriteTabs(file, r);
    std::fprintf(file, "%s\n", text);
}

void LogAnalysisResult(const TChessboard& P, uint8_t code)
{
    if (!IsMovesLogOn(P))
        return;
    TSearchData& data = *SearchDataOf(P);
    platform::TCriticalSectionLock lock(g_csMovesLog);
    const int r = DepthOf(P);
    const int d = r - 1;
    std::FILE* file = FileOf(data);
    if (d > MAX_LOGGED_DEPTH || d < 0 || !file)
        return;
    WriteTabs(file, r);
    char head[48];
    const char* separator = d % 2 == 0 ? "." : " ...";
    const int n = d / 2 + 1;
    switch (code) {
    case 0: std::snprintf(head, sizeof head, "%d%sno mate", n, separator); break;
    case 1: std::snprintf(head, sizeof head, "%d%smate", n, separator); break;
    case 252: std::snprintf(head, sizeof head, "%d%send of FindForcedMate depth", n, separator); break;
    case 253: std::snprintf(head, sizeof head, "%d%sposition repetition", n, separator); break;
    case 255: std::snprintf(head, sizeof head, "%d%sdoubtful", n, separator); break;
    default: std::snprintf(head, sizeof head, "%d%sresult error", n, separator); break;
    }
    if (code != 255) {
        std::fprintf(file, "%s\n", head);
        return;
    }
    const int32_t c = data.m_nDoubtfulCode;
    if (c == 0 || c == -1)
        std::fprintf(file, "%s (%d (temp.reg.))\n", head, c);
    else if (c >= -32 && c <= -2)
        std::fprintf(file, "%s/impossible (%d)\n", head, c);
    else
        std::fprintf(file, "%s (%s)\n", head, GetSpecialHeuristicName(static_cast<uint32_t>(c)));
}

void CloseMovesLogger(TSearchData& data)
{
    platform::TCriticalSectionLock lock(g_csMovesLog);
    std::FILE* file = FileOf(data);
    if (!file)
        return;
    const TSearchData* parent = data.m_pParentSearchData;
    if (!(parent && parent->m_pMovesLog == file))
        std::fclose(file);
    data.m_pMovesLog = nullptr;
}
