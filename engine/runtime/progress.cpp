#include "engine/runtime/progress.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "board/notation.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "platform/sync.h"
#include "platform/system.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

std::atomic<uint64_t> g_nProgressAllocationFailures{0};

namespace {

std::atomic<TProgressCallback> g_pfnProgress{nullptr};

// The window's current line; rebuilt by the thread that reports progress,
// read by the window thread.
std::mutex g_CurrentLineLock;
std::vector<TCurrentLineRecord> g_CurrentLine;  // guarded by g_CurrentLineLock

std::atomic<unsigned> g_nLogicalProcessors{0};
std::atomic<unsigned> g_nPhysicalCores{0};

// One move of the line that leads to a position.
struct TLineEntry {
    const TChessboard* m_pPosition;
    TMove m_Move;
    uint8_t m_nKind;
    bool m_bCapture;
    int m_nNumber;  // plies left + 1
};

// Long lines are cut: a search of many plies shows a longer prefix.
size_t LineLimit(uint16_t rootPlies)
{
    const size_t f = rootPlies <= 40 ? 1 : rootPlies <= 80 ? 2 : rootPlies <= 140 ? 6 : 12;
    return 24 * f;
}

bool IsCaptureInto(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    const TMove& move = position.m_LastMove;
    if (!parent || move.IsPass())
        return false;
    if (parent->m_Squares[move.m_nTo] != 0)
        return true;
    return PieceKind(position.m_Squares[move.m_nTo]) == KIND_PAWN &&
           SquareFile(move.m_nFrom) != SquareFile(move.m_nTo);
}

// The moves from the position stopPlies stands at down to the position,
// oldest first.
size_t CollectLine(const TChessboard* position, uint16_t stopPlies, TLineEntry* out, size_t capacity)
{
    size_t count = 0;
    const size_t most = static_cast<size_t>(position->m_nRootMoves) + 1;
    for (const TChessboard* p = position; p && p->m_pParent && p->m_nMoves != stopPlies; p = p->m_pParent) {
        if (count >= most || count >= capacity)
            break;
        TLineEntry& e = out[count++];
        e.m_pPosition = p;
        e.m_Move = p->m_LastMove;
        e.m_nKind = PieceKind(p->m_Squares[p->m_LastMove.m_nTo]);
        e.m_bCapture = IsCaptureInto(*p);
        e.m_nNumber = p->m_nMoves + 1;
    }
    // Oldest first.
    for (size_t i = 0; i < count / 2; ++i)
        std::swap(out[i], out[count - 1 - i]);
    return count;
}

constexpr size_t MAX_LINE = PLY_STACK_SIZE + 1;

}  // namespace

std::string ThreadModeText(uint8_t solveMode, size_t threads, size_t levels)
{
    char text[64];
    if (levels <= 1)
        std::snprintf(text, sizeof text, "%2zuthrd(s)", threads);
    else
        std::snprintf(text, sizeof text, "%2zu^%zuthrd(s)", threads, levels);
    switch (solveMode) {
    case 1:
    case 5: return std::string("SnglSolution,") + text;
    case 2:
    case 6: return std::string("AllSolutions,") + text;
    default: return text;
    }
}

void FormatProgressLine(const TChessboard* position, char* buffer)
{
    buffer[0] = 0;
    try {
        static thread_local TLineEntry line[MAX_LINE];
        const size_t count = CollectLine(position, position->m_nRootMoves, line, MAX_LINE);
        const size_t limit = LineLimit(position->m_nRootMoves);
        std::string moves;
        size_t printed = 0;
        for (size_t i = 0; i < count && i < limit; ++i) {
            const std::string text = MoveNotationString(line[i].m_Move, line[i].m_nKind, line[i].m_bCapture);
            if (text.empty())
                continue;
            if (printed % 2 == 0)
                moves += std::to_string(line[i].m_nNumber) + ". ";
            moves += text + ", ";
            ++printed;
        }
        char heuristics[96] = "";
        if (position->m_nHeuristics)
            std::snprintf(heuristics, sizeof heuristics, "SH:%xh", position->m_nHeuristics);
        const TChessProblem* problem = position->m_pProblem;
        if (problem && problem->m_TemporaryRegister) {
            auto* reg = problem->m_TemporaryRegister;
            const int32_t items = reg->GetCount();
            if (items > 0) {
                const size_t used = std::strlen(heuristics);
                std::snprintf(heuristics + used, sizeof heuristics - used, ",TR:%d(%d)", items,
                              items - reg->m_nSubRegisterItems.load());
            }
        }
        const double percent = problem ? static_cast<double>(problem->m_fProgressPercent.load()) : 0.0;
        const long long nodes = problem ? static_cast<long long>(problem->m_nNodes.load()) : 0;
        std::snprintf(buffer, PROGRESS_LINE_BUFFER, "Pass %d%s, %s%0.1f%% %lld             \r", position->m_nPass,
                      heuristics, moves.c_str(), percent, nodes);
    } catch (const std::bad_alloc&) {
        ++g_nProgressAllocationFailures;
    } catch (...) {
    }
}

