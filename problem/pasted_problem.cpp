#include "problem/pasted_problem.h"

#include <cwctype>
#include <vector>

#include "platform/text_utils.h"
#include "problem/chess_problem.h"
#include "problem/fen.h"

namespace {

struct TAwardPhrases {
    int m_nPrize;
    std::vector<const wchar_t*> m_AtStart;
    std::vector<const wchar_t*> m_Anywhere;
};

const TAwardPhrases kAwards[3] = {
    {1, {L"1st Prize", L"1st Place", L"1st-2nd Place", L"1st-2nd Prize", L"1st-3rd Prize", L"1.-2. Preis"},
     {L"1. Preis", L"1. Platz"}},
    {2, {L"2nd Prize", L"2nd Place", L"2nd-3rd Place", L"2nd-3rd Prize", L"2nd-4th Prize", L"2.-3. Preis"},
     {L"2. Preis", L"2. Platz"}},
    {3, {L"3rd Prize", L"3rd Place", L"3rd-4th Place", L"3rd-4th Prize", L"3rd-5th Prize", L"3.-4. Preis"},
     {L"3. Preis", L"3. Platz"}},
};

int AwardOf(const std::wstring& line)
{
    for (const TAwardPhrases& award : kAwards) {
        for (const wchar_t* phrase : award.m_AtStart)
            if (line.compare(0, std::wcslen(phrase), phrase) == 0)
                return award.m_nPrize;
        for (const wchar_t* phrase : award.m_Anywhere)
            if (line.find(phrase) != std::wstring::npos)
                return award.m_nPrize;
    }
    return 0;
}

int YearValue(const std::wstring& line, size_t at)
{
    if (at + 4 > line.size())
        return 0;
    int value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        if (!iswdigit(line[i]))
            return 0;
        value = value * 10 + (line[i] - L'0');
    }
    return value;
}

void AppendSource(std::wstring& source, const std::wstring& text)
{
    if (!source.empty())
        source += L", ";
    source += text;
}

std::wstring Trim(std::wstring line)
{
    for (wchar_t c : {L'\r', L' ', L'\t', L'>'})
        line = TrimCharW(line, c);
    return line;
}

}  // namespace

std::wstring ParseDatabaseReference(const std::wstring& text)
{
    std::vector<std::wstring> pieces;
    SplitWideString(text, pieces, L' ');
    if (pieces.empty())
        return std::wstring();
    const std::wstring& w = pieces.back();
    const bool hasP = !w.empty() && w[0] == L'P';
    const std::wstring rest = hasP ? w.substr(1) : w;
    if (!rest.empty() && rest.find_first_not_of(L"0123456789") == std::wstring::npos)
        return hasP ? w : L"Y" + w;
    const size_t open = text.find(L'(');
    const size_t close = text.find(L')');
    if (open != std::wstring::npos && close != std::wstring::npos && open < close) {
        if (IsValidFen(ToNarrow(text.substr(open + 1))))
            return L"M" + WordAfterColon(text);
    }
    return std::wstring();
}

bool ParseSourceReference(const std::wstring& line, std::wstring& reference)
{
    reference.clear();
    if (line.compare(0, 10, L"Albrecht: ") == 0)
        reference = L"A" + line.substr(10);
    else if (line.compare(0, 5, L"PDB: ") == 0)
        reference = line.substr(5);
    else if (line.compare(0, 7, L"Meson: ") == 0)
        reference = L"M" + line.substr(7);
    return !reference.empty();
}

