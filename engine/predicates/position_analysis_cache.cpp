#include "engine/predicates/position_analysis_cache.h"

#include <cstring>

#include "engine/runtime/search_data.h"
#include "engine/white/sea_snake_table.h"
#include "problem/chess_problem.h"

TPositionAnalysisEntry::TPositionAnalysisEntry()
{
    std::memset(m_Plane1, -1, sizeof m_Plane1);
    std::memset(m_Plane2, -1, sizeof m_Plane2);
    std::memset(m_Plane3, -1, sizeof m_Plane3);
    std::memset(m_Region, 0, sizeof m_Region);
}

bool TPositionAnalysisEntry::RegionContains(int square) const
{
    for (int i = 0; i < m_nRegionCount; ++i)
        if (m_Region[i] == square)
            return true;
    return false;
}

namespace {

bool IsBlackPawn(uint8_t piece) { return IsBlackPiece(piece) && PieceKind(piece) == KIND_PAWN; }

// The black line piece next to `near` that the piece arriving on `other`
// would have come past: a bishop or queen diagonally beside it on other's
// file or rank, a rook or queen orthogonally beside it off other's lines.
int FindMovedLinePieceNear(const TReducedPosition& key, int near, int other)
{
    if (!IsSeaSnakeSquare(near) || !IsSeaSnakeSquare(other))
        return -1;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(near) + df, r = SquareRank(near) + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            const uint8_t piece = key[s];
            if (!IsBlackPiece(piece))
                continue;
            const uint8_t kind = PieceKind(piece);
            const bool onOtherLine = f == SquareFile(other) || r == SquareRank(other);
            if (df && dr && (kind == KIND_BISHOP || kind == KIND_QUEEN) && onOtherLine)
                return s;
            if (!(df && dr) && (kind == KIND_ROOK || kind == KIND_QUEEN) && !onOtherLine)
                return s;
        }
    return -1;
}

bool AreMutuallyAdjacent(int a, int b, int c)
{
    return KingDistance(a, b) == 1 && KingDistance(b, c) == 1 && KingDistance(a, c) == 1;
}

// The king region from `start` over squares coded below 1; a square coded -1
// that a black pawn attacks is entered only when the pawn's own square is
// already in the region.
void CollectRegion(const TChessboard& p, const TPositionAnalysisEntry& e, int start, uint8_t* region, int& count)
{
    bool in[64] = {};
    count = 0;
    region[count++] = static_cast<uint8_t>(start);
    in[start] = true;
    for (int head = 0; head < count; ++head) {
        const int s = region[head];
        uint8_t neighbours[8];
        const int k = ListKingNeighbours(s, neighbours);
        for (int i = 0; i < k; ++i) {
            const int n = neighbours[i];
            const int f = SquareFile(n), r = SquareRank(n);
            if (in[n] || e.m_Plane1[n] >= 1)
                continue;
            if (e.m_Plane1[n] == -1 && r < 7) {
                bool guarded = false;
                for (int side : {-1, 1}) {
                    const int pf = f + side;
                    if (IsOnBoard(pf, r + 1) && IsBlackPawn(p.m_Squares[MakeSquare(pf, r + 1)]) &&
                        !in[MakeSquare(pf, r + 1)])
                        guarded = true;
                }
                if (guarded)
                    continue;
            }
            in[n] = true;
            region[count++] = static_cast<uint8_t>(n);
        }
    }
}

}  // namespace

