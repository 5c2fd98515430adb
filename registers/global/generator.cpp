#include "registers/global/generator.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "board/fen_placement.h"
#include "platform/file_utils.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "platform/system.h"
#include "registers/global/endgame_moves.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"

namespace {

// Material codes in key order; see position_type.h.
int MaterialCode(uint8_t piece)
{
    for (int c = 0; c < 10; ++c)
        if (TypeLetterToPiece(TYPE_LETTERS[c]) == piece)
            return c + 1;
    return 0;
}

struct TMaterial {
    uint64_t m_nKey = 0;
    bool m_bWhiteMen = false;
    bool m_bTooMany = false;
};

TMaterial MaterialOfSquares(const uint8_t* sq)
{
    int counts[11] = {};
    int men = 0;
    TMaterial m;
    for (int s = 0; s < 64; ++s)
        if (sq[s] && sq[s] != WK && sq[s] != BK) {
            ++counts[MaterialCode(sq[s])];
            ++men;
            m.m_bWhiteMen |= IsWhitePiece(sq[s]);
        }
    m.m_bTooMany = men > MAX_TYPE_MEN;
    for (int c = 1; c <= 10 && !m.m_bTooMany; ++c)
        for (int i = 0; i < counts[c]; ++i)
            m.m_nKey = m.m_nKey * 16 + static_cast<uint64_t>(c);
    m.m_nKey *= 2;
    return m;
}

uint16_t LoadWork(uint16_t* array, uint64_t i)
{
    return std::atomic_ref<uint16_t>(array[i]).load(std::memory_order_relaxed);
}

// The values a thread reads: the type being generated from its working
// array, every other type from its complete data through the cache (kept
// here so that a worker takes the cache's lock once per type).
class TLookup {
public:
    TLookup(const TGlobalRegister* generated, uint16_t* array, bool loadedOnly = false)
        : m_pGenerated(generated), m_pArray(array), m_bLoadedOnly(loadedOnly)
    {
    }

    uint16_t WhiteValue(const uint8_t* sq)
    {
        const TMaterial m = MaterialOfSquares(sq);
        if (!m.m_bWhiteMen)
            return 0;
        if (m.m_bTooMany)
            return GLOBAL_VALUE_UNKNOWN;
        if (m_pGenerated && m.m_nKey == m_pGenerated->m_nTypeKey) {
            const uint16_t v = LoadWork(m_pArray, m_pGenerated->IndexOfSquares(sq)) & GENERATOR_UNDECIDED;
            return v == GENERATOR_UNDECIDED ? GLOBAL_VALUE_UNKNOWN : v == 0 ? 0 : static_cast<uint16_t>(2 * v - 1);
        }
        const TGlobalRegister* reg = RegisterOf(m.m_nKey);
        if (!reg)
            return GLOBAL_VALUE_UNKNOWN;
        return reg->ValueAtIndex(reg->IndexOfSquares(sq));
    }

    // The value of a White-to-move position right after Black's double step
    // (enPassant: the square passed over): the stored value, which knows no
    // en-passant capture, or a faster mate through that capture.
    uint16_t WhiteValueAfter(const uint8_t* sq, uint8_t enPassant)
    {
        uint16_t best = WhiteValue(sq);
        if (enPassant == NO_EN_PASSANT)
            return best;
        TEndgameMove moves[MAX_ENDGAME_MOVES];
        const int n = GenerateEndgameMoves(sq, true, moves, enPassant);
        uint8_t next[64];
        for (int i = 0; i < n; ++i) {
            if (moves[i].m_nEnPassantVictim == NO_EN_PASSANT)
                continue;
            MakeEndgameMove(sq, moves[i], next);
            const uint16_t v = MateAfterWhiteMove(next);
            if (v != 0 && v != GLOBAL_VALUE_UNKNOWN && (best == 0 || best == GLOBAL_VALUE_UNKNOWN || v < best))
                best = v;
        }
        return best;
    }

