// draw_tables: builds the king-and-pawn and the bishop-and-rook-pawn tables
// with the program's own move generator and checks that the drawn-ending
// recognisers never call a won position drawn; prints the counts. Exit 1
// on a mismatch. The bishop tables take a minute.
#include <cstdio>
#include <cstdlib>

#include "board/material_predicates.h"
#include "tests/support/pawn_ending_tables.h"

int main()
{
    using namespace pawn_tables;
    TPawnEndingTable pawnOnly(false);
    TPawnEndingTable::m_pPawnOnly = &pawnOnly;
    int failures = 0;
    for (int file : {0, 7}) {
        TPawnEndingTable table(true, file, file);
        TChessboard& p = table.Scratch();
        long wins = 0, draws = 0, positions = 0;
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk)
                for (int rank = 1; rank < 7; ++rank)
                    for (int bishop = 0; bishop < 64; ++bishop) {
                        const TMen men{wk, bk, MakeSquare(file, rank), bishop};
                        if (!table.SetUp(p, men, true))
                            continue;
                        ++positions;
                        const bool win = table.IsWin(men, true);
                        wins += win;
                        if (!IsWrongBishopRookPawnDraw(p))
                            continue;
                        ++draws;
                        if (win && ++failures <= 20)
                            std::printf("said drawn, won: K%d k%d P%d B%d\n", wk, bk, men.m_nPawn, bishop);
                    }
        std::printf("%c-pawn with a bishop, White to move: %ld positions, %ld wins, %ld said drawn\n", 'a' + file,
                    positions, wins, draws);
    }
    std::printf("%d mismatches\n", failures);
    return failures ? 1 : 0;
}
