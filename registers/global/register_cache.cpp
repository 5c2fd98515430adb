#include "registers/global/register_cache.h"

#include <algorithm>
#include <set>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/file_utils.h"
#include "platform/sync.h"
#include "platform/system.h"
#include "platform/ui/message.h"
#include "platform/text_utils.h"
#include "registers/global/packed_versions.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "storage/lz4_codec.h"
#include "storage/packed_buffer.h"

namespace {

std::atomic<uint64_t> g_nPrecalcMemoryBudget{platform::GetMemoryStatus().m_nTotalPhysical / 5};

uint64_t NowMs()
{
    return platform::GetTickCount64();
}

// Applies the flags element: element size and combination mappings. False
// when the mappings the data were written with cannot be made.
bool ApplyDataFlags(TGlobalRegister& reg, int flags)
{
    if (flags < 0)
        flags = 0;
    reg.m_bUseMappings = (flags & GLOBAL_FLAG_MAPPINGS) != 0;
    if (reg.m_bUseMappings && !BuildPositionTypeMappings(reg))
        return false;
    reg.ComputeIndexMultipliers();
    reg.m_nElementSize = (flags & GLOBAL_FLAG_TWO_BYTES) && reg.m_sTypeString.size() >= 1 ? 2 : 1;
    return true;
}

// A warning about data files. Loads run on search threads too, which must
// never wait for a question: there the text goes to the program log.
void WarnAboutData(const std::wstring& text)
{
    if (platform::ui::IsGuiThread())
        platform::ui::ShowMessageBox(nullptr, text, WarningCaption(), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    else
        platform::ui::WriteProgramLog(platform::ui::ToUtf8(text));
}

void WarnImproperSize(const std::wstring& name, int64_t size, uint64_t expected)
{
    WarnAboutData(L"Data file size and/or its header seems improper:\n\n" + name + L"\n\nFile size=" +
                  std::to_wstring(size < 0 ? 0 : size) + L"\nExpected file size=" + std::to_wstring(expected));
}

// A packed copy older than the plain data file it was made from (the plain
// file was mended or replaced since) would hide the newer values: it is
// removed, and made again from the plain file once that is loaded.
bool RemoveStaleCopy(const std::wstring& plain, const std::wstring& copy)
{
    std::error_code e1, e2;
    const auto plainTime = std::filesystem::last_write_time(NativePath(plain), e1);
    const auto copyTime = std::filesystem::last_write_time(NativePath(copy), e2);
    if (e1 || e2 || copyTime >= plainTime)
        return false;
    WarnAboutData(L"The packed copy is older than its data file and is made again:\n\n" + copy);
    platform::DeleteFile(copy);
    return true;
}

bool LoadLz4DataFile(TGlobalRegister& reg, const std::wstring& name)
{
    char* file = nullptr;
    int64_t length = 0;
    if (!ReadWholeFileW(name, file, length) || length <= 0) {
        std::free(file);
        return false;
    }
    uint8_t* data = nullptr;
    uint64_t size = 0;
    const bool decoded = DecodeLz4Block(reinterpret_cast<const uint8_t*>(file), static_cast<uint64_t>(length), data, size);
    std::free(file);
    if (!decoded || size == 0 || !ApplyDataFlags(reg, data[0])) {
        std::free(data);
        return false;
    }
    const uint64_t expected = reg.PositionTypeDataSize() * reg.m_nElementSize;
    if (size != expected) {
        std::free(data);
        WarnImproperSize(name, static_cast<int64_t>(size), expected);
        return false;
    }
    reg.m_pData.reset(new (std::nothrow) uint8_t[size]);
    if (!reg.m_pData) {
        std::free(data);
        return false;
    }
    std::copy(data, data + size, reg.m_pData.get());
    std::free(data);
    reg.m_nDataBytes = size;
    reg.m_nStorageKind = STORAGE_RAW;
    return true;
}

}  // namespace

bool LoadPackedIntoLzwBuffer(TGlobalRegister& reg, const std::wstring& name, bool diskMode)
{
    TPackedLzwHeader header;
    if (!FileExists(name) || !ReadPackedLzwHeader(name, header) || !ApplyDataFlags(reg, header.m_nFlags))
        return false;
    if (header.m_nElementCount != reg.PositionTypeDataSize())
        return false;
    std::unique_ptr<CRandomAccessPackedBufferBase> buffer(MakeRandomAccessLZWBuffer(
        reg.m_nElementSize == 2, header.m_nBlockSize == 8192 ? 8192 : 16384, 8, header.m_bPlainDictionary));
    TGlobalRegisterFileCache& cache = GlobalRegisterCache();
    if (!buffer->Load(name, diskMode || header.m_nLength > GetPrecalcMemoryBudget() / 4) ||
        !cache.CheckSubRegisterMemoryQuota(buffer->GetMemoryUsage(), reg.m_nTypeKey))
        return false;
    reg.UnloadGlobalRegisterData();
    reg.m_pPackedBuffer = std::move(buffer);
    reg.m_nStorageKind = STORAGE_PACKED;
    return true;
}

bool WritePackedLzwCopy(const TGlobalRegister& reg)
{
    return WritePackedLzwCopy(reg, GetPrecalcFileName(reg, PRECALC_PLAIN, false, false),
                              GetPrecalcFileName(reg, PRECALC_PACKED_LZW, false, false));
}

bool WritePackedLzwCopy(const TGlobalRegister& reg, const std::wstring& plain, const std::wstring& packed)
{
    const int flags = ReadFirstByteOfFile(plain);
    if (flags < 0)
        return false;
    std::FILE* in = std::fopen(NativePath(plain).c_str(), "rb");
    if (!in)
        return false;
    const bool wide = (flags & GLOBAL_FLAG_TWO_BYTES) != 0;
    std::unique_ptr<CRandomAccessPackedBufferBase> writer(MakeRandomAccessLZWBuffer(wide, 16384, 1, true));
    const bool written = writer->SaveIncremental(packed, in,
                                                 reg.PositionTypeDataSize(),
                                                 static_cast<uint16_t>(flags & (GLOBAL_FLAG_MAPPINGS | GLOBAL_FLAG_TWO_BYTES)));
    std::fclose(in);
    return written;
}

int16_t CollectMaxMateIndexes(TGlobalRegister& reg, std::set<uint64_t>& indexes, uint64_t limit, bool useCache)
{
    if (useCache) {
        const int16_t cached = LoadMaxMateIndexes(reg, indexes);
        if (cached != -1)
            return cached;
        limit = ~uint64_t(0);  // the cache file is written complete
    }
    // A packed buffer decodes each block once for the whole scan.
    if (reg.m_nStorageKind == STORAGE_PACKED && reg.m_pPackedBuffer) {
        const int16_t moves = static_cast<int16_t>(reg.m_pPackedBuffer->CollectMaxValueIndexes(
            indexes, static_cast<uint32_t>(std::min<uint64_t>(limit, 0xFFFFFFFF))));
        if (useCache && !indexes.empty())
            SaveMaxMateIndexes(reg, moves, indexes);
        return moves;
    }
    // 1. The maximum, read through the register's own storage.
    const uint64_t count = reg.PositionTypeDataSize();
    uint16_t best = 0;
    for (uint64_t i = 1; i < count; ++i) {
        const uint16_t v = reg.ValueAtIndex(i);
        if (v != GLOBAL_VALUE_UNKNOWN && v > best)
            best = v;
    }
    // 2. The indexes that hold it; equal men without mappings give several
    //    indexes for one position, kept once.
    const bool duplicates = reg.HasRepeatedPieceLetter() && !reg.m_bUseMappings;
    std::set<std::string> positions;
    for (uint64_t i = 1; i < count && best > 0 && indexes.size() < limit; ++i) {
        if (reg.ValueAtIndex(i) != best)
            continue;
        if (duplicates) {
            uint8_t sq[64];
            reg.SquaresOfIndex(i, sq);
            if (!positions.insert(std::string(reinterpret_cast<const char*>(sq), 64)).second)
                continue;
        }
        indexes.insert(i);
    }
    const int16_t moves = static_cast<int16_t>(best ? (best + 1) / 2 : 0);
    if (useCache && !indexes.empty() && (reg.m_pDiskFile || reg.m_nStorageKind == STORAGE_PACKED))
        SaveMaxMateIndexes(reg, moves, indexes);
    return moves;
}

void SetPrecalcMemoryBudget(uint64_t bytes)
{
    g_nPrecalcMemoryBudget = bytes;
}

uint64_t GetPrecalcMemoryBudget()
{
    return g_nPrecalcMemoryBudget;
}

bool LoadGlobalRegisterData(TGlobalRegister& reg, bool inMemory)
{
    if (reg.m_sTypeString.empty())
        return false;
    TGlobalRegisterFileCache& cache = GlobalRegisterCache();
    // The names in the program's folder [0] and in the alternate one [1]
    // (empty without "PrecalcPath").
    struct TNames {
        std::wstring m_Plain, m_Lz4, m_Lzw;
    } names[2];
    bool staleLz4[2] = {};
    for (int a = 0; a < 2; ++a) {
        names[a] = {GetPrecalcFileName(reg, PRECALC_PLAIN, false, a), GetPrecalcFileName(reg, PRECALC_LZ4, false, a),
                    GetPrecalcFileName(reg, PRECALC_PACKED_LZW, false, a)};
        if (names[a].m_Plain.empty())
            continue;
        staleLz4[a] = RemoveStaleCopy(names[a].m_Plain, names[a].m_Lz4);
        if (RemoveStaleCopy(names[a].m_Plain, names[a].m_Lzw))
            WritePackedLzwCopy(reg, names[a].m_Plain, names[a].m_Lzw);
    }
    // 1. An ".lz4" copy, whole into memory: the program's folder first.
    const uint64_t indexes = reg.PositionTypeDataSize();
    for (const TNames& n : names)
        if (!n.m_Lz4.empty() && FileExists(n.m_Lz4) && cache.CheckSubRegisterMemoryQuota(indexes, reg.m_nTypeKey) &&
            LoadLz4DataFile(reg, n.m_Lz4))
            return true;
    // The random-access copy, the alternate folder's first: as a packed
    // buffer, or unpacked whole when no plain file exists.
    auto loadPacked = [&](bool plainExists) {
        const int use = GetPackedForRandomAccess();
        for (int a : {1, 0})
            if (!names[a].m_Lzw.empty() && FileExists(names[a].m_Lzw)) {
                if (use >= 2)
                    return LoadPackedIntoLzwBuffer(reg, names[a].m_Lzw, false);
                return !plainExists && UnpackLzwWhole(reg, names[a].m_Lzw, names[0].m_Plain);
            }
        return false;
    };
    // 2. The plain file, the alternate folder's first: its size must be the
    //    type's, else it is refused, so that no index ever reads past the data.
    int chosen = -1;
    for (int a : {1, 0})
        if (chosen < 0 && !names[a].m_Plain.empty() && FileExists(names[a].m_Plain))
            chosen = a;
    if (chosen < 0 || !ApplyDataFlags(reg, ReadFirstByteOfFile(names[chosen].m_Plain)))
        return loadPacked(false);
    const std::wstring& plain = names[chosen].m_Plain;
    const uint64_t expected = reg.PositionTypeDataSize() * reg.m_nElementSize;
    const int64_t size = GetFileSize64(plain);
    if (size < 0 || static_cast<uint64_t>(size) != expected) {
        WarnImproperSize(plain, size, expected);
        return false;
    }
    std::FILE* f = std::fopen(NativePath(plain).c_str(), "rb");
    if (!f)
        return false;
    // 3. Into memory while the budget allows, else the packed copy, else
    //    read on demand.
    const uint64_t limit = platform::GetMemoryStatus().m_nTotalPhysical / 2;
    if ((inMemory || expected < GetPrecalcMemoryBudget() / 4) && expected <= limit &&
        cache.CheckSubRegisterMemoryQuota(expected, reg.m_nTypeKey)) {
        reg.m_pData.reset(new (std::nothrow) uint8_t[expected]);
        if (reg.m_pData && std::fread(reg.m_pData.get(), 1, expected, f) == expected) {
            std::fclose(f);
            reg.m_nDataBytes = expected;
            reg.m_nStorageKind = STORAGE_RAW;
            // 255 is "no value" in one-byte data: a complete generation
            // leaves none.
            if (reg.m_nElementSize == 1 && std::find(reg.m_pData.get() + 1, reg.m_pData.get() + expected, 255) !=
                                               reg.m_pData.get() + expected)
                WarnAboutData(L"Dane dla pozycji typu " + ToWide(reg.m_sTypeString) +
                              L" wyglądają na nie do końca wygenerowane.");
            if (staleLz4[chosen])
                WriteLz4eFile(reg.m_pData.get(), expected, names[chosen].m_Lz4);
            return true;
        }
        reg.m_pData.reset();
        std::rewind(f);
    }
    if (loadPacked(true)) {
        std::fclose(f);
        return true;
    }
    reg.m_pDiskFile = f;
    reg.m_nStorageKind = STORAGE_RAW;
    PreparePackedVersions(reg, plain, 3);
    return true;
}

TGlobalRegisterPtr TGlobalRegisterFileCache::FindLoadedGlobalRegister(uint64_t key)
{
    std::lock_guard<std::mutex> lock(m_MapLock);
    auto it = m_Registers.find(key);
    if (it == m_Registers.end() || !it->second)
        return nullptr;
    it->second->m_nLastAccess = NowMs();
    return it->second;
}

TGlobalRegisterPtr TGlobalRegisterFileCache::GetGlobalRegisterForKey(uint64_t key, bool inMemory)
{
    if (key == 0 || TypeStringFromKey(key).empty())
        return nullptr;
    {
        // 1. Known already, or being loaded by another thread: wait for it.
        std::unique_lock<std::mutex> lock(m_MapLock);
        for (;;) {
            auto it = m_Registers.find(key);
            if (it != m_Registers.end()) {
                if (it->second)
                    it->second->m_nLastAccess = NowMs();
                return it->second;
            }
            if (!m_PendingLoads.count(key))
                break;
            m_LoadEnded.wait(lock);
        }
        m_PendingLoads[key] = 0;
    }
    // 2. Load outside the lock; other types load meanwhile.
    TGlobalRegisterPtr reg;
    try {
        reg = std::make_shared<TGlobalRegister>(key);
        if (!LoadGlobalRegisterData(*reg, inMemory))
            reg.reset();
    } catch (...) {
        reg.reset();
    }
    if (reg) {
        reg->m_nLastAccess = NowMs();
        reg->m_bLoaded = 1;
    }
    {
        std::lock_guard<std::mutex> lock(m_MapLock);
        m_Registers[key] = reg;
        m_PendingLoads.erase(key);
    }
    m_LoadEnded.notify_all();
    return reg;
}

TGlobalRegisterPtr TGlobalRegisterFileCache::GetGlobalRegisterForPosition(const TChessboard& position)
{
    return GetGlobalRegisterForKey(GetPositionTypeKey(position));
}

void TGlobalRegisterFileCache::DropGlobalRegisterOfType(uint64_t key)
{
    TGlobalRegisterPtr dropped;  // released after the lock
    std::lock_guard<std::mutex> lock(m_MapLock);
    auto it = m_Registers.find(key);
    if (it != m_Registers.end()) {
        dropped = std::move(it->second);
        m_Registers.erase(it);
    }
}

void TGlobalRegisterFileCache::UnloadGlobalRegisterFiles(bool idleOnly)
{
    std::vector<TGlobalRegisterPtr> released;  // freed after the lock
    std::lock_guard<std::mutex> lock(m_MapLock);
    for (auto it = m_Registers.begin(); it != m_Registers.end();) {
        // Idle: the cache holds the only reference.
        if (!idleOnly || (it->second && it->second.use_count() == 1)) {
            released.push_back(std::move(it->second));
            it = m_Registers.erase(it);
        } else {
            ++it;
        }
    }
}

uint64_t TGlobalRegisterFileCache::UsedMemoryLocked(uint64_t exceptKey) const
{
    uint64_t sum = 0;
    for (const auto& [key, reg] : m_Registers)
        if (reg)
            sum += reg->GetRegisterMemorySize();
    for (const auto& [key, bytes] : m_PendingLoads)
        if (key != exceptKey)
            sum += bytes;
    return sum;
}

uint64_t TGlobalRegisterFileCache::SumGlobalRegisterMemory()
{
    std::lock_guard<std::mutex> lock(m_MapLock);
    return UsedMemoryLocked(0);
}

bool TGlobalRegisterFileCache::CheckSubRegisterMemoryQuota(uint64_t size, uint64_t key)
{
    const uint64_t budget = GetPrecalcMemoryBudget();
    if (size >= budget)
        return false;
    std::vector<TGlobalRegisterPtr> evicted;  // freed after the lock
    std::lock_guard<std::mutex> lock(m_MapLock);
    uint64_t used = UsedMemoryLocked(key);
    if (used + size > budget) {
        // Least recently used idle registers go first.
        std::vector<std::pair<uint64_t, uint64_t>> idle;  // last access, key
        for (const auto& [k, reg] : m_Registers)
            if (reg && reg.use_count() == 1 && reg->GetRegisterMemorySize() > 0)
                idle.emplace_back(reg->m_nLastAccess.load(), k);
        std::sort(idle.begin(), idle.end());
        for (const auto& [tick, k] : idle) {
            if (used + size <= budget)
                break;
            auto it = m_Registers.find(k);
            used -= it->second->GetRegisterMemorySize();
            evicted.push_back(std::move(it->second));
            m_Registers.erase(it);
        }
        if (used + size > budget)
            return false;
    }
    // A load under way counts against the loads of other types.
    if (auto pending = m_PendingLoads.find(key); pending != m_PendingLoads.end())
        pending->second = size;
    return true;
}

size_t TGlobalRegisterFileCache::CachedTypeCount()
{
    std::lock_guard<std::mutex> lock(m_MapLock);
    return m_Registers.size();
}

void TGlobalRegisterFileCache::VisitEntries(
    const std::function<void(uint64_t key, const TGlobalRegisterPtr& reg)>& visit)
{
    std::lock_guard<std::mutex> lock(m_MapLock);
    for (const auto& [key, reg] : m_Registers)
        visit(key, reg);
}

size_t TGlobalRegisterFileCache::PendingLoadCount()
{
    std::lock_guard<std::mutex> lock(m_MapLock);
    return m_PendingLoads.size();
}

TGlobalRegisterFileCache& GlobalRegisterCache()
{
    static TGlobalRegisterFileCache cache;
    return cache;
}