bool ReducePositionKey(TReducedPosition& key, int a, int b, const TChessboard& p)
{
    for (int s = 0; s < 64; ++s)
        if (key[s] == WK) {
            key[s] = 0;
            break;
        }
    // The set-up's own moving piece, where the sea-snake record put it.
    if (const TSearchData* sd = SearchDataOf(p)) {
        const uint8_t* record = sd->m_SeaSnake.m_Record;
        const int s = record[SS_PENDULUM_2];
        if (IsSeaSnakeSquare(s)) {
            const uint8_t piece = record[SS_PIECE];
            for (int q : {s, static_cast<int>(record[SS_PENDULUM_1])})
                if (IsSeaSnakeSquare(q) && key[q] == piece && IsBlackPiece(key[q])) {
                    key[q] = 0;
                    return true;
                }
            return false;
        }
    }
    for (int q : {a, b})
        if (IsSeaSnakeSquare(q) && IsBlackPiece(key[q]) && !IsBlackPawn(key[q])) {
            key[q] = 0;
            return true;
        }
    for (int s : {FindMovedLinePieceNear(key, a, b), FindMovedLinePieceNear(key, b, a)})
        if (s >= 0) {
            key[s] = 0;
            return true;
        }
    return false;
}

void ComputeAnalysisTable(const TChessboard& p, TPositionAnalysisEntry& e, int target)
{
    const int king = p.WhiteKingSquare();
    if (!IsSeaSnakeSquare(king) || !IsSeaSnakeSquare(target))
        return;
    // 1. / 2. The region, merged into the entry's.
    uint8_t region[64];
    int count = 0;
    CollectRegion(p, e, king, region, count);
    for (int i = 0; i < count; ++i)
        if (!e.RegionContains(region[i]))
            e.m_Region[e.m_nRegionCount++] = region[i];
    // 3. Route values and first steps over the passable squares.
    uint8_t mask[64];
    for (int s = 0; s < 64; ++s)
        mask[s] = (e.m_Plane1[s] < 1 || s == target) ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const int q = region[i];
        uint8_t path[65];
        const int v = FindShortestKingRoute(mask, q, target, path, &e);
        e.m_Plane2[q] = static_cast<int8_t>(v);
        if (v > 0)
            e.m_Plane3[q] = static_cast<int8_t>(v == 1 ? target : path[1]);
    }
    // 4. Triangles: three mutually adjacent squares around a marked square;
    // those farther from the target than the nearest one lose the tempo.
    // The trios are found on the codes as they were, so that the order of
    // the walk does not matter.
    int8_t codes[64];
    std::memcpy(codes, e.m_Plane1, sizeof codes);
    for (int k = 0; k < 64; ++k) {
        if (codes[k] < 1)
            continue;
        for (int n = 0; n < 64; ++n) {
            if (n == k || codes[n] != 1 || KingDistance(k, n) != 1)
                continue;
            for (int h = 0; h < 64; ++h) {
                if (h == k || h == n || !AreMutuallyAdjacent(k, n, h))
                    continue;
                const int trio[3] = {k, n, h};
                int least = e.m_Plane2[k];
                for (int s : trio)
                    least = std::min<int>(least, e.m_Plane2[s]);
                const bool allLeast = e.m_Plane2[k] == least && e.m_Plane2[n] == least && e.m_Plane2[h] == least;
                for (int s : trio)
                    if (allLeast || e.m_Plane2[s] != least)
                        e.m_Plane1[s] = 2;
            }
        }
    }
}

TPositionAnalysisEntry* TPositionAnalysisCache::Find(const TChessboard& p, int a, int b)
{
    TReducedPosition key;
    std::memcpy(key.data(), p.m_Squares, 64);
    ReducePositionKey(key, a, b, p);
    TPositionAnalysisEntry* e = nullptr;
    {
        platform::TCriticalSectionLock hold(m_Section);
        const auto it = m_Entries.find(key);
        if (it == m_Entries.end())
            return nullptr;
        e = it->second.get();
    }
    // Entries are never removed, so the region is extended under the
    // entry's own lock, with the cache's section free for other look-ups.
    const TSearchData* sd = SearchDataOf(p);
    if (sd) {
        TRecursiveRWSpinLock::TExclusiveLockGuard write(&e->m_Lock);
        if (e->m_nRegionCount == 0 || !e->RegionContains(p.WhiteKingSquare()))
            ComputeAnalysisTable(p, *e, sd->m_SeaSnake.m_Record[SS_APPROACH]);
    }
    return e;
}