    // White has just moved into this Black-to-move position: the plies of
    // White's mate counted from before that move (1 for a mate on the
    // board), 0 when Black escapes, GLOBAL_VALUE_UNKNOWN when a reply has no
    // value.
    uint16_t MateAfterWhiteMove(const uint8_t* sq, uint8_t enPassant = NO_EN_PASSANT)
    {
        TEndgameMove replies[MAX_ENDGAME_MOVES];
        const int m = GenerateEndgameMoves(sq, false, replies, enPassant);
        if (m == 0)
            return IsEndgameKingInCheck(sq, false) ? 1 : 0;
        uint16_t worst = 0;
        bool unknown = false;
        uint8_t after[64];
        for (int j = 0; j < m; ++j) {
            MakeEndgameMove(sq, replies[j], after);
            const uint16_t v = WhiteValueAfter(after, EnPassantSquareAfter(sq, replies[j]));
            if (v == 0)
                return 0;
            if (v == GLOBAL_VALUE_UNKNOWN)
                unknown = true;
            else
                worst = std::max(worst, v);
        }
        return unknown ? GLOBAL_VALUE_UNKNOWN : static_cast<uint16_t>(worst + 2);
    }

    // Black to move is lost within `plies` plies.
    bool BlackLost(const uint8_t* sq, int plies, uint8_t enPassant = NO_EN_PASSANT)
    {
        // With fewer than two plies only a mate on the board counts.
        const bool check = IsEndgameKingInCheck(sq, false);
        if (plies < 2 && !check)
            return false;
        TEndgameMove moves[MAX_ENDGAME_MOVES];
        const int n = GenerateEndgameMoves(sq, false, moves, enPassant);
        if (n == 0)
            return check;
        if (plies < 2)
            return false;
        uint8_t next[64];
        for (int i = 0; i < n; ++i) {
            MakeEndgameMove(sq, moves[i], next);
            const uint16_t v = WhiteValueAfter(next, EnPassantSquareAfter(sq, moves[i]));
            if (v == 0 || v == GLOBAL_VALUE_UNKNOWN || v > plies - 1)
                return false;
        }
        return true;
    }

    // White to move mates within `plies` plies (odd). Same-type successors
    // are read from the Black-lost marks of the earlier levels, unless a
    // double step gives Black an en-passant capture they do not know.
    bool WhiteMates(const uint8_t* sq, int plies)
    {
        TEndgameMove moves[MAX_ENDGAME_MOVES];
        const int n = GenerateEndgameMoves(sq, true, moves);
        uint8_t next[64];
        for (int i = 0; i < n; ++i) {
            MakeEndgameMove(sq, moves[i], next);
            const uint8_t enPassant = EnPassantSquareAfter(sq, moves[i]);
            const bool sameType = !moves[i].m_nCaptured && PieceKind(moves[i].m_nPiece) == PieceKind(sq[moves[i].m_nFrom]);
            if (sameType && enPassant == NO_EN_PASSANT && m_pGenerated && plies > 1) {
                if (LoadWork(m_pArray, m_pGenerated->IndexOfSquares(next)) & GENERATOR_BLACK_LOST)
                    return true;
                continue;
            }
            if (BlackLost(next, plies - 1, enPassant))
                return true;
        }
        return false;
    }

    std::string m_sMissing;  // a type whose data were asked for and not found

private:
    const TGlobalRegister* RegisterOf(uint64_t key)
    {
        for (const auto& [k, reg] : m_Known)
            if (k == key)
                return reg.get();
        TGlobalRegisterPtr reg = m_bLoadedOnly ? GlobalRegisterCache().FindLoadedGlobalRegister(key)
                                               : GlobalRegisterCache().GetGlobalRegisterForKey(key, true);
        if (!reg && m_sMissing.empty())
            m_sMissing = TypeStringFromKey(key);
        m_Known.emplace_back(key, reg);
        return reg.get();
    }

