#include "online/lichess_cache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "board/chess_exception.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "platform/file_utils.h"
#include "platform/sync.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "problem/fen.h"
#include "problem/options.h"

std::atomic<int32_t> g_nLichessLookupsInFlight{0};
std::atomic<int64_t> g_nLichessLookupsGivenUp{0};
std::atomic<bool> g_bFurtherInstance{false};

namespace {

// Serialises all reading and writing of .lichess files in the process.
// Taken before the cache lock, never while holding it.
std::mutex g_FileGate;
// The path of the last file that could not be opened for writing; guarded
// by g_FileGate.
std::string g_sLastWriteFailure;

// Header of a record: text length, move count byte; then the text, wdl,
// dtm, dtz, the 16-bit move count and 8 bytes per move.
constexpr size_t RecordFixedBytes = 8;

void StoreInt16(std::string& out, int16_t value)
{
    const auto v = static_cast<uint16_t>(value);
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

int16_t LoadInt16(const unsigned char* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

bool IsPromotionKind(uint8_t kind)
{
    return kind == 0 || kind == 4 || kind == 8 || kind == 12 || kind == 16;
}

bool IsWdl(int8_t wdl) { return wdl >= -2 && wdl <= 1; }

std::string CurrentDirectoryText()
{
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

// The board's legal moves are exactly the answered moves.
bool MatchesLegalMoves(TChessboard& board, const TLichessAnswer& answer)
{
    if (!board.m_pSearchData)
        EnsureSearchLine(board);
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(board, legal, MAX_MOVES);
    if (n != answer.m_nMoveCount || static_cast<size_t>(n) != answer.m_Moves.size())
        return false;
    for (int i = 0; i < n; ++i) {
        bool found = false;
        for (const TLichessMoveAnswer& move : answer.m_Moves)
            if (move.m_nFrom == legal[i].m_nFrom && move.m_nTo == legal[i].m_nTo &&
                (move.m_nPromotion & 0x1f) == legal[i].PromotionKind()) {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

// The text of a record read back: a FEN the reader accepts.
bool IsFenText(std::string text)
{
    for (char& c : text)
        if (c == '_')
            c = ' ';
    try {
        TOwnedChessboard scratch(false);
        bool castlingNotListed = false, enPassantGiven = false;
        return ParseFen(*scratch, text.c_str(), castlingNotListed, enPassantGiven);
    } catch (...) {
        return false;
    }
}

void ReportReadError(void* owner, const std::string& path)
{
    platform::ui::ShowMessageBox(owner, platform::ui::FromUtf8("Error reading file " + path), L"Error",
                                 platform::ui::MB_ICONINFORMATION);
}

void ReportDuplicate(void* owner, const std::string& text, const std::string& path, bool same)
{
    const std::string message = "Duplicate entry " + text + "\nwhile reading file " + path +
                                (same ? "\n\nBoth entries are the same" : "\n\nEntries differ");
    platform::ui::ShowMessageBox(owner, platform::ui::FromUtf8(message), L"Warning", platform::ui::MB_ICONINFORMATION);
}

// Reads exactly size bytes; false at the end of the file or on an error.
bool ReadExactly(std::FILE* file, void* buffer, size_t size)
{
    return size == 0 || std::fread(buffer, 1, size, file) == size;
}

}  // namespace

TLichessCache& LichessCache()
{
    static TLichessCache cache;
    return cache;
}

bool EnterLichessGate()
{
    for (int i = 0; i < 4097 && g_nLichessLookupsInFlight.load() != 0; ++i)
        platform::Sleep(0);
    for (int slept = 0; g_nLichessLookupsInFlight.load() != 0; slept += 50) {
        if (slept >= 1500) {
            ++g_nLichessLookupsGivenUp;
            return false;
        }
        platform::Sleep(50);
    }
    // The wait and the raise are two steps: two lookups may pass together,
    // which the cache tolerates.
    ++g_nLichessLookupsInFlight;
    return true;
}

std::string LichessPositionText(const TChessboard& board, uint16_t moveNumber)
{
    char buffer[128];
    std::string text = PositionToFen(board, buffer, false, moveNumber);
    for (char& c : text)
        if (c == ' ')
            c = '_';
    return text;
}

std::string LichessCacheFileName(const TChessboardId& id)
{
    const std::string a = ToAlphanum6(id);
    return NativePath(ProgramDirectory) + "/SavedTmpSyzygyData/" + a + "." + CaseBitsName(a) + ".lichess";
}

std::string LichessCacheFileNameOf(const uint8_t startSquares[64])
{
    TChessboardId id;
    ChessboardIdFromBoard(id, startSquares);
    return LichessCacheFileName(id);
}

TLichessCacheMap::const_iterator FindLichessCacheEntry(const std::string& text, const TLichessCacheMap& map)
{
    const size_t last = text.rfind('_');
    if (last == std::string::npos)
        return map.end();
    const std::string cut = text.substr(0, last + 1);
    const auto it = map.lower_bound(cut);
    if (it == map.end() || it->first.compare(0, cut.size(), cut) != 0)
        return map.end();
    return it;
}

TLichessAnswerPtr LookupLichessCache(TChessboard& board)
{
    const std::string text = LichessPositionText(board, 0);
    TLichessAnswerPtr answer;
    {
        TLichessCache& cache = LichessCache();
        std::lock_guard<std::mutex> lock(cache.m_Lock);
        const auto it = FindLichessCacheEntry(text, cache.m_Map);
        if (it == cache.m_Map.end())
            return nullptr;
        answer = it->second;
    }
    if (answer && answer->m_nMoveCount >= 0 && !MatchesLegalMoves(board, *answer))
        return nullptr;
    return answer;
}

void ClearLichessCache()
{
    TLichessCache& cache = LichessCache();
    std::lock_guard<std::mutex> lock(cache.m_Lock);
    cache.m_Map.clear();
}

bool IsAcceptableLichessAnswer(const TLichessAnswer& answer, bool checkWdlWithDtm)
{
    if (checkWdlWithDtm && answer.m_nWdl == LICHESS_UNKNOWN_WDL && answer.m_nDtm == LICHESS_NO_DTM)
        return false;
    if (!IsWdl(answer.m_nWdl) || answer.m_nMoveCount < 0 || answer.m_nMoveCount > 255)
        return false;
    if (answer.m_Moves.size() != static_cast<size_t>(answer.m_nMoveCount))
        return false;
    for (const TLichessMoveAnswer& move : answer.m_Moves)
        if (!IsWdl(move.m_nWdl) || move.m_nFrom == move.m_nTo || move.m_nFrom >= 64 || move.m_nTo >= 64 ||
            !IsPromotionKind(move.m_nPromotion & 0x1f))
            return false;
    return true;
}

int LookupLichessQueued(const CLiChess& client, std::string positionText, const uint8_t startSquares[64],
                        TLichessCache& cache, const TLichessLookupCallback& callback)
{
    if (g_nLichessLevels.load() < 0) {
        --g_nLichessLookupsInFlight;
        return 0;
    }
    for (char& c : positionText)
        if (c == ' ')
            c = '_';
    int result = 0;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(cache.m_Lock);
        if (FindLichessCacheEntry(positionText, cache.m_Map) != cache.m_Map.end())
            known = true;
        else
            cache.m_Map[positionText] = std::make_shared<const TLichessAnswer>();  // asked, not answered
    }
    if (known) {
        result = 2;
    } else {
        try {
            TLichessAnswer answer;
            client.QueryLichess(positionText, answer);
            if (!IsAcceptableLichessAnswer(answer, true)) {
                // The placeholder stays: the position is not asked again
                // until the cache is cleared.
                platform::Sleep(0);
            } else {
                auto kept = std::make_shared<const TLichessAnswer>(answer);
                {
                    std::lock_guard<std::mutex> lock(cache.m_Lock);
                    cache.m_Map[positionText] = kept;
                }
                if (!g_bFurtherInstance.load())
                    AppendLichessCacheRecord(positionText, answer, startSquares);
                result = 1;
            }
        } catch (...) {
            // Memory, or a square of the answer that is no square.
            result = 0;
        }
    }
    if (callback)
        callback(positionText, result);
    --g_nLichessLookupsInFlight;
    return result;
}

namespace {
std::atomic<int> g_nLookupThreads{0};
}  // namespace

void StartLichessLookupThread(const std::string& positionText, const std::array<uint8_t, 64>& startSquares,
                              TLichessLookupCallback callback)
{
    ++g_nLookupThreads;
    for (;;) {
        try {
            std::thread([positionText, startSquares, callback = std::move(callback)] {
                const std::shared_ptr<const CLiChess> client = LichessClient();
                LookupLichessQueued(*client, positionText, startSquares.data(), LichessCache(), callback);
                --g_nLookupThreads;
            }).detach();
            return;
        } catch (const std::system_error&) {
            // No thread now: try again shortly.
            platform::Sleep(1);
        }
    }
}

int LichessLookupThreadsRunning()
{
    return g_nLookupThreads.load();
}

bool WaitForLichessLookupThreads(uint32_t timeoutMs)
{
    const uint64_t start = platform::GetTickCount64();
    while (g_nLookupThreads.load() != 0) {
        if (platform::GetTickCount64() - start >= timeoutMs)
            return false;
        platform::Sleep(10);
    }
    return true;
}

bool AppendLichessCacheRecord(const std::string& positionText, const TLichessAnswer& answer,
                              const uint8_t startSquares[64])
{
    if (g_bFurtherInstance.load())
        return false;
    // Only records a reader can take back are written.
    if (positionText.size() > 255 || !IsAcceptableLichessAnswer(answer, false))
        return false;
    std::string record;
    record += static_cast<char>(positionText.size());
    record += static_cast<char>(answer.m_nMoveCount);
    record += positionText;
    record += static_cast<char>(answer.m_nWdl);
    StoreInt16(record, answer.m_nDtm);
    record += static_cast<char>(answer.m_nDtz);
    StoreInt16(record, answer.m_nMoveCount);
    for (const TLichessMoveAnswer& move : answer.m_Moves) {
        record += static_cast<char>(move.m_nFrom);
        record += static_cast<char>(move.m_nTo);
        record += static_cast<char>(move.m_nPromotion);
        record += '\0';
        record += static_cast<char>(move.m_nWdl);
        StoreInt16(record, move.m_nDtm);
        record += static_cast<char>(move.m_nDtz);
    }
    const std::string path = LichessCacheFileNameOf(startSquares);
    std::lock_guard<std::mutex> gate(g_FileGate);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        if (path != g_sLastWriteFailure) {
            g_sLastWriteFailure = path;
            platform::ui::ShowMessageBox(nullptr,
                                         platform::ui::FromUtf8("Error writing do file " + path +
                                                                "\n\nCurrent directory = " + CurrentDirectoryText()),
                                         L"", platform::ui::MB_ICONINFORMATION);
        }
        return false;
    }
    const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool LoadLichessCache(void* owner, const TChessboard& board, bool check)
{
    std::string path;
    try {
        path = LichessCacheFileNameOf(board.m_Squares);
    } catch (...) {
        return false;  // no plain position: no file of its own
    }
    std::lock_guard<std::mutex> gate(g_FileGate);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    TLichessCache& cache = LichessCache();
    bool ok = true;
    for (;;) {
        unsigned char header[2];
        const size_t got = std::fread(header, 1, 2, file);
        if (got == 0 && std::feof(file))
            break;  // the end of the file falls between records
        // Every byte of a record is read before any of it is decoded: a
        // record cut short by the end of the file is a fault, never
        // decoded past what was read.
        const size_t n = header[0], k = header[1];
        std::string text(n, '\0');
        unsigned char values[RecordFixedBytes - 2];
        std::vector<unsigned char> moveBytes(8 * k);
        if (got != 2 || !ReadExactly(file, text.data(), n) || !ReadExactly(file, values, sizeof values) ||
            !ReadExactly(file, moveBytes.data(), moveBytes.size())) {
            ok = false;
            break;
        }
        auto answer = std::make_shared<TLichessAnswer>();
        answer->m_nWdl = static_cast<int8_t>(values[0]);
        answer->m_nDtm = LoadInt16(values + 1);
        answer->m_nDtz = values[3];
        answer->m_nMoveCount = LoadInt16(values + 4);
        answer->m_Moves.resize(k);
        for (size_t i = 0; i < k; ++i) {
            const unsigned char* p = moveBytes.data() + 8 * i;
            TLichessMoveAnswer& move = answer->m_Moves[i];
            move.m_nFrom = p[0];
            move.m_nTo = p[1];
            move.m_nPromotion = p[2];
            move.m_nWdl = static_cast<int8_t>(p[4]);
            move.m_nDtm = LoadInt16(p + 5);
            move.m_nDtz = p[7];
        }
        // The move count always agrees with the moves held: readers walk
        // the array by the count.
        if (answer->m_nMoveCount != static_cast<int16_t>(k) ||
            (check && (!IsFenText(text) || !IsAcceptableLichessAnswer(*answer, false)))) {
            ok = false;
            break;
        }
        bool duplicate = false, same = false;
        {
            std::lock_guard<std::mutex> lock(cache.m_Lock);
            TLichessAnswerPtr& slot = cache.m_Map[text];
            duplicate = slot != nullptr;
            same = duplicate && *slot == *answer;
            slot = std::move(answer);
        }
        // Told without the cache lock: a window's box waits for the user.
        if (duplicate && g_nWarningOnLichessDataRepetition)
            ReportDuplicate(owner, text, path, same);
    }
    std::fclose(file);
    if (!ok)
        ReportReadError(owner, path);
    return ok;
}
