#include "registers/global/register_tools.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "board/validation.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "registers/global/endgame_moves.h"
#include "registers/global/generator.h"
#include "registers/global/global_register.h"
#include "registers/global/packed_versions.h"
#include "registers/global/position_type.h"
#include "registers/global/register_cache.h"
#include "registers/temporary/register_settings.h"

namespace {

int Language()
{
    return RegisterSettings().m_nLanguageId.load();
}

const wchar_t* ByLanguage(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian)
{
    const int l = Language();
    return l == 0 ? polish : l == 2 ? ukrainian : english;
}

// The letter after `c` in the walk; 0 when it has none at that place.
char Successor(char c, bool first, bool withPawns)
{
    switch (c) {
    case 'Q': return 'R';
    case 'R': return 'B';
    case 'B': return 'N';
    case 'N': return withPawns ? 'P' : first ? 0 : 'q';
    case 'P': return first ? 0 : 'q';
    case 'q': return first ? 0 : 'r';
    case 'r': return first ? 0 : 'b';
    case 'b': return first ? 0 : 'n';
    case 'n': return first || !withPawns ? 0 : 'p';
    default: return 0;
    }
}

std::wstring MissingListText(const TFileCheckStage& stage, bool last)
{
    std::wstring list;
    for (const std::string& m : stage.m_Missing)
        list += (list.empty() ? L"" : L"; ") + ToWide(m);
    const std::wstring men = std::to_wstring(stage.m_nMen);
    std::wstring text;
    switch (Language()) {
    case 0:
        text = L"Lista brakujących danych dla pozycji " + men + L"-bierkowych " +
               (stage.m_bPawns ? L"z pionkami" : L"bez pionków") + L":\n" + list;
        if (!last)
            text += L"\n\nCzy szukać brakujących danych prekalkulowanych dla większej ilości bierek?";
        break;
    case 2:
        text = L"Список відсутніх попередньо розрахованих даних для посад с " + men + L" шахових фігур(и) " +
               (stage.m_bPawns ? L"з пішаками" : L"без пішаків") + L":\n" + list;
        if (!last)
            text += L"\n\nЧи потрібно програмі шукати відсутні попередньо розраховані дані для позицій з більшою "
                    L"кількістю частин?";
        break;
    default:
        text = L"List of missing precalculated data for positions with " + men + L" pieces " +
               (stage.m_bPawns ? L"with pawns" : L"without pawns") + L":\n" + list;
        if (!last)
            text += L"\n\nShould program look for missing precalculated data for positions with more pieces?";
    }
    return text;
}

std::wstring ValueText(uint16_t v)
{
    if (v == 0)
        return ByLanguage(L"Brak mata w tej pozycji", L"No checkmate in this position", L"Без мата в цій позиції");
    return L"#" + std::to_wstring(v / 2 + 1);
}

// The register of the position's material, loaded when needed; null
// without data.
TGlobalRegisterPtr RegisterOfPosition(const TChessboard& position)
{
    return GlobalRegisterCache().GetGlobalRegisterForKey(GetPositionTypeKeyAnyDepth(position));
}

// Writes the position of an index into the board's squares; false (board
// unchanged) for an index without a valid position.
bool PlaceIndex(const TGlobalRegister& reg, uint64_t index, TChessboard& position)
{
    uint8_t squares[64];
    if (!reg.SquaresOfIndex(index, squares))
        return false;
    std::memcpy(position.m_Squares, squares, 64);
    ValidatePositionQuiet(position, true);
    return true;
}

}  // namespace

bool NextMaterialString(int length, char* letters, bool withPawns)
{
    for (int i = length - 1; i >= 0; --i) {
        const char next = Successor(letters[i], i == 0, withPawns);
        if (next) {
            for (int j = i; j < length; ++j)
                letters[j] = next;
            return true;
        }
    }
    return false;
}

bool NeedsNoPrecalculatedData(const std::string& m)
{
    static const char* const Listed[] = {"B",  "N",  "NN", "Nq", "Nr", "Nb", "Nn",  "Bq",  "Br",  "Bb",
                                         "Bn", "Bp", "NNq", "NNr", "Bqp", "Brp"};
    for (const char* s : Listed)
        if (m == s)
            return true;
    return m.size() == 3 && (m[0] == 'N' || m[0] == 'B') && std::strchr("qrbn", m[1]) != nullptr;
}