    const TGlobalRegister* m_pGenerated;
    uint16_t* m_pArray;
    bool m_bLoadedOnly;  // never start a load (the search's hot path)
    std::vector<std::pair<uint64_t, TGlobalRegisterPtr>> m_Known;
};

// Runs body(worker, lookup) on `threads` workers, one per slot; worker X
// takes the indexes X, X + T, X + 2T, ... Returns the first missing type.
template <typename Body>
std::string RunWorkers(int threads, const TGlobalRegister* generated, uint16_t* array, Body body)
{
    std::vector<std::thread> pool;
    std::vector<std::string> missing(static_cast<size_t>(threads));
    auto work = [&](int x) {
        TLookup lookup(generated, array);
        body(x, lookup);
        missing[static_cast<size_t>(x)] = lookup.m_sMissing;
    };
    for (int x = 0; x < threads; ++x) {
        try {
            pool.emplace_back(work, x);
        } catch (const std::system_error&) {
            work(x);  // no thread for this slot: its share runs here
        }
    }
    for (std::thread& t : pool)
        t.join();
    for (const std::string& m : missing)
        if (!m.empty())
            return m;
    return {};
}

std::string LittleEndian32(uint32_t v)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

// The working array goes to its own file (".work"), so that a plain data
// file exists only when it is complete; ".iter" holds the level.
// Writes bytes straight from memory (no copy of a large array).
bool WriteBytes(const std::wstring& path, platform::TPreviousFile previous, const void* data, uint64_t size)
{
    return platform::WriteWholeFile(path, previous, [&](std::FILE* file) {
               return std::fwrite(data, 1, static_cast<size_t>(size), file) == size;
           }) == platform::TWriteResult::Written;
}

bool WriteLevel(const std::wstring& main, const uint16_t* work, uint64_t size, int level)
{
    return WriteBytes(main + L".work", platform::TPreviousFile::Replace, work, size * sizeof(uint16_t)) &&
           platform::WriteWholeFile(main + L".iter", platform::TPreviousFile::Replace,
                                    LittleEndian32(static_cast<uint32_t>(level))) == platform::TWriteResult::Written;
}

// The level a previous run completed, with its array; 0 when there is none.
int ReadSavedLevel(const std::wstring& main, uint16_t* work, uint64_t size)
{
    std::string iter, bytes;
    if (!ReadFileToString(main + L".iter", iter) || iter.size() != 4 || !ReadFileToString(main + L".work", bytes) ||
        bytes.size() != size * sizeof(uint16_t))
        return 0;
    std::memcpy(work, bytes.data(), bytes.size());
    uint32_t level = 0;
    for (int i = 0; i < 4; ++i)
        level |= static_cast<uint32_t>(static_cast<uint8_t>(iter[static_cast<size_t>(i)])) << (8 * i);
    return static_cast<int>(level);
}

}  // namespace

