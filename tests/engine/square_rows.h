// Tables of yes/no answers about one square of a position: each row a FEN,
// a square, the answer and a note; the test runs guarded.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "board/perft.h"
#include "predicate_guard.h"
#include "tests/support/test_position.h"

namespace square_rows {

struct TSquareRow {
    const char* m_Fen;
    const char* m_Square;
    bool m_bAnswer;
    const char* m_Note;
};

template <size_t N, class TTest>
void ExpectSquareRows(const TSquareRow (&rows)[N], TTest test)
{
    for (const TSquareRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        const int square = test_position::Sq(row.m_Square);
        EXPECT_EQ(predicate_guard::Guarded(p, row.m_Fen, [&] { return static_cast<bool>(test(p, square)); }),
                  row.m_bAnswer)
            << row.m_Fen << ": " << row.m_Note;
    }
}

}  // namespace square_rows
