#include "engine/search/cached_mate_probe.h"

#include <cstring>

#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_data.h"
#include "engine/search/probe_services.h"
#include "engine/search/register_access.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace {

// The register is asked deep enough below a long root, and only for a
// position whose squares tell its whole state.
bool MayAskRegister(const TChessboard& P)
{
    const TSearchData* sd = SearchDataOf(P);
    const bool inProbe = sd && sd->m_Node.m_nProbeNesting != 0 && sd->m_Node.m_nProbeAdditionalMoves != 0;
    return P.m_pProblem && P.m_pProblem->m_TemporaryRegister && P.m_nRootMoves > 9 && (P.m_nMoves > 2 || inProbe) &&
           (!P.m_pParent || RegisterKeyRuleHolds(P));
}

}  // namespace

uint8_t HasWhiteMateInOneCached(TChessboard& P, int depth)
{
    // 1. The register's established facts.
    if (MayAskRegister(P)) {
        TRestrictedRegisterKey key(P);
        const uint8_t known = P.m_pProblem->m_TemporaryRegister->Find(P.m_nMoves, P, P.m_nHeuristics, P.m_nHeurParams);
        if (known == REGISTER_MATE || known == REGISTER_NO_MATE)
            return known;
    }
    // 2. The mate tests, for a deep enough probe.
    if (depth < 6)
        return CACHED_MATE_UNDECIDED;
    if (P.m_nMoves == 1)
        return HasWhiteMateInOne(P) ? 1 : CACHED_MATE_UNDECIDED;
    TChessboard* tested = &P;
    if (P.m_nMoves > 3) {
        // A mate in two is looked for on a copy with three plies left, in
        // the slot of the position's children.
        tested = &SearchDataOf(P)->m_pPlyStack[P.m_nMoves];
        std::memcpy(static_cast<void*>(tested), &P, sizeof P);
        tested->m_nMoves = 3;
    }
    return HasWhiteMateInTwoRegistered(*tested) ? 1 : CACHED_MATE_UNDECIDED;
}
