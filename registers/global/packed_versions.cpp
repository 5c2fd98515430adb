#include "registers/global/packed_versions.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <sys/types.h>

#include "platform/file_utils.h"
#include "platform/ui/message.h"
#include "registers/global/global_register.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"
#include "registers/temporary/register_settings.h"
#include "storage/lz4_codec.h"
#include "storage/packed_buffer.h"

namespace {

std::atomic<int> g_nRecompressionOffers{0};
std::atomic<int> g_nPackedForRandomAccess{2};
std::atomic<bool> g_bAskIfSaveAfterUnpacking{false};
std::atomic<int> g_nUnpackAnswer{-1};  // -1 not asked yet, 0 no, 1 yes

int Language()
{
    return RegisterSettings().m_nLanguageId.load();
}

bool Ask(const std::wstring& text)
{
    return platform::ui::ShowMessageBox(nullptr, text, QuestionCaption(),
                                        platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) == platform::ui::IDYES;
}

void Inform(const std::wstring& text)
{
    platform::ui::ShowMessageBox(nullptr, text, InformationCaption(),
                                 platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
}

uint16_t DataFlags(const TGlobalRegister& reg)
{
    return static_cast<uint16_t>((reg.m_bUseMappings ? GLOBAL_FLAG_MAPPINGS : 0) |
                                 (reg.m_nElementSize == 2 ? GLOBAL_FLAG_TWO_BYTES : 0));
}

bool WriteLzwVersion(TGlobalRegister& reg, const std::wstring& name)
{
    std::unique_ptr<CRandomAccessPackedBufferBase> writer(
        MakeRandomAccessLZWBuffer(reg.m_nElementSize == 2, 16384, 1, true));
    const std::wstring packed = name + L".packed.lzw";
    const uint64_t count = reg.PositionTypeDataSize();
    if (reg.m_pDiskFile)
        return fseeko(reg.m_pDiskFile, 0, SEEK_SET) == 0 &&
               writer->SaveIncremental(packed, reg.m_pDiskFile, count, DataFlags(reg));
    return reg.m_pData && writer->Pack(count, reg.m_pData.get(), true, 0, 0, 0) &&
           writer->Save(packed, false, DataFlags(reg));
}

}  // namespace

const wchar_t* QuestionCaption()
{
    const int l = Language();
    return l == 0 ? L"Pytanie" : l == 2 ? L"Питання" : L"Question";
}

const wchar_t* InformationCaption()
{
    const int l = Language();
    return l == 0 ? L"Informacja" : l == 2 ? L"Інформація" : L"Information";
}

const wchar_t* WarningCaption()
{
    const int l = Language();
    return l == 0 ? L"Ostrzeżenie" : l == 2 ? L"Увага" : L"Warning";
}

void SetRecompressionOffers(int level)
{
    g_nRecompressionOffers = level;
}

int GetRecompressionOffers()
{
    return g_nRecompressionOffers.load();
}

void SetPackedForRandomAccess(int use)
{
    g_nPackedForRandomAccess = use;
}

int GetPackedForRandomAccess()
{
    return g_nPackedForRandomAccess.load();
}

void SetAskIfSaveAfterUnpacking(bool ask)
{
    g_bAskIfSaveAfterUnpacking = ask;
}

bool GetAskIfSaveAfterUnpacking()
{
    return g_bAskIfSaveAfterUnpacking.load();
}

bool UnpackLzwWhole(TGlobalRegister& reg, const std::wstring& packedName, const std::wstring& plainName)
{
    if (!LoadPackedIntoLzwBuffer(reg, packedName, false))
        return false;
    const auto [array, count] = reg.m_pPackedBuffer->UnpackAll();
    const uint64_t bytes = count * reg.m_nElementSize;
    std::unique_ptr<uint8_t[]> data(array ? new (std::nothrow) uint8_t[bytes] : nullptr);
    if (data)
        std::memcpy(data.get(), array, bytes);
    std::free(array);
    if (!data) {
        // The answer holds for the rest of the run.
        int answer = g_nUnpackAnswer.load();
        if (answer < 0) {
            answer = platform::ui::ShowMessageBox(
                         nullptr,
                         L"Not enough memory to load all the data unpacked.\n\nLet program use some data from disk "
                         L"and decompress?",
                         InformationCaption(), platform::ui::MB_YESNO) == platform::ui::IDYES
                         ? 1
                         : 0;
            g_nUnpackAnswer = answer;
        }
        return answer == 1;  // the packed buffer stays the storage
    }
    reg.m_pPackedBuffer.reset();
    reg.m_pData = std::move(data);
    reg.m_nDataBytes = bytes;
    reg.m_nStorageKind = STORAGE_RAW;
    if (GetAskIfSaveAfterUnpacking() && !plainName.empty() &&
        Ask(L"Save full decompressed data file " + plainName + L"?")) {
        std::FILE* f = std::fopen(NativePath(plainName).c_str(), "wb");
        const bool saved = f && std::fwrite(reg.m_pData.get(), 1, bytes, f) == bytes;
        if (f && std::fclose(f) != 0)
            platform::DeleteFile(plainName);
        if (saved)
            platform::ui::ShowMessageBox(nullptr, L"File saved.", L"Info", platform::ui::MB_OK);
        else
            Inform(L"Error saving file " + plainName);
    }
    return true;
}

void PreparePackedVersions(TGlobalRegister& reg, const std::wstring& name, int level)
{
    const int offers = GetRecompressionOffers();
    const size_t letters = reg.m_sTypeString.size();
    if (offers == 0 || level == 0 || letters < 3)
        return;
    const bool polish = Language() == 0;
    // 1. Five men: the run-length image.
    if (letters == 3 &&
        Ask((polish ? L"Czy przygotować spakowaną wersję (simple for random access) danych pliku "
                    : L"Should prepare a compressed version (simple for random access) of file ") +
            name) &&
        PackSimpleRandomAccess(reg, name))
        Inform(polish ? L"Gotowe" : L"Done");
    if (reg.m_nStorageKind != STORAGE_RAW)
        return;
    // 2. The random-access LZW copy, from memory or straight from the file.
    if (offers >= 2 && level >= 2 &&
        Ask((polish ? L"Czy przygotować spakowaną wersję (LZW for random access) danych pliku "
                    : L"Should prepare a compressed version (LZW for random access) of file ") +
            name) &&
        !WriteLzwVersion(reg, name))
        Inform(L"An error occurred.");
    // 3. The bucketed LZ4e copy, in disk mode only.
    if (offers >= 3 && level >= 3 &&
        Ask(L"Czy przygotować spakowaną wersję (LZ4e for random access) danych pliku " + name) && reg.m_pDiskFile &&
        (fseeko(reg.m_pDiskFile, 0, SEEK_SET) != 0 ||
         !PackFileInLz4eBuckets(name + L".packed.lz4", reg.m_pDiskFile, reg.PositionTypeDataSize() * reg.m_nElementSize,
                                DataFlags(reg))))
        Inform(polish ? L"Wystąpił błąd." : L"An error occurred.");
}
