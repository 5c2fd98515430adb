// A test hook around a predicate call: the position record must come back
// byte for byte, and the ply slots above the position's own (where its line
// of ancestors lives) must not be written.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chessboard.h"

namespace predicate_guard {

constexpr int GuardedSlots = 8;

template <class F>
auto Guarded(TChessboard& p, const std::string& what, F&& call)
{
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), &p, sizeof before);
    TChessboard* stack = p.m_pSearchData ? p.m_pSearchData->m_pPlyStack : nullptr;
    const int first = p.m_nMoves + 1;
    int last = first + GuardedSlots;
    if (last > PLY_STACK_SIZE)
        last = PLY_STACK_SIZE;
    static TChessboard slots[GuardedSlots];
    if (stack) {
        for (int i = first; i < last; ++i)
            std::memcpy(static_cast<void*>(&slots[i - first]), &stack[i], sizeof(TChessboard));
    }
    auto result = call();
    EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0) << what << ": the position record changed";
    if (stack) {
        for (int i = first; i < last; ++i)
            EXPECT_EQ(std::memcmp(&slots[i - first], &stack[i], sizeof(TChessboard)), 0)
                << what << ": ply slot " << i << " above the position was written";
    }
    return result;
}

}  // namespace predicate_guard