void PrintProgressLine(const TChessboard* position)
{
    char line[PROGRESS_LINE_BUFFER];
    FormatProgressLine(position, line);
    // Written as it is: no format pass can eat a percent sign of the line.
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void PrintProgressLineCallback(const TChessboard* position, const char* /*text*/)
{
    // Like the window's repaint, at most one line every 500 ms: the search
    // reports far more often than a reader can follow.
    static std::atomic<uint64_t> lastPrinted{0};
    if (!position)
        return;
    const uint64_t now = platform::GetTickCount64();
    uint64_t last = lastPrinted.load(std::memory_order_relaxed);
    if (now - last < 500 || !lastPrinted.compare_exchange_strong(last, now))
        return;
    PrintProgressLine(position);
}

TProgressCallback SetProgressCallback(TProgressCallback callback)
{
    return g_pfnProgress.exchange(callback);
}

TProgressCallback GetProgressCallback()
{
    return g_pfnProgress.load();
}

uint32_t GetCurrentLineForGui(const TChessboard* position)
{
    std::lock_guard<std::mutex> lock(g_CurrentLineLock);
    g_CurrentLine.clear();
    if (position->IsRoot() && !position->m_pParent)
        return position->m_nHeuristics;
    try {
        uint16_t base = position->m_nRootMoves;
        const TSearchData* data = SearchDataOf(*position);
        if (data && data->m_pRootBoard) {
            base = data->m_pRootBoard->m_nRootMoves;
            if (base < position->m_nMoves)
                base = position->m_nRootMoves;
        }
        static thread_local TLineEntry line[MAX_LINE];
        const size_t count = CollectLine(position, base, line, MAX_LINE);
        const size_t limit = LineLimit(position->m_nRootMoves);
        for (size_t i = 0; i < count && i < limit; ++i) {
            const TChessboard& p = *line[i].m_pPosition;
            uint8_t kind = line[i].m_nKind;
            if (kind == 0 && (p.m_nHeuristics & SH_ONECOLORPLAYPOSSIBLE) && (p.m_nVetoMode & 3))
                kind = KIND_PAWN;
            TCurrentLineRecord record{};
            record.m_Move = line[i].m_Move;
            record.m_sText = MoveNotationString(line[i].m_Move, kind, line[i].m_bCapture);
            record.m_nPliesLeft = static_cast<uint16_t>(p.m_nMoves + 1);
            record.m_nDepth = static_cast<uint16_t>(base - p.m_nMoves);
            record.m_nWorkerSlot = p.m_pSearchData ? SearchDataOf(p)->m_nWorkerSlot : 0;
            std::memcpy(record.m_Squares, p.m_Squares, 64);
            g_CurrentLine.push_back(std::move(record));
        }
    } catch (const std::bad_alloc&) {
        ++g_nProgressAllocationFailures;
    } catch (...) {
    }
    return 0;
}

std::vector<TCurrentLineRecord> CurrentLineForGui()
{
    std::lock_guard<std::mutex> lock(g_CurrentLineLock);
    return g_CurrentLine;
}

unsigned GetProcessorCount(bool logical, bool useCache)
{
    if (!useCache || g_nPhysicalCores.load() == 0) {
        const platform::TProcessorCounts counts = platform::GetProcessorCounts();
        const unsigned logicalCount = counts.m_nLogical ? counts.m_nLogical : 1;
        // One processor: nothing to fold.
        const unsigned physical = logicalCount > 1 && counts.m_nPhysical ? counts.m_nPhysical : logicalCount;
        g_nLogicalProcessors.exchange(logicalCount);
        g_nPhysicalCores.exchange(physical);
    }
    return logical ? g_nLogicalProcessors.load() : g_nPhysicalCores.load();
}
