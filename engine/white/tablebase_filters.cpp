#include "engine/white/tablebase_filters.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "online/answer_moves.h"
#include "online/lichess_cache.h"
#include "problem/chess_problem.h"
#include "problem/options.h"

namespace {

constexpr int16_t ValueWin = static_cast<int16_t>(LICHESS_VALUE_WIN);
constexpr int16_t ValueUnknown = static_cast<int16_t>(LICHESS_VALUE_UNKNOWN);
constexpr int16_t ValueLoss = static_cast<int16_t>(LICHESS_VALUE_LOSS);

// The end of one lookup thread, shared with the thread's callback so that
// the callback may come after the waiter has gone.
struct TLookupDone {
    std::mutex m_Lock;
    std::condition_variable m_Done;
    bool m_bDone = false;   // guarded by m_Lock
};

}  // namespace

uint8_t EnterOnlineTablebaseLookup(const TChessboard& position)
{
    const TChessProblem* problem = position.m_pProblem;
    const int problemLevels = problem ? problem->m_nLichessLevelsOption : -1;
    if (g_nLichessLevels.load() < 0 && problemLevels <= 0)
        return 0;
    // The men: each side's king and the rest.
    if (position.MenCount() + 2 > 7)
        return 0;
    if (!EnterLichessGate())
        return 255;
    // Switched off for every problem: nothing would be asked.
    if (g_nLichessLevels.load() < 0) {
        --g_nLichessLookupsInFlight;
        return 0;
    }
    return 1;
}

uint8_t RunOnlineTablebaseLookup(TChessboard& position)
{
    const uint8_t entered = EnterOnlineTablebaseLookup(position);
    if (entered != 1)
        return entered;
    // The query runs on a lookup thread (which lowers the gate when it
    // ends): the search thread waits for it only as long as another thread
    // would wait at the gate, so a stalled service never holds the search.
    const TChessProblem* problem = position.m_pProblem;
    const TChessboard& start = problem && problem->m_pStartBoard ? *problem->m_pStartBoard : position;
    std::array<uint8_t, 64> startSquares;
    std::copy(std::begin(start.m_Squares), std::end(start.m_Squares), startSquares.begin());
    auto done = std::make_shared<TLookupDone>();
    StartLichessLookupThread(LichessPositionText(position, 64), startSquares, [done](const std::string&, int) {
        std::lock_guard<std::mutex> lock(done->m_Lock);
        done->m_bDone = true;
        done->m_Done.notify_all();
    });
    std::unique_lock<std::mutex> lock(done->m_Lock);
    const bool answered = done->m_Done.wait_for(lock, std::chrono::milliseconds(TABLEBASE_LOOKUP_WAIT_MS),
                                                [&] { return done->m_bDone; });
    return answered ? 0 : 255;
}

bool GroupTablebaseAnswersByValue(const TLichessAnswer* answer, TTablebaseAnswerMap& map, TChessboard& position)
{
    if (!answer || answer->m_nMoveCount < 0)
        return false;
    // An answer naming a move the position does not have belongs to another
    // position: none of it is taken.
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(position, legal, MAX_MOVES);
    for (const TLichessMoveAnswer& entry : answer->m_Moves) {
        const TMove move = MakeMove(entry.m_nFrom, entry.m_nTo, entry.m_nPromotion & 0x1f);
        if (std::none_of(legal, legal + n, [&](const TMove& m) { return SameMove(m, move); }))
            return false;
    }
    const bool whiteToMove = position.IsWhiteToMove();
    for (const TLichessMoveAnswer& entry : answer->m_Moves) {
        const int16_t value = static_cast<int16_t>(LichessMoveValue(entry.m_nDtm, entry.m_nWdl, whiteToMove));
        map[value].emplace(MakeMove(entry.m_nFrom, entry.m_nTo, entry.m_nPromotion & 0x1f), entry.m_nDtz);
    }
    return true;
}

int FilterMovesByTablebaseAnswers(const TChessboard& position, TMove* moves, int count, const TTablebaseAnswerMap& map)
{
    // 1. The moves rated as wins within the plies left (or wins and
    // unknowns without a distance), and every move the answer rates.
    TTablebaseMoves kept, rated;
    for (const auto& [value, answered] : map) {
        rated.insert(answered.begin(), answered.end());
        if (value == ValueWin || value == ValueUnknown || (value > 0 && value <= position.m_nMoves))
            kept.insert(answered.begin(), answered.end());
    }
    // 2. Nothing qualifies: the list stays as it was.
    if (kept.empty() || count <= 0)
        return count;
    // 3. Mark the kept moves; drop the rated others only in a heuristic
    // pass, where a later pass without heuristics still proves every key.
    const bool mayDrop = position.m_nHeuristics != 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        if (const auto it = kept.find(move); it != kept.end())
            move.m_nScore = static_cast<int8_t>(it->second);
        else if (mayDrop && rated.count(move))
            continue;
        moves[n++] = move;
    }
    return n;
}

bool HasTablebaseAnswerWithDistance(const TTablebaseAnswerMap& map)
{
    for (const auto& entry : map)
        if (entry.first != 0 && entry.first != ValueWin && entry.first != ValueUnknown && entry.first != ValueLoss)
            return true;
    return false;
}
