#include "engine/forced_mate/mate_in_two.h"

#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_data.h"
#include "engine/search/probe_services.h"
#include "problem/chess_problem.h"
#include "registers/temporary/register_item.h"
#include "registers/temporary/temporary_register.h"

namespace {

// The register remembers mates in two only of deep searches, where the same
// positions come back many times.
constexpr uint16_t MIN_ROOT_PLIES_FOR_REGISTER = 10;
constexpr uint16_t MATE_IN_TWO_PLIES = 3;
constexpr uint16_t MATE_IN_THREE_PLIES = 5;

// White mates within three plies, searched: a White
// move after which every reply the makers accept allows a mate in one, or
// that mates at once. A reply the black maker answers with "no mate left"
// defeats the move.
bool SearchWhiteMateInTwo(TChessboard& p)
{
    return HasWhiteMoveAnsweringEveryReply(p, false, nullptr, [](TChessboard& after) {
        return after.m_nMoves >= 1 && HasWhiteMateInOne(after);
    });
}

}  // namespace

bool IsHistoryDependentPosition(const TChessboard& p)
{
    return p.m_pParent != nullptr && !PassesCompleteBoardRule(p);
}

// The register's answer for the position within `plies` plies, or the
// search's, stored when the register serves the position: deep roots only,
// and positions whose squares tell their whole state.
template <class Search>
bool AskRegisterOrSearch(TChessboard& p, uint16_t plies, Search search)
{
    TAggregatedTemporaryChessboardRegister* reg = p.m_pProblem ? p.m_pProblem->m_TemporaryRegister : nullptr;
    const bool registered =
        reg && p.m_nRootMoves >= MIN_ROOT_PLIES_FOR_REGISTER && !IsHistoryDependentPosition(p);
    uint8_t key[64];
    if (registered) {
        // 1. Lookup under the key that carries the state of the rules.
        RegisterKeySquares(p, key);
        const uint8_t answer = reg->FindMateAnswer(plies, key, PositionHash(key));
        if (answer == 0 || answer == 1)
            return answer == 1;
    }
    // 2. Search.
    const bool mate = search(p);
    // 3. Store, unless the search may have been cut short.
    if (registered && MayStoreProbeAnswer(p))
        StoreProbeAnswer(p, plies, mate);
    return mate;
}

bool HasWhiteMateInTwoWithRegister(TChessboard& p)
{
    // With one ply left no Black reply can be made: only a mate at once counts.
    if (p.m_nMoves < MATE_IN_TWO_PLIES)
        return HasWhiteMateInOne(p);
    return AskRegisterOrSearch(p, MATE_IN_TWO_PLIES, SearchWhiteMateInTwo);
}

bool HasWhiteMateInThreeCached(TChessboard& p)
{
    if (p.m_nMoves < MATE_IN_THREE_PLIES)
        return HasWhiteMateInTwoWithRegister(p);
    return AskRegisterOrSearch(p, MATE_IN_THREE_PLIES, [](TChessboard& q) {
        return HasWhiteMoveAnsweringEveryReply(q, false, nullptr, [](TChessboard& after) {
            return after.m_nMoves >= 1 && HasWhiteMateInTwoWithRegister(after);
        });
    });
}
