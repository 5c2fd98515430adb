#include "registers/global/precalc_files.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <sys/types.h>
#include <vector>

#include "platform/file_utils.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "registers/global/global_register.h"
#include "storage/lz4_codec.h"

namespace {

std::mutex g_BaseLock;
std::wstring g_BaseDirectory;  // guarded by g_BaseLock; empty: the program directory
std::wstring g_AlternateDirectory;  // guarded by g_BaseLock; "PrecalcPath", empty: none

}  // namespace

void SetPrecalcBaseDirectory(const std::wstring& directory)
{
    std::lock_guard<std::mutex> lock(g_BaseLock);
    g_BaseDirectory = directory;
}

std::wstring GetPrecalcBaseDirectory()
{
    std::lock_guard<std::mutex> lock(g_BaseLock);
    return g_BaseDirectory.empty() ? ProgramDirectory : g_BaseDirectory;
}

void SetPrecalcAlternateDirectory(const std::wstring& directory)
{
    std::lock_guard<std::mutex> lock(g_BaseLock);
    g_AlternateDirectory = directory;
    while (!g_AlternateDirectory.empty() &&
           (g_AlternateDirectory.back() == L'/' || g_AlternateDirectory.back() == L'\\'))
        g_AlternateDirectory.pop_back();
}

std::wstring GetPrecalcAlternateDirectory()
{
    std::lock_guard<std::mutex> lock(g_BaseLock);
    return g_AlternateDirectory;
}

std::string TypeStringToFileName(const std::string& t)
{
    std::string out;
    int depth = 0;
    bool plus = false;
    char previous = 0;
    for (char c : t) {
        out += c;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == '+')
            plus = true;
        if (c >= 'a' && c <= 'z' && ((!plus && depth == 0) || (plus && previous == '+')))
            out += '_';
        previous = c;
    }
    return out;
}

namespace {

const wchar_t* KindSuffix(int kind)
{
    static const wchar_t* const Suffixes[4] = {L"", L".lz4", L".packed.lzw", L".packed.lz4"};
    return kind >= 0 && kind < 4 ? Suffixes[kind] : L"";
}

// "<dir>/Precalc/" (or the alternate folder itself) or its men sub-folder,
// + the file name + ".precalc".
std::wstring PlainDataName(const std::string& typeString, const std::wstring& alternate = {})
{
    std::wstring folder = alternate.empty() ? GetPrecalcBaseDirectory() + L"/Precalc/" : alternate + L"/";
    const bool pawns = typeString.find_first_of("Pp") != std::string::npos;
    const std::wstring sub =
        folder + std::to_wstring(typeString.size() + 2) + L"pieces" + (pawns ? L"+pawns" : L"-pawns");
    std::error_code error;
    if (std::filesystem::is_directory(NativePath(sub), error))
        folder = sub + L"/";
    return folder + ToWide(TypeStringToFileName(typeString)) + L".precalc";
}

}  // namespace

std::wstring GetPrecalcFileNameOfType(const std::string& typeString, int kind)
{
    return PlainDataName(typeString) + KindSuffix(kind);
}

std::wstring GetPrecalcFileName(const TGlobalRegister& reg, int kind, bool details, bool alternate)
{
    if (!reg.m_sCustomFileName.empty())
        return GetPrecalcBaseDirectory() + L"/" + reg.m_sCustomFileName;
    std::wstring folder;
    if (alternate && (folder = GetPrecalcAlternateDirectory()).empty())
        return {};
    return PlainDataName(reg.m_sTypeString, folder) + (details ? L".details" : L"") + KindSuffix(kind);
}

bool WriteLz4eFile(const uint8_t* data, uint64_t size, const std::wstring& path)
{
    uint8_t* packed = nullptr;
    uint64_t packedSize = 0;
    if (!CompressLz4e(data, size, packed, packedSize) || !packed || packedSize == 0) {
        std::free(packed);
        return false;
    }
    std::string bytes(reinterpret_cast<const char*>(packed), packedSize);
    std::free(packed);
    return platform::WriteWholeFile(path, platform::TPreviousFile::Replace, bytes) == platform::TWriteResult::Written;
}

int ReadFirstByteOfFile(const std::wstring& path)
{
    std::FILE* f = std::fopen(NativePath(path).c_str(), "rb");
    if (!f)
        return -1;
    const int c = std::fgetc(f);
    std::fclose(f);
    return c == EOF ? -1 : c;
}

