// The answers of the online tablebase: an in-memory cache keyed by position
// text, the queued lookup that asks the service one position at a time, and
// the .lichess files that keep the answers of one start position.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "board/chessboard.h"
#include "board/chessboard_id.h"
#include "online/lichess_answer.h"

// Records are shared: a reader keeps the record it was given even when a
// completing query replaces the cache's entry or the cache is cleared.
using TLichessAnswerPtr = std::shared_ptr<const TLichessAnswer>;
// Position text (FEN with "_" for blanks) -> answer, in byte order.
using TLichessCacheMap = std::map<std::string, TLichessAnswerPtr>;

struct TLichessCache {
    std::mutex m_Lock;       // guards m_Map; never held while querying or waiting for files
    TLichessCacheMap m_Map;
};
TLichessCache& LichessCache();

// The lookup gate: queued lookups running (one at a time), and the lookups
// given up because the gate stayed raised.
extern std::atomic<int32_t> g_nLichessLookupsInFlight;
extern std::atomic<int64_t> g_nLichessLookupsGivenUp;
// Set in a further program instance: the .lichess files are read-only there.
extern std::atomic<bool> g_bFurtherInstance;

// Waits for the gate (yielding 4097 times, then 50 ms sleeps up to 1500 ms)
// and raises it. False when it gave up; the skipped lookup is counted.
bool EnterLichessGate();

// The position text of a board: its FEN with the given full-move number
// (0: the board's own) and every blank written as "_".
std::string LichessPositionText(const TChessboard& board, uint16_t moveNumber);

// ProgramDirectory + "/SavedTmpSyzygyData/" + A + "." + C + ".lichess" with A
// the identifier's 6-bit text and C the case-bits name of A.
std::string LichessCacheFileName(const TChessboardId& id);
std::string LichessCacheFileNameOf(const uint8_t startSquares[64]);

// The entry denoting the same position as text (equal up to the last "_",
// the full-move number being ignored), or the map's end. The caller holds
// the lock.
TLichessCacheMap::const_iterator FindLichessCacheEntry(const std::string& text, const TLichessCacheMap& map);

// The cached answer of the board's position, or null. A placeholder (asked,
// not answered: move count -1) is returned as it is. An answer whose moves
// are not exactly the board's legal moves is not returned: it describes
// another position (castling or en-passant rights the text did not carry).
TLichessAnswerPtr LookupLichessCache(TChessboard& board);
void ClearLichessCache();

// The checks an answer passes before it is kept: wdl within -2 .. 1 (254
// only with a dtm), 0 .. 255 moves, each with a wdl within -2 .. 1, a known
// promotion kind and two different squares on the board. checkWdlWithDtm
// off for records read from a file.
bool IsAcceptableLichessAnswer(const TLichessAnswer& answer, bool checkWdlWithDtm);

// 0 not answered, 1 answered and stored, 2 already in the cache.
using TLichessLookupCallback = std::function<void(const std::string& positionText, int result)>;
// Looks the position up, asking the service when the cache does not hold
// it; a new answer is appended to the file of the start position. Lowers
// the gate (which the caller raised) before it returns, on every path.
int LookupLichessQueued(const CLiChess& client, std::string positionText, const uint8_t startSquares[64],
                        TLichessCache& cache, const TLichessLookupCallback& callback);

// Runs LookupLichessQueued for the text on a thread of its own, with the
// process-wide client and cache; the caller has entered the gate. The thread
// is not joined by anyone: shutdown waits for it with a time-out.
void StartLichessLookupThread(const std::string& positionText, const std::array<uint8_t, 64>& startSquares,
                              TLichessLookupCallback callback);
// Lookup threads still running.
int LichessLookupThreadsRunning();
// Waits until no lookup thread runs, at most timeoutMs; true when none runs.
bool WaitForLichessLookupThreads(uint32_t timeoutMs);

// Appends one record to the file of the start position; false in a further
// instance or when not every byte was written. A file that cannot be opened
// is reported once per path.
bool AppendLichessCacheRecord(const std::string& positionText, const TLichessAnswer& answer,
                              const uint8_t startSquares[64]);
// Reads the file of the board's start position into the cache. False when
// the file does not exist (no message) or holds a faulty record (a message
// owned by owner; the records before it stay). With check set every record
// is checked: its text must be a FEN and its values in range.
bool LoadLichessCache(void* owner, const TChessboard& board, bool check);
