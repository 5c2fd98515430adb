#include "registers/temporary/register_files.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "platform/system.h"
#include "platform/ui/message.h"
#include "registers/temporary/register_logs.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/register_statistics.h"
#include "registers/temporary/temporary_register.h"
#include "storage/lz4_codec.h"

namespace {

using platform::ui::FromUtf8;
using platform::ui::MB_ICONINFORMATION;
using platform::ui::MB_ICONWARNING;
using platform::ui::MB_OK;
using platform::ui::ShowMessageBox;

constexpr size_t GROUP_HEADER = 12;
constexpr size_t RECORD = 68;
const char* const PLAIN_READ_ERROR = "Error reading file in TAggregatedTemporaryChessboardRegister::Load";

struct TFreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using TBuffer = std::unique_ptr<uint8_t, TFreeDeleter>;

void EncodeHeader(uint64_t key, uint8_t header[GROUP_HEADER])
{
    std::memset(header, 0xFF, 4);
    for (int i = 0; i < 8; ++i)
        header[4 + i] = static_cast<uint8_t>(key >> (8 * i));
}

// Elements of a register file, from memory or from a file read in pieces.
class TElementSource {
public:
    TElementSource(const uint8_t* data, uint64_t size) : m_pData(data), m_nSize(size) {}
    TElementSource(std::FILE* file, uint64_t size) : m_pFile(file), m_nSize(size), m_Window(1 << 20) {}

    uint64_t Remaining() const { return m_nSize - m_nPosition; }
    // Makes n bytes (n <= 68) readable at Peek(); false when the file gave fewer.
    bool Ensure(size_t n)
    {
        if (!m_pFile)
            return true;
        if (m_nWindowEnd - m_nWindowStart >= n)
            return true;
        size_t have = m_nWindowEnd - m_nWindowStart;
        std::memmove(m_Window.data(), m_Window.data() + m_nWindowStart, have);
        m_nWindowStart = 0;
        m_nWindowEnd = have;
        uint64_t want = m_Window.size() - have;
        uint64_t left = Remaining() - have;
        if (want > left)
            want = left;
        size_t got = std::fread(m_Window.data() + have, 1, static_cast<size_t>(want), m_pFile);
        m_nWindowEnd += got;
        return m_nWindowEnd >= n;
    }
    const uint8_t* Peek() const { return m_pFile ? m_Window.data() + m_nWindowStart : m_pData + m_nPosition; }
    void Skip(size_t n)
    {
        m_nPosition += n;
        if (m_pFile)
            m_nWindowStart += n;
    }

private:
    const uint8_t* m_pData = nullptr;
    std::FILE* m_pFile = nullptr;
    uint64_t m_nSize;
    uint64_t m_nPosition = 0;
    std::vector<uint8_t> m_Window;
    size_t m_nWindowStart = 0, m_nWindowEnd = 0;
};

bool IsInvalidSquareByte(uint8_t b)
{
    if (!(b & 0x80))
        return false;
    switch (b & 0x1F) {
    case 1: case 2: case 4: case 8: case 12: case 16: return false;
    default: return true;
    }
}

// Walks the elements; f(key, record) for each record. Throws the plain-file
// read error when bytes are left that form no whole element.
template <typename F>
void ParseElements(TElementSource& source, bool strictEnd, F f)
{
    uint64_t key = 0;
    bool first = true;
    for (;;) {
        uint64_t remaining = source.Remaining();
        if (remaining >= GROUP_HEADER) {
            if (!source.Ensure(GROUP_HEADER))
                throw std::string(PLAIN_READ_ERROR);
            const uint8_t* p = source.Peek();
            if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF) {
                key = 0;
                for (int i = 0; i < 8; ++i)
                    key |= static_cast<uint64_t>(p[4 + i]) << (8 * i);
                source.Skip(GROUP_HEADER);
                first = false;
                continue;
            }
        }
        if (remaining >= RECORD) {
            if (!source.Ensure(RECORD))
                throw std::string(PLAIN_READ_ERROR);
            const uint8_t* p = source.Peek();
            bool skip = false;
            if (first) {
                skip = true;
                for (int i = 0; i < 66 && skip; ++i)
                    skip = p[i] == 0;
            }
            if (!skip)
                f(key, p);
            source.Skip(RECORD);
            first = false;
            continue;
        }
        // Bytes that form no whole element: the file was cut inside a record.
        if (remaining != 0 && strictEnd)
            throw std::string(PLAIN_READ_ERROR);
        return;
    }
}