TPositionAnalysisEntry* TPositionAnalysisCache::FindOrCompute(TChessboard& p, int a, int b)
{
    if (TPositionAnalysisEntry* found = Find(p, a, b))
        return found;
    // A missing table is computed with no lock of the cache held (it takes
    // seconds at worst), then inserted; two threads may compute the same
    // table, and the first insert made with enough plies stays.
    TSearchData* sd = p.m_pSearchData && p.m_pSearchData->m_bSearchData ? SearchDataOf(p) : nullptr;
    if (!sd || !IsSeaSnakeSquare(a) || !IsSeaSnakeSquare(b) || !p.m_pProblem ||
        PositionAnalysisCacheOf(*p.m_pProblem) != this)
        return nullptr;
    TSeaSnakeRecord output = sd->m_SeaSnake;
    TSeaSnakeRouteMap routes;
    ComputeSeaSnakeTable(p, &output, sd->m_SeaSnake, routes);
    return Find(p, a, b);
}

void TPositionAnalysisCache::Store(const TChessboard& p, const int8_t* codes, int a, int b, int target,
                                   const std::map<uint8_t, TSmallByteSet>& routes)
{
    // Built outside the section on a private entry; two threads may build
    // the same one, and the later store wins.
    auto fresh = std::make_unique<TPositionAnalysisEntry>();
    std::memcpy(fresh->m_Plane1, codes, 64);
    fresh->m_Steps = routes;
    ComputeAnalysisTable(p, *fresh, target);
    fresh->m_bFewPlies = p.m_nMoves < 9 ? 1 : 0;
    TReducedPosition key;
    std::memcpy(key.data(), p.m_Squares, 64);
    ReducePositionKey(key, a, b, p);
    platform::TCriticalSectionLock hold(m_Section);
    auto& slot = m_Entries[key];
    if (!slot) {
        slot = std::move(fresh);
        return;
    }
    TRecursiveRWSpinLock::TExclusiveLockGuard write(&slot->m_Lock);
    std::memcpy(slot->m_Plane1, fresh->m_Plane1, 64);
    std::memcpy(slot->m_Plane2, fresh->m_Plane2, 64);
    std::memcpy(slot->m_Plane3, fresh->m_Plane3, 64);
    slot->m_Steps = fresh->m_Steps;
    std::memcpy(slot->m_Region, fresh->m_Region, 64);
    slot->m_nRegionCount = fresh->m_nRegionCount;
    slot->m_bFewPlies = fresh->m_bFewPlies;
}

void TPositionAnalysisCache::Insert(const TChessboard& p, const int8_t* codes, int a, int b, int target,
                                    const std::map<uint8_t, TSmallByteSet>& routes)
{
    {
        TReducedPosition key;
        std::memcpy(key.data(), p.m_Squares, 64);
        ReducePositionKey(key, a, b, p);
        platform::TCriticalSectionLock hold(m_Section);
        const auto it = m_Entries.find(key);
        if (it != m_Entries.end() && !it->second->m_bFewPlies)
            return;
    }
    Store(p, codes, a, b, target, routes);
}

void TPositionAnalysisCache::Replace(const TChessboard& p, const int8_t* codes, int a, int b, int target,
                                     const std::map<uint8_t, TSmallByteSet>& routes)
{
    Store(p, codes, a, b, target, routes);
}

size_t TPositionAnalysisCache::Size()
{
    platform::TCriticalSectionLock hold(m_Section);
    return m_Entries.size();
}

void StartPositionAnalysisCache(TChessProblem& problem)
{
    problem.m_pPositionAnalysis = std::make_shared<TPositionAnalysisCache>();
}

TPositionAnalysisCache* PositionAnalysisCacheOf(const TChessProblem& problem)
{
    return problem.m_pPositionAnalysis.get();
}
