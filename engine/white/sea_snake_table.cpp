#include "engine/white/sea_snake_table.h"

#include <algorithm>
#include <cstring>

#include "engine/predicates/position_analysis_cache.h"
#include "engine/predicates/sea_snake_walks.h"
#include "engine/runtime/search_data.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"

namespace {

constexpr uint64_t SlowDepthStepMs = 500;
constexpr int SlowDepthFrom = 16;
constexpr int MaxDepthBound = 32;

// The member of the square rating the record's kind chooses (0, 1, 2 and
// above).
TSeaSnakeKind SeaSnakeKindOf(const TSeaSnakeRecord& record)
{
    return record.m_nKind == 0 ? TSeaSnakeKind::Kind0 : record.m_nKind == 1 ? TSeaSnakeKind::Kind1 : TSeaSnakeKind::Kind2;
}

// A king walk from `from` to `target` over squares the table accepts.
bool KingWalkReaches(const int8_t* table, int from, int target)
{
    if (from == target)
        return true;
    bool seen[64] = {};
    uint8_t queue[64];
    int head = 0, tail = 0;
    queue[tail++] = static_cast<uint8_t>(from);
    seen[from] = true;
    while (head < tail) {
        const int s = queue[head++];
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                if ((!df && !dr) || !IsOnBoard(f, r))
                    continue;
                const int n = MakeSquare(f, r);
                if (n == target)
                    return true;
                if (seen[n] || table[n] != 1)
                    continue;
                seen[n] = true;
                queue[tail++] = static_cast<uint8_t>(n);
            }
    }
    return false;
}

}  // namespace

TSeaSnakeRecord* ComputeSeaSnakeTable(TChessboard& p, TSeaSnakeRecord* output, TSeaSnakeRecord& record,
                                      TSeaSnakeRouteMap& routes)
{
    const int a = record.m_Record[SS_PENDULUM_2], b = record.m_Record[SS_PENDULUM_1];
    const int c = record.m_Record[SS_APPROACH];
    const TSeaSnakeKind kind = SeaSnakeKindOf(record);
    // 1. Start: every square excluded, the plan's own squares set.
    int8_t table[64];
    std::memset(table, -1, sizeof table);
    if (c < 64)
        table[c] = 1;
    if (a < 64)
        table[a] = 0;
    if (b < 64)
        table[b] = 0;
    // 2. Rating, file by file.
    TSeaSnakeRouteMap waiting;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int s = MakeSquare(file, rank);
            if (s == a || s == b || s == c)
                continue;
            TSmallByteSet route;
            route.Clear();
            bool exclude = false;
            const uint8_t rating = TraceSeaSnakeRoute(p, file, rank, record, route, &exclude, kind) ? 1 : 0;
            table[s] = static_cast<int8_t>(rating);
            if (rating != 1 && exclude)
                table[s] = -1;
            if (rating == 1 && route.m_nCount > 0) {
                waiting[static_cast<uint8_t>(s)] = route;
                table[s] = 0;
            }
        }
    // 3. Propagation: a waiting square is accepted once some square of its
    // route reaches the target over accepted squares; each acceptance may
    // open walks for the others, so the walk starts again.
    for (bool accepted = true; accepted;) {
        accepted = false;
        for (auto it = waiting.begin(); it != waiting.end() && !accepted; ++it)
            for (int i = 0; i < it->second.m_nCount; ++i)
                if (c >= 64 || KingWalkReaches(table, it->second.m_Members[i], c)) {
                    table[it->first] = 1;
                    routes[it->first] = it->second;
                    waiting.erase(it);
                    accepted = true;
                    break;
                }
    }
    // 4. Store (the cache builds its entry outside its lock), then look up.
    TPositionAnalysisCache* cache = p.m_pProblem ? PositionAnalysisCacheOf(*p.m_pProblem) : nullptr;
    const TPositionAnalysisEntry* entry = nullptr;
    if (cache) {
        cache->Insert(p, table, a, b, c, routes);
        entry = cache->Find(p, a, b);
    }
    // 5. Timed deepening for the result square.
    int result = record.m_Record[SS_TURN_BACK] < 64 ? record.m_Record[SS_TURN_BACK] : -1;
    if (!entry) {
        result = -1;
    } else {
        const int bound = std::min(p.m_nMoves / 2 + 1, MaxDepthBound);
        for (int depth = 1; depth < bound; ++depth) {
            const uint64_t start = platform::GetTickCount64();
            TSquareSet visited;
            visited.m_nCount = 0;
            const uint8_t found = SeaSnakeDepthSearch(p, static_cast<uint16_t>(depth), c, entry, visited, -1, nullptr);
            result = found < 64 ? found : -1;
            if (result != -1 || (depth >= SlowDepthFrom && platform::GetTickCount64() - start >= SlowDepthStepMs))
                break;
        }
    }
    record.m_Record[SS_TURN_BACK] = result < 0 ? NoSquare : static_cast<uint8_t>(result);
    // 6. The table, or the kind's fallback when no result was found and the
    // problem has a route set.
    std::memcpy(output->m_SquareTable, table, sizeof table);
    if (result == -1 && p.m_pProblem && !p.m_pProblem->m_mSeaSnakeRoute.empty()) {
        RunTimedSeaSnakeSearch(p, output->m_SquareTable, record, routes, kind);
        return output;
    }
    return output;
}