bool LoadRegister(TAggregatedTemporaryChessboardRegister& reg, std::FILE* file, uint32_t bucketCount,
                  uint64_t fileSize, TRegisterLoadStatistics* statistics, bool logging)
{
    uint8_t tag[4];
    if (std::fread(tag, 1, 4, file) < 4)
        throw std::string("Error - data file is empty.");

    TBuffer body;
    uint64_t bodySize = 0;
    if (IsLz4Tag(tag)) {
        if (fileSize > 0xFFFFFFFFull + 32)
            throw std::string("Error allocating memory");
        TBuffer packed(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(fileSize) + 16)));
        if (!packed)
            throw std::string("Error allocating memory");
        std::memcpy(packed.get(), tag, 4);
        if (fileSize < 4 || std::fread(packed.get() + 4, 1, static_cast<size_t>(fileSize - 4), file) != fileSize - 4)
            throw std::string("Error reading file");
        uint8_t* out = nullptr;
        uint64_t outSize = 0;
        if (!DecodeLz4Block(packed.get(), fileSize, out, outSize)) {
            std::free(out);
            throw std::string("An error occurred during LZ4 decompression.");
        }
        body.reset(out);
        bodySize = outSize;
        if (logging) {
            std::string dump = RegisterSettings().m_WorkingDirectory + "/UncompressedTmpRegLoadData.tmpReg";
            if (std::FILE* d = std::fopen(dump.c_str(), "wb")) {
                std::fwrite(body.get(), 1, static_cast<size_t>(bodySize), d);
                std::fclose(d);
            }
        }
    } else if (std::fseek(file, 0, SEEK_SET) != 0) {
        throw std::string(PLAIN_READ_ERROR);
    }

    // First pass: the whole input must be readable before the register is touched.
    {
        TElementSource check = body ? TElementSource(body.get(), bodySize) : TElementSource(file, fileSize);
        ParseElements(check, !body, [](uint64_t, const uint8_t*) {});
        if (!body && std::fgetc(file) != EOF)
            throw std::string(PLAIN_READ_ERROR);  // longer than its size said
        if (!body && std::fseek(file, 0, SEEK_SET) != 0)
            throw std::string(PLAIN_READ_ERROR);
    }

    SetRegisterDepth(reg, bucketCount, true);
    bool valid = true;
    TElementSource source = body ? TElementSource(body.get(), bodySize) : TElementSource(file, fileSize);
    ParseElements(source, !body, [&](uint64_t key, const uint8_t* record) {
        uint16_t a = static_cast<uint16_t>(record[0] | (record[1] << 8));
        uint16_t b = static_cast<uint16_t>(record[2] | (record[3] << 8));
        const uint8_t* squares = record + 4;
        if (statistics) {
            ++statistics->m_nRecords;
            int16_t m = static_cast<int16_t>(a) > static_cast<int16_t>(b) ? static_cast<int16_t>(a)
                                                                          : static_cast<int16_t>(b);
            if (m != 0) {
                if (static_cast<uint16_t>(m) < statistics->m_nLowestLevel)
                    statistics->m_nLowestLevel = static_cast<uint16_t>(m);
                if (static_cast<uint16_t>(m) > statistics->m_nHighestLevel)
                    statistics->m_nHighestLevel = static_cast<uint16_t>(m);
            }
        }
        for (int i = 0; i < 64; ++i)
            if (IsInvalidSquareByte(squares[i]))
                valid = false;
        uint32_t keyLow = static_cast<uint32_t>(key), keyHigh = static_cast<uint32_t>(key >> 32);
        auto insertMain = [&](uint16_t n, bool mate) {
            if (MakeRoomForInsert(reg, reg, reg.m_nCapacity))
                InsertLoadedRecord(reg, n, squares, mate);
        };
        if (a != 0) {
            if (statistics)
                ++(key ? statistics->m_nSubMate : statistics->m_nMainMate);
            if (key)
                reg.InsertIntoSubRegister(a, squares, keyLow, keyHigh, false);
            else
                insertMain(a, true);
        }
        if (b != 0) {
            if (statistics)
                ++(key ? statistics->m_nSubNoMate : statistics->m_nMainNoMate);
            if (key)
                reg.InsertIntoSubRegister(b, squares, keyLow, keyHigh, true);
            else
                insertMain(b, false);
        }
        if (logging)
            LogTmpRegLoad(static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int32_t>(keyLow),
                          static_cast<int32_t>(keyHigh), squares);
    });
    return valid;
}

