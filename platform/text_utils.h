// Small string functions shared by the whole program: conversions, trimming,
// splitting, number texts, language choice, description probes and FEN
// placement shifts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Narrow strings are UTF-8 on this platform; wide strings hold code points.
std::string ToNarrow(const wchar_t* text);
std::string ToNarrow(const std::wstring& text);
std::wstring ToWide(const char* text);
std::wstring ToWide(const std::string& text);

// UTF-8 helpers. Invalid sequences decode to U+FFFD.
bool IsValidUtf8(const char* text, size_t length);
std::wstring Utf8ToWide(const char* text, size_t length);
std::string WideToUtf8(const std::wstring& text);
// Windows-1250 (Central European) bytes to wide text; the code page older
// collection files were written in.
std::wstring Cp1250ToWide(const char* text, size_t length);
// Converts a file's text to UTF-8: unchanged when it is valid UTF-8, else
// taken as Windows-1250.
std::string TextFileToUtf8(const std::string& bytes);

std::string UpperCase(std::string text);
std::string TrimBlanks(const std::string& text);
std::wstring TrimCharW(const std::wstring& text, wchar_t c);
void RemoveCharW(std::wstring& text, wchar_t c);
std::string PadTwoDigits(const std::string& text);
std::string StripMoveNumbers(const std::string& text);

void SplitWideString(const std::wstring& text, std::vector<std::wstring>& pieces, wchar_t separator);
void SplitString(const std::string& text, char separator, std::vector<std::string>& pieces);
void SplitByDelimiters(const std::string& text, std::vector<std::string>& pieces, const std::string& delimiters);
// Blank-separated tokens; cursor is null before the first call. An empty
// token ends the text.
std::string NextToken(const std::string& text, const char*& cursor);

std::string IntToString(int value);
std::wstring IntToWText(int value);
std::string IntToTextPadded(int value, int16_t width);

// The special-heuristics word last reported to the window's progress callback.
extern uint32_t LastReportedHeuristics;
// The user's language: 0 Polish, 1 English, 2 Ukrainian (options.ini
// "LanguageId", default 1).
extern int LanguageId;
std::string SpecialHeuristicsHexText();
std::wstring MateKindSuffix(uint8_t kind);
const wchar_t* SelectLanguageText(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian);
const char* SelectLanguageText(const char* polish, const char* english, const char* ukrainian);

bool LooksLikeFenPlacement(const std::wstring& text);
int FindYearInText(const std::wstring& text, int start);
std::wstring WordAfterColon(const std::wstring& text);

enum class EFenShift { Up, Down, TowardH, TowardA };
// The placement moved by one rank or file; menOff counts the men pushed off.
std::string ShiftFenPlacement(const char* placement, EFenShift direction, uint8_t& menOff);

// A piece of description text, optionally a link.
struct TTextRun {
    std::wstring m_sText;
    std::string m_sLink;
    std::wstring m_sExtra;
};
void MakeTextRunRecord(TTextRun& run, const std::wstring& text, const std::string& link, const std::wstring& extra);
void AppendTextRunRecord(std::vector<TTextRun>& runs, TTextRun&& run);
bool CutTextRunsToText(std::vector<TTextRun>& runs, const std::wstring& target, bool allowDroppingLinks);