TPastedProblem& ParsePastedProblemText(const TChessboard&, TPastedProblem& record, const std::wstring& text)
{
    record = TPastedProblem();
    std::vector<std::wstring> lines;
    SplitWideString(text, lines, L'\n');
    bool pdbPage = false;
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::wstring line = Trim(lines[index]);
        // 1. Award.
        if (const int prize = AwardOf(line)) {
            record.m_nPrize = prize;
            record.m_bRecognised = true;
        }
        // 2. The database identifier of the first line.
        if (index == 0) {
            const std::wstring reference = ParseDatabaseReference(line);
            if (!reference.empty()) {
                record.m_sReference = reference;
                pdbPage = reference[0] == L'P';
                record.m_bRecognised = true;
                continue;
            }
        }
        // 3. Stipulation.
        if (!line.empty() && line[0] == L'#') {
            int n = 0;
            for (size_t i = 1; i < line.size() && iswdigit(line[i]) && n < 100000; ++i)
                n = n * 10 + (line[i] - L'0');
            if (n != 0) {
                record.m_nMateIn = n;
                record.m_bRecognised = true;
                continue;
            }
        }
        // 4. Further source references.
        std::wstring reference;
        if (!record.m_sReference.empty() && ParseSourceReference(line, reference))
            record.m_sReference += L", " + reference;
        // 5. The position.
        if (LooksLikeFenPlacement(line)) {
            record.m_sFen = ToNarrow(line);
            record.m_bRecognised = true;
            continue;
        }
        // 6. Years.
        bool yearTaken = false;
        bool anyYear = false;
        if (line.size() == 4 && (line[0] == L'1' || line[0] == L'2')) {
            const int value = YearValue(line, 0);
            anyYear = value != 0;
            if (record.m_nYear == 0 && value >= 1000 && value <= 2999) {
                record.m_nYear = value;
                record.m_bRecognised = yearTaken = true;
            }
        } else {
            for (int at = FindYearInText(line, 0); at >= 0 && !yearTaken; at = FindYearInText(line, at + 1)) {
                anyYear = true;
                const int first = YearValue(line, static_cast<size_t>(at) + 1);
                if (record.m_nYear != 0 || first < 1000 || first > 2999)
                    continue;
                const int next = FindYearInText(line, at + 1);
                const int second = next >= 0 ? YearValue(line, static_cast<size_t>(next) + 1) : 0;
                int before = at;
                while (before >= 0 && (line[before] == L' ' || line[before] == L'\t'))
                    --before;
                const bool range = before >= 0 && (line[before] == L'.' || line[before] == L'-');
                record.m_nYear = (second >= 1000 && second <= 2999 && range) ? second : first;
                record.m_bRecognised = yearTaken = true;
            }
        }
        if (yearTaken || anyYear)
            continue;
        // 7. Authors and source.
        if (pdbPage) {
            bool digit = false;
            for (wchar_t c : line)
                digit = digit || iswdigit(c);
            if (line.find(L' ') != std::wstring::npos && !digit)
                AppendSource(record.m_sSource, line);
        } else if (line.find(L", ") != std::wstring::npos) {
            std::vector<std::wstring> parts;
            SplitWideString(line, parts, L',');
            if (parts.size() == 2) {
                const std::wstring first = TrimCharW(parts[0], L' ');
                const std::wstring second = TrimCharW(parts[1], L' ');
                if (!first.empty() && !second.empty() && !iswdigit(first[0]) && !iswdigit(second[0]) &&
                    parts[0].find(L": ") == std::wstring::npos)
                    AppendSource(record.m_sSource, second + L" " + first);
            }
        }
    }
    return record;
}

void ApplyPastedProblemData(TChessboard& position, const TPastedProblem& record)
{
    TChessProblem* problem = position.m_pProblem;
    if (record.m_nMateIn != 0 && record.m_nMateIn <= 299) {
        const uint16_t plies = static_cast<uint16_t>(2 * record.m_nMateIn - 1);
        if (problem)
            problem->m_nStipulationPlies = problem->m_nPlies = plies;
        position.m_nRootMoves = position.m_nMoves = plies;
    }
    if (problem && (!record.m_sSource.empty() || !record.m_sReference.empty() || record.m_nYear != 0)) {
        std::wstring description = record.m_sSource;
        if (record.m_nYear != 0)
            description += (description.empty() ? L"" : L", ") + std::to_wstring(record.m_nYear);
        if (!record.m_sReference.empty())
            description += (description.empty() ? L"" : L", ") + record.m_sReference;
        problem->m_sDescription = description;
    }
    if (problem && record.m_nPrize >= 1 && record.m_nPrize <= 3) {
        static const wchar_t* const kTags[3] = {L"1st prize", L"2nd prize", L"3rd prize"};
        problem->m_sTags.insert(kTags[record.m_nPrize - 1]);
    }
    if (!record.m_sFen.empty()) {
        bool castling = false, enPassant = false;
        ParseFen(position, record.m_sFen.c_str(), castling, enPassant);
    }
}