// Fills the buffer with the plain form; returns the level at which the
// limit stopped it, 0 when every level fitted.
uint16_t FillBuffer(TAggregatedTemporaryChessboardRegister& reg, uint8_t* buffer, uint64_t size, uint64_t& written,
                    uint16_t topLevel)
{
    TSharedLockGuard guard(&reg.m_Lock);
    for (int p = topLevel; p >= 1; p -= 2) {
        uint16_t level = static_cast<uint16_t>(p);
        auto table = [&](TTemporaryChessboardRegister<0>* main, TSubRegister* sub, uint64_t key) {
            // Headers are written only where they fit whole.
            if (written + GROUP_HEADER > size)
                return false;
            EncodeHeader(key, buffer + written);
            written += GROUP_HEADER;
            TSharedLockGuard tableGuard(main ? &main->m_TableLock : &sub->m_TableLock);
            TRegisterCombinedMap& items = main ? main->m_Items : sub->m_Items;
            return items.SaveExactToBuffer(buffer, size, written, level);
        };
        if (!table(&reg.MainTable(), nullptr, 0))
            return level;
        for (auto& [key, sub] : reg.m_SubRegisters)
            if (!table(nullptr, sub, key))
                return level;
    }
    return 0;
}

}  // namespace

bool TAggregatedTemporaryChessboardRegister::SaveExact(std::FILE* file, uint64_t byteLimit, uint64_t& bytesWritten,
                                                       uint16_t level)
{
    // The walk holds the register's lock shared, so the map of sub-registers
    // and the bucket arrays stay put while searches insert beside it.
    TSharedLockGuard guard(&m_Lock);
    auto writeTable = [&](uint64_t key, TRecursiveRWSpinLock& lock, TRegisterCombinedMap& items) {
        uint8_t header[GROUP_HEADER];
        EncodeHeader(key, header);
        if (std::fwrite(header, 1, GROUP_HEADER, file) != GROUP_HEADER)
            throw std::string("Cannot write in TAggregatedTemporaryChessboardRegister::SaveExact");
        bytesWritten += GROUP_HEADER;
        TSharedLockGuard tableGuard(&lock);
        return items.SaveExact(file, byteLimit, bytesWritten, level);
    };
    if (!writeTable(0, m_TableLock, m_Items))
        return false;
    for (auto& [key, sub] : m_SubRegisters)
        if (!writeTable(key, sub->m_TableLock, sub->m_Items))
            return false;
    return true;
}

bool TAggregatedTemporaryChessboardRegister::Load(std::FILE* file, uint32_t bucketCount, uint64_t fileSize,
                                                  TRegisterLoadStatistics* statistics)
{
    return LoadRegister(*this, file, bucketCount, fileSize, statistics, true);
}

bool LoadTemporaryRegisterQuiet(TAggregatedTemporaryChessboardRegister& reg, std::FILE* file, uint32_t bucketCount,
                                uint64_t fileSize, TRegisterLoadStatistics* statistics)
{
    return LoadRegister(reg, file, bucketCount, fileSize, statistics, false);
}

uint8_t SaveTemporaryRegisterFile(platform::ui::TWindowHandle window, TAggregatedTemporaryChessboardRegister& reg,
                                  uint16_t stipulationPlies, const std::wstring& path, bool compress, bool quiet)
{
    TRegisterSettings& settings = RegisterSettings();
    uint64_t limitMB = static_cast<uint64_t>(quiet ? settings.m_nAutoSaveMB.load() : settings.m_nSaveDialogLimitMB.load());
    uint64_t limit = limitMB * 1048576ull;
    uint64_t written = 0;
    uint16_t topLevel = static_cast<uint16_t>(2 * ((stipulationPlies + 1) / 2) - 1);
    uint16_t stoppedAt = 0;
    uint8_t result = 1;
    const auto fill = [&](std::FILE* file) {
        bool plain = !compress;
        if (compress) {
            uint64_t size = platform::GetMemoryStatus().m_nTotalPhysical / 4;
            if (5 * limit < size)
                size = 5 * limit;
            TBuffer buffer(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size ? size : 1))));
            uint8_t* packed = nullptr;
            uint64_t packedLength = 0;
            if (buffer) {
                stoppedAt = FillBuffer(reg, buffer.get(), size, written, topLevel);
                if (!CompressLz4Auto(buffer.get(), written, packed, packedLength)) {
                    std::free(packed);
                    packed = nullptr;
                }
            }
            buffer.reset();
            if (!packed) {
                plain = true;
                result = 255;
                written = 0;
                stoppedAt = 0;
                if (!quiet)
                    ShowMessageBox(window, L"Compression will be skipped - not enough memory to allocate buffer.",
                                   L"Warning", MB_OK | MB_ICONINFORMATION);
            } else {
                TBuffer owner(packed);
                if (std::fwrite(packed, 1, static_cast<size_t>(packedLength), file) != packedLength)
                    return false;
            }
        }
        if (plain) {
            for (int p = topLevel; p >= 1; p -= 2) {
                if (!reg.SaveExact(file, limit, written, static_cast<uint16_t>(p))) {
                    stoppedAt = static_cast<uint16_t>(p);
                    break;
                }
            }
        }
        return true;
    };
    // The file is written whole beside the old one, which becomes ".BAK"
    // only then: a save cut short (a full disk) leaves both as they were.
    platform::TWriteResult outcome;
    try {
        outcome = platform::WriteWholeFile(path, platform::TPreviousFile::BackUp, fill);
    } catch (...) {
        outcome = platform::TWriteResult::NotWritten;
    }
    if (outcome != platform::TWriteResult::Written) {
        if (!quiet)
            ShowMessageBox(window,
                           (outcome == platform::TWriteResult::NotOpened ? L"Error opening file "
                                                                         : L"Error writing to file ") +
                               path,
                           L"Information", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!quiet) {
        std::wstring text = L"File created: " + path;
        if (stoppedAt)
            text += L"\n\nPositions that fitted in the required size start from #" +
                    std::to_wstring((topLevel + 1) / 2) + L" to #" + std::to_wstring((stoppedAt + 1) / 2) + L".";
        ShowMessageBox(window, text, L"Information", MB_OK | MB_ICONINFORMATION);
    }
    return result;
}