void VerifyPrecalculatedFiles(bool verify, const std::string& startType, int threads, TFileCheckResult& result,
                              const TFileCheckGoOn& goOn)
{
    result = {};
    bool verifying = verify && startType.empty();
    for (int k = 1; k <= MAX_TYPE_MEN; ++k) {
        for (bool pawns : {false, true}) {
            TFileCheckStage stage;
            stage.m_nMen = k + 2;
            stage.m_bPawns = pawns;
            std::string letters(static_cast<size_t>(k), 'Q');
            do {
                if (pawns && letters.find_first_of("Pp") == std::string::npos)
                    continue;
                const uint64_t key = TypeKeyFromString(letters);
                const bool present = GlobalRegisterCache().GetGlobalRegisterForKey(key) != nullptr;
                // Not kept: the walk would fill the cache, and a type without
                // data would stay refused after it was made.
                GlobalRegisterCache().DropGlobalRegisterOfType(key);
                if (!present) {
                    if (!NeedsNoPrecalculatedData(letters))
                        stage.m_Missing.push_back(letters);
                    continue;
                }
                if (verify && letters == startType)
                    verifying = true;
                if (!verifying)
                    continue;
                platform::ui::WriteProgramLog("Starting verification of precalculated data for position type " +
                                              letters);
                TPrecalcCheckSettings settings;
                settings.m_nThreads = threads;
                TPrecalcCheckResult check;
                std::string error;
                TFileCheckVerification done;
                done.m_sType = letters;
                done.m_bFailed = !CheckPrecalculatedData(letters, settings, check, error);
                done.m_nFaults = check.m_nFaults;
                result.m_Verified.push_back(done);
                platform::ui::WriteProgramLog(
                    "Verification of precalculated data for position type " + letters +
                    (done.m_bFailed ? " failed: " + error
                     : check.m_nFaults ? " complete: " + std::to_string(check.m_nFaults) + " failure(s) detected"
                                       : " complete - all OK"));
                GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
            } while (NextMaterialString(k, letters.data(), pawns));
            result.m_Stages.push_back(stage);
            if (stage.m_Missing.empty())
                continue;
            const bool last = k == MAX_TYPE_MEN && pawns;
            if (goOn) {
                if (last || !goOn(stage, last))
                    return;
                continue;
            }
            const int answer = platform::ui::ShowMessageBox(
                nullptr, MissingListText(stage, last), InformationCaption(),
                last ? platform::ui::MB_OK : platform::ui::MB_YESNO);
            if (last || answer != platform::ui::IDYES)
                return;
        }
    }
}

void CollectGlobalRegisterInfo(std::map<std::string, TGlobalRegisterInfo>& info)
{
    info.clear();
    GlobalRegisterCache().VisitEntries([&](uint64_t key, const TGlobalRegisterPtr& reg) {
        TGlobalRegisterInfo entry;
        if (reg) {
            entry.m_nDataSize = static_cast<int64_t>(reg->GetRegisterMemorySize());
            entry.m_nUseCount = static_cast<int32_t>(reg.use_count() - 1);  // the cache's own reference
            entry.m_nLastAccess = reg->m_nLastAccess.load();
        }
        info[reg ? reg->m_sTypeString : TypeStringFromKey(key)] = entry;
    });
}

std::wstring GlobalRegisterStatusText(uint64_t now)
{
    std::wstring text = ByLanguage(L"Bieżący rozmiar globalnego rejestru w pamięci: ",
                                   L"Current size of global register in memory: ",
                                   L"Поточний розмір глобального реєстру в пам'яті: ") +
                        std::to_wstring(GlobalRegisterCache().SumGlobalRegisterMemory() >> 20) + L" MB";
    if (const size_t pending = GlobalRegisterCache().PendingLoadCount())
        text += ByLanguage(L"\nŁadowanie ", L"\nLoading ", L"Завантаження") + std::to_wstring(pending) +
                ByLanguage(L" rejestru/ów w toku.", L" register(s) pending.", L"регістри/ів в очікуванні.");
    std::map<std::string, TGlobalRegisterInfo> info;
    CollectGlobalRegisterInfo(info);
    if (info.empty())
        return text;
    text += ByLanguage(L"\n\nSzczegóły:\n", L"\n\nDetails:\n", L"\n\nДеталі:\n");
    std::wstring unavailable;
    for (const auto& [label, entry] : info) {
        if (entry.m_nDataSize < 0) {
            unavailable += ToWide(label) + L" ";
            continue;
        }
        text += ToWide(label) + L" " + std::to_wstring(entry.m_nDataSize >> 20) + L" MB";
        if (entry.m_nUseCount)
            text += L" AllocCount=" + std::to_wstring(entry.m_nUseCount);
        else
            text += L" LastAccess " + std::to_wstring((now + 500 - entry.m_nLastAccess) / 1000) + L" sec(s). ago";
        text += L"\n";
    }
    if (!unavailable.empty())
        text += unavailable + L"-" +
                ByLanguage(L" niedostępny/zbędny/za mało pamięci\n", L" unavailable/redundant/not enough memory\n",
                           L" недоступний/надлишковий/недостатньо пам'яті\n");
    return text;
}

