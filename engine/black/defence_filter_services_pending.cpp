// Least forms of services the black defence filter calls whose own parts
// are not written yet. Each gives the answer that changes no result: no
// pruning verdict, nothing known, or the answer that keeps a scoring rule
// silent. A service leaves this file when its own part is written.
#include "engine/black/defence_filter_services.h"

int8_t PruneBlackNode(TChessboard&, TMove*) { return 0; }
int8_t PruneBlackNodeLogged(TChessboard&, TMove*) { return 0; }
uint8_t FindWinnableBlackQueenOrRook(TChessboard&) { return NoSquare; }
void ClassifyBlackPawns(TChessboard&, TSmallByteSet& first, uint8_t*, TSmallByteSet& second)
{
    first.Clear();
    second.Clear();
}
void ScanBlackPawnsWithWhiteAnswers(TChessboard&, TSmallByteSet& first, uint8_t*, TSmallByteSet& second)
{
    first.Clear();
    second.Clear();
}
bool TestWhiteMovesKeepingKingLine(TChessboard&, uint8_t, uint8_t) { return true; }