uint8_t SaveTemporaryRegisterFile(platform::ui::TWindowHandle window, TChessProblem* problem, const std::wstring& path,
                                  bool compress, bool quiet)
{
    TRegisterProblemView view;
    auto registerOf = RegisterProblemHooks().m_pTemporaryRegisterOf;
    if (!registerOf || !DescribeProblem(problem, view))
        return 0;
    return SaveTemporaryRegisterFile(window, *registerOf(problem), view.m_nStipulationPlies, path, compress, quiet);
}

std::wstring ReadTemporaryRegisterFile(TAggregatedTemporaryChessboardRegister& reg, uint16_t rootPlies,
                                       const std::wstring& path, bool quiet)
{
    void* window = RegisterSettings().m_hMainWindow.load();
    std::FILE* file = std::fopen(platform::PathToUtf8(path).c_str(), "rb");
    if (!file) {
        std::wstring text = L"Error reading file " + path;
        ShowMessageBox(window, text, L"Information", MB_OK | MB_ICONINFORMATION);
        return text;
    }
    TRegisterLoadStatistics statistics;
    uint32_t bucketCount = ChooseRegisterBucketCount(rootPlies);
    int64_t size = platform::GetFileSize64(path);
    bool ok;
    try {
        if (size < 0)
            throw std::string(PLAIN_READ_ERROR);
        if (RegisterSettings().m_nLogToFileTmpRegLoad.load() != 0)
            ok = reg.Load(file, bucketCount, static_cast<uint64_t>(size), &statistics);
        else
            ok = LoadTemporaryRegisterQuiet(reg, file, bucketCount, static_cast<uint64_t>(size), &statistics);
    } catch (const std::string& error) {
        std::fclose(file);
        std::wstring text = L"Error reading file " + path + L"\n\n" + FromUtf8(error);
        ShowMessageBox(window, text, L"Information", MB_OK | MB_ICONINFORMATION);
        return text;
    }
    std::fclose(file);
    std::wstring text = (ok ? L"File has been read: " : L"File has been read with errors: ") + path;
    if (!quiet && window)
        platform::ui::RepaintAndPumpMessages(window);
    if (!ok)
        text += L"\n\nNOTE: invalid positions were detected - invalid data?";
    text += L"\n\n" + LoadedRegisterStatisticsText(statistics);
    if (RegisterSettings().m_nClearRegisterOnStartSolving.load() != 0)
        text += L"\n\nNote: Option to clear temporary data on start of analysis (first move) is on";
    if (!quiet || !ok)
        ShowMessageBox(window, text, L"Information", MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONWARNING));
    return text;
}

void ReadTemporaryRegisterFile(TChessProblem* problem, const std::wstring& path, bool quiet)
{
    TRegisterProblemView view;
    auto registerOf = RegisterProblemHooks().m_pTemporaryRegisterOf;
    if (!registerOf || !DescribeProblem(problem, view))
        return;
    ReadTemporaryRegisterFile(*registerOf(problem), view.m_nStartRootPlies, path, quiet);
}