std::wstring GetMaxMateIndexesPath(const TGlobalRegister& reg)
{
    return GetPrecalcBaseDirectory() + L"/MaxMateIndexesCache/" + ToWide(TypeStringToFileName(reg.m_sTypeString)) +
           L".idx";
}

bool SaveMaxMateIndexes(const TGlobalRegister& reg, int16_t maximum, const std::set<uint64_t>& indexes)
{
    std::string bytes;
    auto put = [&](uint64_t v) {
        for (int i = 0; i < 8; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(static_cast<uint64_t>(static_cast<int64_t>(maximum)));
    for (uint64_t index : indexes)
        put(index);
    return platform::WriteWholeFile(GetMaxMateIndexesPath(reg), platform::TPreviousFile::Replace, bytes) ==
           platform::TWriteResult::Written;
}

int16_t LoadMaxMateIndexes(const TGlobalRegister& reg, std::set<uint64_t>& indexes)
{
    std::string bytes;
    if (!ReadFileToString(GetMaxMateIndexesPath(reg), bytes) || bytes.size() < 8)
        return -1;
    auto get = [&](size_t at) {
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    // A cut last entry is left out.
    for (size_t at = 8; at + 8 <= bytes.size(); at += 8)
        indexes.insert(get(at));
    return static_cast<int16_t>(get(0) & 0xFFFF);
}

bool BuildRunLengthImage(const uint8_t* data, uint64_t count, std::vector<uint8_t>& image)
{
    const uint64_t blocks = count ? ((count - 1) >> 11) + 1 : 0;
    std::vector<uint32_t> offsets(static_cast<size_t>(blocks), 0);
    std::vector<uint8_t> runs;
    for (uint64_t s = 0; s < count;) {
        if (s % 2048 == 0)
            offsets[static_cast<size_t>(s / 2048)] = static_cast<uint32_t>(runs.size());
        const uint8_t v = data[s];
        if (v >= 128 && v != 255)
            return false;
        runs.push_back(v);
        const uint64_t blockEnd = std::min(count, (s / 2048 + 1) * 2048);
        uint64_t i = 1;
        while (i < 128 && s + i < blockEnd && data[s + i] == v)
            ++i;
        if (i >= 2)
            runs.push_back(static_cast<uint8_t>(i + 126));
        s += i;
    }
    const uint64_t size = runs.size() + 4 * blocks + 8;
    image.clear();
    auto put = [&](uint32_t x) {
        for (int k = 0; k < 4; ++k)
            image.push_back(static_cast<uint8_t>(x >> (8 * k)));
    };
    put(static_cast<uint32_t>(size));
    put(static_cast<uint32_t>(blocks));
    for (uint32_t o : offsets)
        put(o);
    image.insert(image.end(), runs.begin(), runs.end());
    return true;
}

bool PackSimpleRandomAccess(const TGlobalRegister& reg, const std::wstring& dataFileName)
{
    if (reg.m_nStorageKind != STORAGE_RAW || reg.m_nElementSize != 1 || (!reg.m_pData && !reg.m_pDiskFile))
        return false;
    const uint64_t count = reg.PositionTypeDataSize();
    // In disk mode the data are read whole for the image (the register
    // itself stays on disk).
    const uint8_t* data = reg.m_pData.get();
    std::vector<uint8_t> fromDisk;
    if (!data) {
        try {
            fromDisk.resize(static_cast<size_t>(count));
        } catch (const std::bad_alloc&) {
            platform::ui::ShowMessageBox(nullptr, L"Not enough memory", L"Error", platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
            return false;
        }
        if (fseeko(reg.m_pDiskFile, 0, SEEK_SET) != 0 ||
            std::fread(fromDisk.data(), 1, fromDisk.size(), reg.m_pDiskFile) != fromDisk.size()) {
            platform::ui::ShowMessageBox(nullptr, L"Error reading data from disk", L"Error",
                                         platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
            return false;
        }
        data = fromDisk.data();
    }
    std::vector<uint8_t> image;
    if (!BuildRunLengthImage(data, count, image))
        return false;
    wchar_t ratio[64];
    std::swprintf(ratio, 64, L"%0.2f", 100.0 * static_cast<double>(image.size()) / static_cast<double>(count));
    if (platform::ui::ShowMessageBox(nullptr, L"Possible mem.save ratio = " + std::wstring(ratio) + L"%. Continue?",
                                     L"Question", platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) !=
        platform::ui::IDYES)
        return false;
    return WriteLz4eFile(image.data(), image.size(), dataFileName + L".packed.lz4");
}