std::wstring NoTypeInformationText()
{
    return ByLanguage(L"Brak informacji o pozycjach tego typu", L"No information about positions of this type",
                      L"Інформації про цей вид позиції немає");
}

std::wstring PositionInformationText(const TChessboard& position)
{
    if (!position.IsWhiteToMove())
        return ByLanguage(L"Brak informacji o pozycjach przed ruchem czarnych",
                          L"No information about positions before Black's move",
                          L"Немає інформації про позиції до ходу чорних");
    TGlobalRegisterPtr reg = RegisterOfPosition(position);
    if (!reg)
        return NoTypeInformationText();
    const uint64_t index = reg->IndexOfSquares(position.m_Squares);
    const uint16_t v = reg->ValueAtIndex(index);
    const std::wstring value = v == GLOBAL_VALUE_UNKNOWN
                                   ? ByLanguage(L"Brak danych o tej pozycji", L"No data on this position",
                                                L"Немає даних про цю позицію")
                                   : ValueText(v);
    return value + L" (" + ByLanguage(L"indeks tej pozycji", L"index of this position", L"індекс цієїпозиції") +
           L": " + std::to_wstring(index) + L")";
}

bool GoToAdjacentPositionOfType(TChessboard& position, int direction)
{
    TGlobalRegisterPtr reg = RegisterOfPosition(position);
    if (!reg || !position.IsWhiteToMove())
        return false;
    const uint64_t n = reg->PositionTypeDataSize();
    for (uint64_t i = reg->IndexOfSquares(position.m_Squares) + static_cast<uint64_t>(static_cast<int64_t>(direction));
         i < n; i += static_cast<uint64_t>(static_cast<int64_t>(direction)))
        if (PlaceIndex(*reg, i, position))
            return true;
    return false;
}

bool ShowPositionOfTypeByIndex(const std::string& text, TChessboard& position, std::wstring& error)
{
    const size_t start = text.find_first_not_of(" \t");
    const std::string digits = start == std::string::npos ? std::string() : text.substr(start);
    errno = 0;
    const unsigned long long index = digits.empty() ? 0 : std::strtoull(digits.c_str(), nullptr, 10);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE) {
        error = ByLanguage(L"Oczekiwana liczba całkowita", L"Expected a integer number", L"Очікується ціле число");
        return false;
    }
    TGlobalRegisterPtr reg = RegisterOfPosition(position);
    if (!reg) {
        error = NoTypeInformationText();
        return false;
    }
    if (index >= reg->PositionTypeDataSize() || !PlaceIndex(*reg, index, position)) {
        error = ByLanguage(L"Brak danych o tej pozycji", L"No data on this position", L"Немає даних про цю позицію");
        return false;
    }
    return true;
}

void TMaxMateWalk::Restart()
{
    m_Cursor = m_Indexes.begin();
    m_bStarted = false;
    m_nShown = 0;
}

int TMaxMateWalk::Step(TChessboard& position, bool backward)
{
    const uint64_t key = GetPositionTypeKeyAnyDepth(position);
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(key);
    if (!reg)
        return -1;
    if (key != m_nTypeKey) {
        m_nTypeKey = key;
        m_Indexes.clear();
        CollectMaxMateIndexes(*reg, m_Indexes, ~uint64_t(0), true);
        Restart();
    }
    if (backward) {
        // The entry before the one shown last.
        if (!m_bStarted || m_nShown <= 1)
            return -1;
        --m_Cursor;
        --m_nShown;
        auto shown = std::prev(m_Cursor);
        PlaceIndex(*reg, *shown, position);
        return (reg->ValueAtIndex(*shown) + 1) / 2;
    }
    if (m_Cursor == m_Indexes.end())
        return -1;
    m_bStarted = true;
    const uint64_t index = *m_Cursor++;
    ++m_nShown;
    PlaceIndex(*reg, index, position);
    return (reg->ValueAtIndex(index) + 1) / 2;
}

std::wstring GlobalRegisterInfoText(const TChessboard& position)
{
    int white = 0, black = 0;
    for (int s = 0; s < 64; ++s)
        if (position.m_Squares[s])
            (IsWhitePiece(position.m_Squares[s]) ? white : black) += 1;
    std::wstring text = std::to_wstring(white) + L"+" + std::to_wstring(black);
    const int men = white + black - 2;
    if (men < 1 || men > MAX_TYPE_MEN || !position.IsWhiteToMove() ||
        IsEndgameKingInCheck(position.m_Squares, false))
        return text;
    TGlobalRegisterPtr reg = RegisterOfPosition(position);
    if (!reg)
        return text;
    const uint16_t v = reg->ValueAtIndex(reg->IndexOfSquares(position.m_Squares));
    if (v != GLOBAL_VALUE_UNKNOWN)
        text += L"  DB: " + ValueText(v);
    return text;
}
