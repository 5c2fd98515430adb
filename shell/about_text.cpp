#include "shell/about_text.h"

#include <cwctype>

#include "platform/ui/message.h"

namespace {

constexpr int VersionMajor = 7, VersionMinor = 7, VersionPatch = 13;

const wchar_t* Choose(int languageId, const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian)
{
    return languageId == 0 ? polish : languageId == 2 ? ukrainian : english;
}

// The first "HTTPS://" or "HTTP://" at or after from in the upper-cased text.
size_t NextAddress(const std::wstring& upper, size_t from)
{
    const size_t secure = upper.find(L"HTTPS://", from);
    const size_t plain = upper.find(L"HTTP://", from);
    return secure < plain ? secure : plain;
}

}  // namespace

TAboutSettings& AboutSettings()
{
    static TAboutSettings settings;
    return settings;
}

std::string VersionText()
{
    return std::to_string(VersionMajor) + "." + std::to_string(VersionMinor) + "." + std::to_string(VersionPatch);
}

std::wstring MainWindowTitle()
{
    return L"Brenmoor - Tessaline " + platform::ui::FromUtf8(VersionText());
}

std::wstring AboutText(int languageId)
{
    const TAboutSettings& settings = AboutSettings();
    std::wstring text = platform::ui::FromUtf8("Brenmoor - Tessaline\nVer. " + VersionText() + " rev. 993 64bit for (at least) Vista (" +
                                               std::string(__DATE__) + " " + std::string(__TIME__) + ")\n\n");
    if (!settings.m_sMakerSite.empty())
        text += platform::ui::FromUtf8(settings.m_sMakerSite) + L"\n";
    if (!settings.m_sContactEmail.empty())
        text += Choose(languageId, L"E-mail: ", L"Email: ", L"Електронна адреса: ") +
                platform::ui::FromUtf8(settings.m_sContactEmail) + L"\n";
    text += Choose(languageId,
                   L"(nie mogę zagwarantować, że odpowiem na wszystkie e-maile - to zależy od ich ilości)",
                   L"(I cannot guarantee that I will be able to answer/address all the emails - it depends on the "
                   L"quantity of them)",
                   L"(Я не можу гарантувати, що зможу відповісти/адресувати всі електронні листи - це залежить від "
                   L"їх кількості)");
    text += L"\n\n";
    text += Choose(languageId,
                   L"Od wersji 3.0 dodane zostało wsparcie dla języka ukraińskiego - jest to symboliczny gest "
                   L"solidarności w niezwykle trudnych czasach dla narodu ukraińskiego.",
                   L"From version 3.0, support for the Ukrainian language has been added - it is a symbolic gesture "
                   L"of solidarity in extremely difficult times for the Ukrainian people.",
                   L"З версії 3.0 додана підтримка української мови - це символічний жест солідарності у "
                   L"надзвичайно важкі для українського народу часи.");
    text += L"\n\n";
    text += Choose(languageId, L"Niezawodność silnika dodatkowo zweryfikowana przy pomocy",
                   L"Engine robustness validated with", L"Міцність двигуна підтверджена");
    text += L" Korvel\n";
    text += platform::ui::FromUtf8(settings.m_sLibraryPage);
    return text;
}

std::vector<std::wstring> SplitTextAtLinks(const std::wstring& text)
{
    std::wstring upper = text;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    std::vector<std::wstring> runs;
    size_t at = 0;
    while (at < text.size()) {
        const size_t address = NextAddress(upper, at);
        size_t end;
        if (address == at) {
            end = text.find_first_of(L" \n", at);
            if (end == std::wstring::npos)
                end = text.size();
        } else {
            end = address == std::wstring::npos ? text.size() : address;
        }
        runs.push_back(text.substr(at, end - at));
        at = end;
    }
    return runs;
}
