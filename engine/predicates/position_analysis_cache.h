// The problem's cache of white-king analyses: where the white king can walk,
// how far each square of its region is from the target, and which squares
// form triangles on which a tempo can be lost. The analysis depends only on
// the position without the white king and without one moving black piece,
// so positions that differ only there share one entry.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "engine/predicates/sea_snake_walks.h"
#include "platform/sync.h"

struct TChessProblem;

using TReducedPosition = std::array<uint8_t, 64>;

// One cached analysis. The planes of the sea-snake table: square codes
// (below 1 the king may pass; -1 with the black-pawn rule; 1 marked; 2 a
// triangle square), route values toward the target, first steps; beside
// them the king region gathered so far.
struct TPositionAnalysisEntry : TSeaSnakeTableEntry {
    uint8_t m_Region[64];
    uint8_t m_nRegionCount = 0;
    uint8_t m_bFewPlies = 0;  // made with fewer than 9 plies left: the next Insert rebuilds it

    TPositionAnalysisEntry();
    bool RegionContains(int square) const;
};

// Takes the white king (first from a1) out of key and, when one is found,
// the moving black piece; answers whether a black piece was taken out.
bool ReducePositionKey(TReducedPosition& key, int a, int b, const TChessboard& position);

// Fills the entry for the position's white king square and the target: the
// region (merged into the entry's), the route values and first steps, the
// triangle codes.
void ComputeAnalysisTable(const TChessboard& position, TPositionAnalysisEntry& entry, int target);

class TPositionAnalysisCache {
public:
    TPositionAnalysisCache() : m_Section(4000) {}

    // The entry for the position's reduced key, its region extended to the
    // white king's square when needed; null when there is none.
    TPositionAnalysisEntry* Find(const TChessboard& position, int a, int b);
    // The same, computing the sea-snake table when missing (outside the
    // cache's lock) and inserting it; null when the position has no
    // complete sea-snake set-up to analyse.
    TPositionAnalysisEntry* FindOrCompute(TChessboard& position, int a, int b);
    // Stores an analysis unless one made with 9 plies or more left exists.
    void Insert(const TChessboard& position, const int8_t* codes, int a, int b, int target,
                const std::map<uint8_t, TSmallByteSet>& routes);
    // Stores it whatever exists.
    void Replace(const TChessboard& position, const int8_t* codes, int a, int b, int target,
                 const std::map<uint8_t, TSmallByteSet>& routes);
    size_t Size();

private:
    void Store(const TChessboard& position, const int8_t* codes, int a, int b, int target,
               const std::map<uint8_t, TSmallByteSet>& routes);

    platform::TCriticalSection m_Section;
    // Entries are never removed while the cache lives: the pointers handed
    // out stay valid; a store over an existing key overwrites in place.
    std::map<TReducedPosition, std::unique_ptr<TPositionAnalysisEntry>> m_Entries;
};

// A fresh cache for the problem's next solve.
void StartPositionAnalysisCache(TChessProblem& problem);
// The problem's cache; null before a solve started one.
TPositionAnalysisCache* PositionAnalysisCacheOf(const TChessProblem& problem);