bool WhiteHasOnlyKing(const std::string& t)
{
    return std::none_of(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::vector<std::string> SubtypesOf(const std::string& t)
{
    std::vector<std::string> out;
    auto add = [&](std::string s) {
        s = NormaliseTypeString(s);
        if (!s.empty() && !WhiteHasOnlyKing(s) && std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    };
    for (size_t i = 0; i < t.size(); ++i)
        add(t.substr(0, i) + t.substr(i + 1));
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == 'P')
            for (char c : std::string("QRBN"))
                add(t.substr(0, i) + c + t.substr(i + 1));
        if (t[i] == 'p')
            for (char c : std::string("qrbn"))
                add(t.substr(0, i) + c + t.substr(i + 1));
    }
    return out;
}

int GetMaxValueOfSubtype(const std::string& typeString)
{
    const uint64_t key = TypeKeyFromString(typeString);
    TGlobalRegisterPtr reg = key ? GlobalRegisterCache().GetGlobalRegisterForKey(key, true) : nullptr;
    std::set<uint64_t> none;
    return reg ? CollectMaxMateIndexes(*reg, none, 0, false) : 0;
}

uint16_t LookupWhiteToMoveValue(const uint8_t squares[64])
{
    TLookup lookup(nullptr, nullptr);
    return lookup.WhiteValue(squares);
}

uint16_t LookupLoadedWhiteToMoveValue(const uint8_t squares[64])
{
    TLookup lookup(nullptr, nullptr, true);
    return lookup.WhiteValue(squares);
}

bool EvaluateBlackPositionByLookup(const uint8_t squares[64], int plies)
{
    TLookup lookup(nullptr, nullptr);
    return lookup.BlackLost(squares, plies);
}

namespace {

uint16_t Recompute(TLookup& lookup, const uint8_t* sq)
{
    TEndgameMove moves[MAX_ENDGAME_MOVES];
    const int n = GenerateEndgameMoves(sq, true, moves);
    uint16_t best = 0;  // 0: no mate found
    bool unknown = false;
    uint8_t next[64];
    for (int i = 0; i < n; ++i) {
        MakeEndgameMove(sq, moves[i], next);
        const uint16_t v = lookup.MateAfterWhiteMove(next, EnPassantSquareAfter(sq, moves[i]));
        if (v == GLOBAL_VALUE_UNKNOWN)
            unknown = true;
        else if (v != 0 && (best == 0 || v < best))
            best = v;
    }
    // A known mate is not proven shortest while a successor has no value:
    // that one might be faster.
    return unknown ? GLOBAL_VALUE_UNKNOWN : best;
}

}  // namespace

uint16_t RecomputeValueFromSuccessors(const uint8_t squares[64])
{
    TLookup lookup(nullptr, nullptr);
    return Recompute(lookup, squares);
}

std::vector<uint8_t> EncodeFinalValues(const uint16_t* values, uint64_t count, uint8_t flags)
{
    uint16_t longest = 0;
    for (uint64_t i = 1; i < count; ++i)
        longest = std::max(longest, values[i]);
    // 255 marks "no value" in one-byte data: longer mates take two bytes.
    const bool wide = longest >= 255;
    std::vector<uint8_t> out(static_cast<size_t>(count * (wide ? 2 : 1)));
    for (uint64_t i = 0; i < count; ++i) {
        const uint16_t v = i == 0 ? static_cast<uint16_t>(flags | (wide ? GLOBAL_FLAG_TWO_BYTES : 0)) : values[i];
        if (wide) {
            out[2 * i] = static_cast<uint8_t>(v);
            out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        } else {
            out[i] = static_cast<uint8_t>(v);
        }
    }
    return out;
}

bool GenerationFitsInMemory(const TGlobalRegister& reg)
{
    // The working array (2 bytes a position) and the final data (up to 2)
    // must fit into half the memory.
    return reg.PositionTypeDataSize() <= platform::GetMemoryStatus().m_nTotalPhysical / 2 / 4;
}

uint8_t GeneratePrecalculatedData(TGlobalRegister& reg, const TGeneratorSettings& settings, std::string& error)
{
    // 1. Type and working array.
    const std::string& type = reg.m_sTypeString;
    if (type.empty() || type.size() > static_cast<size_t>(MAX_TYPE_MEN)) {
        error = "Only positions with from 3 up to 7 pieces are handled";
        return GENERATION_FAILED;
    }
    const int threads = std::clamp(settings.m_nThreads, 1, 64);
    reg.UnloadGlobalRegisterData();
    reg.m_bUseMappings = BuildPositionTypeMappings(reg);
    reg.ComputeIndexMultipliers();
    const uint64_t size = reg.PositionTypeDataSize();
    if (!GenerationFitsInMemory(reg)) {
        error = "Not enough memory to allocate buffer for data generation.";
        return GENERATION_FAILED;
    }
    std::unique_ptr<uint16_t[]> workArray(new (std::nothrow) uint16_t[size]);
    if (!workArray) {
        error = "Not enough memory to allocate buffer for data generation.";
        return GENERATION_FAILED;
    }
    uint16_t* work = workArray.get();
    GlobalRegisterCache().DropGlobalRegisterOfType(reg.m_nTypeKey);

    // 2. Levels below this bound run even when they decide nothing: mates of
    //    the sub-types may still enter through captures and promotions.
    int lowerBound = 0;
    for (const std::string& sub : SubtypesOf(type)) {
        if (!GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString(sub), true)) {
            error = "The data of the type " + sub + " are needed first";
            return GENERATION_FAILED;
        }
        lowerBound = std::max(lowerBound, GetMaxValueOfSubtype(sub));
    }
    const int lowerPlies = lowerBound ? 2 * lowerBound - 1 : 0;

    // 3. Resume after the last completed level.
    const std::wstring main = GetPrecalcFileName(reg, PRECALC_PLAIN, false, false);
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(NativePath(main)).parent_path(), folderError);
    int level = ReadSavedLevel(main, work, size);
    if (level >= GENERATOR_LAST_LEVEL && FileExists(main))
        return GENERATION_DONE;
    if (level == 0 || level >= GENERATOR_LAST_LEVEL) {
        std::fill(work, work + size, GENERATOR_UNDECIDED);
        level = 0;
    }
    ++level;

    uint64_t total = 0;
    for (;; ++level) {
        std::atomic<uint64_t> decided{0};
        if (level == GENERATOR_LAST_LEVEL) {
            // 4. The last level: what is undecided has no mate.
            for (uint64_t i = 0; i < size; ++i) {
                const uint16_t v = work[i] & GENERATOR_UNDECIDED;
                work[i] = v == GENERATOR_UNDECIDED ? 0 : v;
            }
        } else {
            const bool whiteLevel = level % 2 == 1;
            const uint16_t moves = static_cast<uint16_t>(level / 2 + 1);
            // 5. One level on the workers.
            const std::string missing = RunWorkers(threads, &reg, work, [&](int x, TLookup& lookup) {
                uint8_t sq[64];
                uint64_t mine = 0;
                for (uint64_t i = static_cast<uint64_t>(x); i < size; i += static_cast<uint64_t>(threads)) {
                    const uint16_t v = LoadWork(work, i);
                    if (whiteLevel ? (v & GENERATOR_UNDECIDED) != GENERATOR_UNDECIDED : (v & GENERATOR_BLACK_LOST) != 0)
                        continue;
                    if (!reg.SquaresOfIndex(i, sq) || IsEndgameKingInCheck(sq, !whiteLevel))
                        continue;
                    if (whiteLevel ? lookup.WhiteMates(sq, level) : lookup.BlackLost(sq, level)) {
                        const uint16_t now = whiteLevel ? static_cast<uint16_t>((v & GENERATOR_BLACK_LOST) | moves)
                                                        : static_cast<uint16_t>(v | GENERATOR_BLACK_LOST);
                        std::atomic_ref<uint16_t>(work[i]).store(now, std::memory_order_relaxed);
                        ++mine;
                    }
                }
                decided += mine;
            });
            if (!missing.empty()) {
                error = "The data of the type " + missing + " are needed first";
                return GENERATION_FAILED;
            }
        }
        total += decided;
        // 6. Save the level whole; a run killed later resumes after it.
        if (level != GENERATOR_LAST_LEVEL && !WriteLevel(main, work, size, level)) {
            error = "Error writing to file: " + NativePath(main) + ".work";
            return GENERATION_FAILED;
        }
        if (settings.m_Progress)
            settings.m_Progress(level, decided, total);
        if (level == GENERATOR_LAST_LEVEL)
            break;
        if (settings.m_nStopAfterLevel && level >= settings.m_nStopAfterLevel)
            return GENERATION_CANCELLED;
        if (decided == 0 && level > lowerPlies + 2)
            level = GENERATOR_LAST_LEVEL - 1;
    }
    // 7. The data file (one byte a value, two when a mate needs 255 moves
    //    or more), its packed copies, then the cache reads the new files.
    const std::vector<uint8_t> data =
        EncodeFinalValues(work, size,
                          static_cast<uint8_t>((reg.m_bHasPawns ? GLOBAL_FLAG_PAWNS_ON_48 : 0) |
                                               (reg.m_bUseMappings ? GLOBAL_FLAG_MAPPINGS : 0)));
    if (!WriteBytes(main, platform::TPreviousFile::BackUp, data.data(), data.size())) {
        error = "Error writing to file: " + NativePath(main);
        return GENERATION_FAILED;
    }
    if (!WriteLz4eFile(data.data(), data.size(), GetPrecalcFileName(reg, PRECALC_LZ4, false, false))) {
        error = "An error occurred during data compression";
        return GENERATION_FAILED;
    }
    // Five men and more: a random-access copy as well, for registers that
    //    do not fit into memory unpacked.
    if (reg.GetMenCount() >= 5 && !WritePackedLzwCopy(reg)) {
        error = "An error occurred during data compression";
        return GENERATION_FAILED;
    }
    // The work file has served; ".iter" stays as the mark of a finished run.
    platform::DeleteFile(main + L".work");
    if (platform::WriteWholeFile(main + L".iter", platform::TPreviousFile::Replace,
                                 LittleEndian32(GENERATOR_LAST_LEVEL)) != platform::TWriteResult::Written) {
        error = "Error writing to file: " + NativePath(main) + ".iter";
        return GENERATION_FAILED;
    }
    GlobalRegisterCache().DropGlobalRegisterOfType(reg.m_nTypeKey);
    return GENERATION_DONE;
}

