#include "shell/info_panel_texts.h"

#include <cstdio>
#include <cwctype>
#include <vector>

namespace {

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts(1);
    for (const wchar_t c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool IsLettersOnly(const std::wstring& word)
{
    for (const wchar_t c : word)
        if (!std::iswalpha(static_cast<wint_t>(c)))
            return false;
    return !word.empty();
}

bool IsSurname(const std::wstring& word)
{
    if (word.empty() || !std::iswupper(static_cast<wint_t>(word.front())))
        return false;
    const size_t hyphen = word.find(L'-');
    if (hyphen == std::wstring::npos)
        return IsLettersOnly(word);
    if (hyphen == 0 || hyphen + 1 == word.size() || word.find(L'-', hyphen + 1) != std::wstring::npos)
        return false;
    return IsLettersOnly(word.substr(0, hyphen)) && IsLettersOnly(word.substr(hyphen + 1));
}

}  // namespace

std::string FormatMemorySize(uint64_t bytes)
{
    const auto megabytes = static_cast<uint32_t>(bytes >> 20);
    char text[32];
    if (megabytes < 1000)
        std::snprintf(text, sizeof text, "%uMB", megabytes);
    else
        std::snprintf(text, sizeof text, "%0.1fGB", megabytes / 1024.0);
    return text;
}

std::string RegisterMemoryText(uint32_t items)
{
    // An item takes 96 bytes, and the register's tables a share more.
    return "TR=" + FormatMemorySize(static_cast<uint64_t>(items * 96.0 * 1.36986301369863));
}

std::string PassText(uint8_t pass, uint8_t letterIndex, uint32_t heuristics, bool safeModeShown)
{
    std::string text = "Pass " + std::to_string(pass);
    if (pass < 2 && letterIndex != 0)
        text += static_cast<char>('a' + letterIndex);
    if (heuristics != 0) {
        char word[16];
        std::snprintf(word, sizeof word, "%xh", heuristics);
        text += std::string(" SH(") + word + ")";
    }
    text += " ";
    if (safeModeShown)
        text += "Safe mode ON ";
    return text;
}

int DashLength(int perimeter)
{
    if (perimeter % 16 == 0)
        return 16;
    if (perimeter % 15 < 2)
        return 15;
    if (perimeter % 17 < 2)
        return 17;
    return 16;
}

std::wstring AbbreviatePersonName(const std::wstring& name)
{
    const std::vector<std::wstring> words = Split(name, L' ');
    if (words.size() < 2)
        return name;
    size_t surname = words.size();
    for (size_t i = words.size(); i-- > 0;)
        if (IsSurname(words[i])) {
            surname = i;
            break;
        }
    if (surname == words.size() || surname == 0)
        return name;
    std::wstring result;
    for (size_t i = 0; i < surname; ++i) {
        const std::wstring& word = words[i];
        if (word.size() > 2 && IsLettersOnly(word) && std::iswupper(static_cast<wint_t>(word.front())))
            result += std::wstring(1, word.front()) + L". ";
        else
            result += word + L" ";
    }
    result += words[surname];
    for (size_t i = surname + 1; i < words.size(); ++i)
        result += L" " + words[i];
    return result;
}

std::wstring AbbreviateNameList(const std::wstring& names)
{
    const std::vector<std::wstring> parts = Split(names, L',');
    std::wstring result;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += L",";
        bool digit = false;
        for (const wchar_t c : parts[i])
            digit = digit || std::iswdigit(static_cast<wint_t>(c));
        if (digit) {
            for (size_t j = i; j < parts.size(); ++j)
                result += (j > i ? L"," : L"") + parts[j];
            return result;
        }
        result += AbbreviatePersonName(parts[i]);
    }
    return result;
}
