#include "board/move_writer.h"

#include <atomic>

namespace {

// Only ever counted up; its readers compare two readings.
std::atomic<uint64_t> g_nDroppedMoves{0};

}  // namespace

uint64_t DroppedMoveCount()
{
    return g_nDroppedMoves.load(std::memory_order_relaxed);
}

void CountDroppedMove()
{
    g_nDroppedMoves.fetch_add(1, std::memory_order_relaxed);
}
