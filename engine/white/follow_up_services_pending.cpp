// Least forms of the follow-up services the candidate probes ask, until
// their owners land: each answers the cautious way (no safe capture
// beyond the plain ones, a quick mate only when there is a mate in one).
#include "engine/white/pending_services.h"

#include "engine/predicates/mate_tests.h"

bool IsWhiteCaptureSafe(TChessboard& /*position*/, int /*square*/, const TMove& /*capture*/)
{
    return false;
}

bool SearchQuickMateAfterBlackMove(TChessboard& position, int /*depth*/)
{
    return HasWhiteMateInOne(position);
}
