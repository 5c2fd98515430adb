#include "engine/predicates/square_pair_moves.h"

int CollectWhiteMovesForSquarePair(TChessboard&, int, int, int, int, TMove*)
{
    return 0;
}
