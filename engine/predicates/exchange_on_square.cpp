#include "engine/predicates/exchange_on_square.h"

int EvaluateExchangeOnSquare(const TChessboard&, int, uint8_t*, uint8_t*)
{
    return 0;
}