namespace {

// The indexes named by a first-pass failure log: the number before the first
// comma of each line; lines without a comma are passed over.
bool ReadFirstPassIndexes(const std::wstring& log, uint64_t size, std::vector<bool>& marked)
{
    std::string text;
    if (!ReadFileToString(log, text))
        return false;
    marked.assign(static_cast<size_t>(size), false);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos || comma == 0 ||
            line.find_first_not_of("0123456789") != comma)
            continue;
        errno = 0;
        const unsigned long long index = std::strtoull(line.c_str(), nullptr, 10);
        if (errno == 0 && index < size)
            marked[static_cast<size_t>(index)] = true;
    }
    return true;
}

int SignedPlies(uint16_t plies)
{
    return plies == GLOBAL_VALUE_UNKNOWN ? -1 : plies;
}

}  // namespace

std::wstring PrecalcFailureLogName(const std::string& typeString, bool secondPass)
{
    return GetPrecalcBaseDirectory() + L"/PrecalcFailures" + ToWide(typeString) + (secondPass ? L"_pass2.txt" : L".txt");
}

bool CheckPrecalculatedData(const std::string& typeString, const TPrecalcCheckSettings& settings,
                            TPrecalcCheckResult& result, std::string& error)
{
    result = {};
    const uint64_t key = TypeKeyFromString(typeString);
    if (key)
        GlobalRegisterCache().DropGlobalRegisterOfType(key);  // the files as they are now
    TGlobalRegisterPtr reg = key ? GlobalRegisterCache().GetGlobalRegisterForKey(key, true) : nullptr;
    if (!reg) {
        error = "No information about positions of this type";
        return false;
    }
    const int threads = std::clamp(settings.m_nThreads, 1, 64);
    const uint64_t size = reg->PositionTypeDataSize();

    // 1. Second pass: the first pass's log must exist, and the second-pass
    //    log must have been merged into it by hand.
    const std::wstring firstLog = PrecalcFailureLogName(typeString, false);
    const std::wstring log = PrecalcFailureLogName(typeString, settings.m_bSecondPass);
    std::vector<bool> firstPass;
    if (settings.m_bSecondPass) {
        if (FileExists(log)) {
            error = "The second-pass log " + NativePath(log) + " exists already: merge it by hand into " +
                    NativePath(firstLog) + " first";
            return false;
        }
        if (!ReadFirstPassIndexes(firstLog, size, firstPass)) {
            error = "Cannot open file " + NativePath(firstLog);
            return false;
        }
    }
    // 2. Partially generated data: a stored 0 is no fault while the
    //    recomputed mate is at least as long as the longest stored.
    uint16_t partialLimit = 0;
    if (settings.m_bPartial) {
        std::set<uint64_t> none;
        const int16_t longest = CollectMaxMateIndexes(*reg, none, 0, false);
        if (longest > 0)
            partialLimit = static_cast<uint16_t>(2 * longest - 1);
    }
    // 3. Repairs go into the plain data file, unless it is missing or marks
    //    no complete data.
    const std::wstring main = GetPrecalcFileName(*reg, PRECALC_PLAIN, false, false);
    const int flags = ReadFirstByteOfFile(main);
    const int elementSize = flags >= 0 && (flags & GLOBAL_FLAG_TWO_BYTES) ? 2 : 1;
    std::FILE* update = nullptr;
    std::atomic<int> fixChoice{settings.m_nFixChoice};
    if (fixChoice != 0 && flags != 255)
        update = std::fopen(NativePath(main).c_str(), "rb+");
    if (!update && fixChoice != 0) {
        fixChoice = 0;
        platform::ui::WriteProgramLog("Cannot open file " + NativePath(main) +
                                      " for update.\nAny detected incoherencies will not be fixed.");
    }

    std::mutex logLock;  // the log, the update file and the counters below
    uint64_t faultCount = 0;
    std::mutex progressLock;
    std::atomic<uint64_t> processed{0};
    std::atomic<uint64_t> reported{0};  // written under progressLock
    auto progress = [&]() {
        const uint64_t now = ++processed;
        if (!settings.m_Progress || now < reported + settings.m_nProgressEvery)
            return;
        std::lock_guard<std::mutex> lock(progressLock);
        if (now < reported + settings.m_nProgressEvery)
            return;
        reported = now;
        TPrecalcCheckResult sofar;
        {
            std::lock_guard<std::mutex> counters(logLock);
            sofar.m_nFaults = faultCount;
            sofar.m_nFixable = result.m_nFixable;
            sofar.m_nFixed = result.m_nFixed;
        }
        sofar.m_nChecked = now;
        settings.m_Progress(static_cast<double>(now) / static_cast<double>(size), sofar);
    };
    std::vector<std::pair<uint64_t, int16_t>> repairs;
    std::vector<std::vector<uint64_t>> faults(static_cast<size_t>(threads));
    std::atomic<uint64_t> checked{0};
    const std::string missing = RunWorkers(threads, nullptr, nullptr, [&](int x, TLookup& lookup) {
        uint8_t sq[64];
        uint64_t mine = 0;
        for (uint64_t i = 1 + static_cast<uint64_t>(x); i < size; i += static_cast<uint64_t>(threads)) {
            progress();
            const uint16_t stored = reg->ValueAtIndex(i);
            if (settings.m_bSecondPass && !firstPass[static_cast<size_t>(i)] && stored != 0)
                continue;
            uint16_t expected = 0;
            if (reg->SquaresOfIndex(i, sq) && !IsEndgameKingInCheck(sq, false))
                expected = Recompute(lookup, sq);
            ++mine;
            // An unknown value is a fault, never a fix.
            bool fault = stored != expected || stored == GLOBAL_VALUE_UNKNOWN;
            if (fault && partialLimit && stored == 0 && expected >= partialLimit)
                fault = false;
            if (!fault)
                continue;
            faults[static_cast<size_t>(x)].push_back(i);
            const bool fixable = expected != GLOBAL_VALUE_UNKNOWN && stored != GLOBAL_VALUE_UNKNOWN &&
                                 (stored == 0 || (expected > 0 && expected < stored));
            std::lock_guard<std::mutex> lock(logLock);
            ++faultCount;
            if (fixChoice == -1 && stored == 0)
                fixChoice = platform::ui::ShowMessageBox(nullptr, L"Error encountered. Try fix?", L"Question",
                                                         platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) ==
                                    platform::ui::IDYES
                                ? 1
                                : 0;
            if (std::FILE* f = std::fopen(NativePath(log).c_str(), "ab")) {
                const std::string line = std::to_string(i) + "," + WriteFenPlacement(sq) + " w - - 0 1," +
                                         std::to_string(SignedPlies(stored)) + "," +
                                         std::to_string(SignedPlies(expected)) + "\n";
                std::fwrite(line.data(), 1, line.size(), f);
                std::fclose(f);
            }
            if (!fixable)
                continue;
            ++result.m_nFixable;
            if (fixChoice != 1 || !update)
                continue;
            const int16_t moves = static_cast<int16_t>(expected / 2 + 1);
            const uint8_t bytes[2] = {static_cast<uint8_t>(moves), static_cast<uint8_t>(moves >> 8)};
            if (fseeko(update, static_cast<off_t>(i * elementSize), SEEK_SET) == 0 &&
                std::fwrite(bytes, 1, static_cast<size_t>(elementSize), update) == static_cast<size_t>(elementSize)) {
                ++result.m_nFixed;
                repairs.emplace_back(i, moves);
            }
        }
        checked += mine;
    });
    if (update)
        std::fclose(update);
    if (!missing.empty()) {
        error = "The data of the type " + missing + " are needed first";
        return false;
    }
    // 4. The register in memory takes the repairs after the loop, so that no
    //    recomputation reads a value another worker is writing. Its packed
    //    copies are older than the mended file now and are made again at
    //    the next load.
    for (const auto& [index, moves] : repairs) {
        try {
            reg->SetMateByIndex(index, moves);
        } catch (const std::string&) {
        }
    }
    if (!repairs.empty())
        GlobalRegisterCache().DropGlobalRegisterOfType(key);
    result.m_nChecked = checked;
    for (const auto& f : faults) {
        result.m_nFaults += f.size();
        result.m_FaultIndexes.insert(result.m_FaultIndexes.end(), f.begin(), f.end());
    }
    std::sort(result.m_FaultIndexes.begin(), result.m_FaultIndexes.end());
    if (result.m_FaultIndexes.size() > 100)
        result.m_FaultIndexes.resize(100);
    return true;
}

bool CheckPrecalculatedData(const std::string& typeString, int threads, TPrecalcCheckResult& result,
                            std::string& error)
{
    TPrecalcCheckSettings settings;
    settings.m_nThreads = threads;
    return CheckPrecalculatedData(typeString, settings, result, error);
}
