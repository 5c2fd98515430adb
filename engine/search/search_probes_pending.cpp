// Provisional answers of the search probes: each says "nothing found", which
// never claims a mate, so the search stays exhaustive.
#include "engine/search/mate_search.h"

bool TryQuickerMate(TChessboard&, int) { return false; }
bool LookForQuickerMate(TChessboard&) { return false; }
bool IsMateInPlies(TChessboard&) { return false; }
bool IsMateInPliesDeep(TChessboard&) { return false; }
void FindWhiteMoveToRegisteredMate(TChessboard&, TMove* move, uint16_t)
{
    *move = TMove{0, 0, 0, 0};
}
bool HasWhiteMateInTwoOrSafeThreat(TChessboard&) { return false; }
bool IsLastMovedWhitePieceEnPrise(TChessboard&) { return false; }
bool IsBlackKingCaughtOnEdgeAfterReply(TChessboard&) { return false; }
bool DecideGlobalRegisterFlag(TChessboard& position, TGlobalRegisterVariant)
{
    position.m_wClassFlags &= static_cast<uint16_t>(~CLASS_GLOBAL_REGISTER);
    return false;
}
TMoveTestOutcome TestRootMove(TChessboard&, TChessboard&) { return TMoveTestOutcome::Pass; }
TMoveTestOutcome TestWhiteMoveBeforeMaking(TChessboard&, const TMove&) { return TMoveTestOutcome::Pass; }
TMoveTestOutcome TestWhiteMoveAfterMaking(TChessboard&, TChessboard&) { return TMoveTestOutcome::Pass; }
