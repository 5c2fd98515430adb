#include "platform/text_utils.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <regex>


namespace {

// Windows-1250 bytes 0x80..0xFF; 0 marks the five unassigned bytes, which
// decode to U+FFFD.
const char16_t kCp1250High[128] = {
    0x20AC, 0, 0x201A, 0, 0x201E, 0x2026, 0x2020, 0x2021, 0, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Decodes one UTF-8 sequence at text[i]; answers its length, 0 when invalid.
size_t DecodeUtf8(const unsigned char* text, size_t length, size_t i, char32_t& cp)
{
    const unsigned char c = text[i];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t n;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > length)
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((text[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (text[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsFenMan(char c) { return !(c >= '0' && c <= '9'); }

// Appends the pieces of text ended by separators; the rest after the last
// separator only when it is not empty.
template <class S, class IsSeparator>
void SplitPieces(const S& text, std::vector<S>& pieces, IsSeparator isSeparator)
{
    S piece;
    for (auto c : text) {
        if (isSeparator(c)) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
}

}  // namespace

bool IsValidUtf8(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        char32_t cp;
        const size_t n = DecodeUtf8(p, length, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::wstring Utf8ToWide(const char* text, size_t length)
{
    std::wstring out;
    out.reserve(length);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        char32_t cp;
        const size_t n = DecodeUtf8(p, length, i, cp);
        if (n == 0) {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
        } else {
            out += static_cast<wchar_t>(cp);
            i += n;
        }
    }
    return out;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        char32_t cp = static_cast<char32_t>(c);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

std::wstring Cp1250ToWide(const char* text, size_t length)
{
    std::wstring out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
        } else {
            const char16_t w = kCp1250High[c - 0x80];
            out += static_cast<wchar_t>(w ? w : 0xFFFD);
        }
    }
    return out;
}

std::string TextFileToUtf8(const std::string& bytes)
{
    if (IsValidUtf8(bytes.data(), bytes.size()))
        return bytes;
    return WideToUtf8(Cp1250ToWide(bytes.data(), bytes.size()));
}

std::string ToNarrow(const wchar_t* text) { return text ? WideToUtf8(text) : std::string(); }
std::string ToNarrow(const std::wstring& text) { return WideToUtf8(text); }
std::wstring ToWide(const char* text) { return text ? Utf8ToWide(text, std::strlen(text)) : std::wstring(); }
std::wstring ToWide(const std::string& text) { return Utf8ToWide(text.data(), text.size()); }

std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::wstring TrimCharW(const std::wstring& text, wchar_t c)
{
    const size_t first = text.find_first_not_of(c);
    if (first == std::wstring::npos)
        return std::wstring();
    const size_t last = text.find_last_not_of(c);
    return text.substr(first, last - first + 1);
}

void RemoveCharW(std::wstring& text, wchar_t c)
{
    std::erase(text, c);
}

std::string PadTwoDigits(const std::string& text)
{
    std::string out = text;
    while (out.size() < 2)
        out.insert(out.begin(), '0');
    return out;
}

std::string StripMoveNumbers(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '1' && c <= '9' && (i == 0 || text[i - 1] == ' ')) {
            while (i < text.size() && text[i] != '.' && text[i] != ' ')
                ++i;
            continue;  // the '.' or blank after the number goes too
        }
        out += c;
    }
    return out;
}

void SplitWideString(const std::wstring& text, std::vector<std::wstring>& pieces, wchar_t separator)
{
    pieces.clear();
    SplitPieces(text, pieces, [separator](wchar_t c) { return c == separator; });
}

void SplitString(const std::string& text, char separator, std::vector<std::string>& pieces)
{
    // Up to the first zero character; an empty last piece counts too.
    const std::string upToZero(text.c_str());
    SplitPieces(upToZero, pieces, [separator](char c) { return c == separator; });
    if (upToZero.empty() || upToZero.back() == separator)
        pieces.emplace_back();
}

void SplitByDelimiters(const std::string& text, std::vector<std::string>& pieces, const std::string& delimiters)
{
    pieces.clear();
    SplitPieces(text, pieces, [&delimiters](char c) { return delimiters.find(c) != std::string::npos; });
}

std::string NextToken(const std::string& text, const char*& cursor)
{
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    if (!cursor) {
        if (text.empty()) {
            cursor = end;
            return std::string();
        }
        if (*begin != ' ') {
            const char* stop = begin;
            while (stop < end && *stop != ' ')
                ++stop;
            cursor = stop;
            return std::string(begin, stop);
        }
        cursor = begin;
    }
    while (cursor < end && cursor + 1 < end && cursor[1] == ' ')
        ++cursor;
    if (cursor >= end || cursor + 1 >= end) {
        cursor = end;
        return std::string();
    }
    const char* start = cursor + 1;
    const char* stop = start;
    while (stop < end && *stop != ' ')
        ++stop;
    cursor = stop;
    return std::string(start, stop);
}

std::string IntToString(int value) { return std::to_string(value); }
std::wstring IntToWText(int value) { return std::to_wstring(value); }

std::string IntToTextPadded(int value, int16_t width)
{
    std::string text = std::to_string(value);
    if (width != 0)
        while (static_cast<int>(text.size()) < width)
            text.insert(text.begin(), '0');
    return text;
}

uint32_t LastReportedHeuristics = 0;
int LanguageId = 1;

std::string SpecialHeuristicsHexText()
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%xh", LastReportedHeuristics);
    return buffer;
}

std::wstring MateKindSuffix(uint8_t kind)
{
    if (kind == 0 || kind == 1)
        return std::wstring();
    if (kind == 3)
        return SelectLanguageText(L" mat idealny", L" ideal mate", L" ідеальний мат");
    return SelectLanguageText(L" mat wzorowy", L" model mate", L" зразковий мат");
}

const wchar_t* SelectLanguageText(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian)
{
    return LanguageId == 0 ? polish : LanguageId == 2 ? ukrainian : english;
}

const char* SelectLanguageText(const char* polish, const char* english, const char* ukrainian)
{
    return LanguageId == 0 ? polish : LanguageId == 2 ? ukrainian : english;
}

bool LooksLikeFenPlacement(const std::wstring& text)
{
    int slashes = 0, letters = 0, whiteKings = 0, blackKings = 0, empty = 0;
    for (wchar_t c : text) {
        if (c == L'/') {
            ++slashes;
        } else if (c >= L'A' && c <= L'Z') {
            ++letters;
            whiteKings += c == L'K';
        } else if (c >= L'a' && c <= L'z') {
            ++letters;
            blackKings += c == L'k';
        } else if (c >= L'1' && c <= L'9') {
            empty += c - L'0';
        } else {
            break;
        }
    }
    return slashes == 7 && whiteKings == 1 && blackKings == 1 && letters + empty == 64;
}

int FindYearInText(const std::wstring& text, int start)
{
    if (start < 0 || start > static_cast<int>(text.size()))
        return -1;
    static const std::wregex year(L"[\\s|\\t|\\(\\/][1|2][0-9][0-9][0-9]");
    std::wsmatch match;
    auto from = text.begin() + start;
    if (!std::regex_search(from, text.end(), match, year))
        return -1;
    return start + static_cast<int>(match.position(0));
}

std::wstring WordAfterColon(const std::wstring& text)
{
    const std::string narrow = ToNarrow(text);
    size_t i = narrow.find(':');
    i = (i == std::string::npos) ? 0 : i + 1;
    while (i < narrow.size() && narrow[i] == ' ')
        ++i;
    size_t end = narrow.find(' ', i);
    if (end == std::string::npos)
        end = narrow.size();
    return ToWide(narrow.substr(i, end - i));
}

std::string ShiftFenPlacement(const char* placement, EFenShift direction, uint8_t& menOff)
{
    menOff = 0;
    const std::string text = placement ? placement : "";
    auto countMen = [&](const std::string& part) {
        for (char c : part)
            if (c != '/' && IsFenMan(c))
                ++menOff;
    };
    if (direction == EFenShift::Up) {
        const size_t slash = text.find('/');
        if (slash == std::string::npos)
            return std::string();
        countMen(text.substr(0, slash + 1));
        return text.substr(slash + 1) + "/8";
    }
    if (direction == EFenShift::Down) {
        const size_t slash = text.rfind('/');
        if (slash == std::string::npos)
            return std::string();
        countMen(text.substr(slash));
        return "8/" + text.substr(0, slash);
    }
    std::vector<std::string> ranks;
    SplitString(text, '/', ranks);
    std::string out;
    for (size_t r = 0; r < ranks.size(); ++r) {
        std::string rank = ranks[r];
        std::string shifted;
        if (!rank.empty()) {
            if (direction == EFenShift::TowardH) {
                std::string body = rank;
                std::string tail;
                // The last character (unless it is also the first) loses the h-square.
                if (body.size() > 1) {
                    const char last = body.back();
                    body.pop_back();
                    if (IsFenMan(last))
                        ++menOff;
                    else if (last != '1')
                        tail = std::string(1, static_cast<char>(last - 1));
                }
                const char first = body[0];
                if (!IsFenMan(first)) {
                    if (first != '8')
                        body[0] = static_cast<char>(first + 1);
                } else {
                    body.insert(body.begin(), '1');
                }
                shifted = body + tail;
            } else {
                std::string body = rank;
                std::string head;
                const char first = body[0];
                const bool single = body.size() == 1;
                if (single && first == '8') {
                    shifted = "8";
                } else {
                    body.erase(body.begin());
                    if (IsFenMan(first))
                        ++menOff;
                    else if (first != '1')
                        head = std::string(1, static_cast<char>(first - 1));
                    if (!body.empty()) {
                        const char last = body.back();
                        if (!IsFenMan(last))
                            body.back() = static_cast<char>(last + 1);
                        else
                            body += '1';
                    }
                    shifted = head + body;
                    if (single && IsFenMan(first))
                        shifted = "8";
                }
            }
        }
        if (r)
            out += '/';
        out += shifted;
    }
    return out;
}

void MakeTextRunRecord(TTextRun& run, const std::wstring& text, const std::string& link, const std::wstring& extra)
{
    run.m_sText = text;
    run.m_sLink = link;
    run.m_sExtra = extra;
}

void AppendTextRunRecord(std::vector<TTextRun>& runs, TTextRun&& run)
{
    runs.push_back(std::move(run));
}

bool CutTextRunsToText(std::vector<TTextRun>& runs, const std::wstring& target, bool allowDroppingLinks)
{
    std::wstring accumulated;
    size_t cut = runs.size();
    size_t before = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        before = accumulated.size();
        accumulated += runs[i].m_sText;
        const size_t n = std::min(accumulated.size(), target.size());
        if (accumulated.compare(0, n, target, 0, n) != 0 || accumulated.size() > target.size()) {
            cut = i;
            break;
        }
    }
    if (cut == runs.size())
        return true;
    if (!allowDroppingLinks)
        for (size_t i = cut + 1; i < runs.size(); ++i)
            if (!runs[i].m_sLink.empty())
                return false;
    runs[cut].m_sText = target.substr(std::min(before, target.size()));
    runs.erase(runs.begin() + static_cast<long>(cut) + 1, runs.end());
    return true;
}
