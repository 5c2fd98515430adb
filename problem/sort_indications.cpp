#include "problem/sort_indications.h"

#include <cctype>

#include "board/notation.h"
#include "platform/text_utils.h"
#include "problem/collection_lexer.h"
#include "problem/options.h"

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

[[noreturn]] void ThrowMalformed(const std::string& text)
{
    throw std::string(LanguageId == 0 ? "Niepoprawny opis SortIndication: " : "Invalid description of SortIndication: ") +
        EchoLexem(text);
}

uint8_t ReadSquare(const char* p, const std::string& whole)
{
    const int file = std::tolower(static_cast<unsigned char>(p[0])) - 'a';
    const int rank = p[1] - '1';
    if (!IsOnBoard(file, rank))
        ThrowMalformed(whole);
    return static_cast<uint8_t>(MakeSquare(file, rank));
}

void AppendSquare(std::string& out, uint8_t square)
{
    if (square >= 64)
        return;
    out += static_cast<char>('a' + SquareFile(square));
    out += static_cast<char>('1' + SquareRank(square));
}

}  // namespace

void ParseSortIndication(TSortIndication& indication, const std::string& text)
{
    if (text.empty())
        throw std::string(LanguageId == 0 ? "Niepoprawny opis SortIndication" : "Invalid description of SortIndication");
    std::string s = TrimBlanks(text);
    indication.m_nChecks = 0;
    if (!s.empty() && s.back() == '+') {
        s.pop_back();
        indication.m_nChecks = 1;
        if (!s.empty() && s.back() == '+') {
            s.pop_back();
            indication.m_nChecks = 2;
        }
    }
    indication.m_bStar = 0;
    if (!s.empty() && s.back() == '*') {
        s.pop_back();
        indication.m_bStar = 1;
    }
    size_t i = 0;
    indication.m_bTilde = 0;
    if (i < s.size() && s[i] == '~') {
        indication.m_bTilde = 1;
        ++i;
    }
    indication.m_nMoveNumber = 0;
    const size_t dot = s.find('.', i);
    if (dot != std::string::npos) {
        int number = 0;
        for (size_t k = i; k < dot && IsDigit(s[k]) && number < 10000; ++k)
            number = number * 10 + (s[k] - '0');
        indication.m_nMoveNumber = static_cast<int16_t>(number);
        i = dot + 1;
    }
    while (i < s.size() && s[i] == ' ')
        ++i;
    indication.m_nPiece = 0;
    if (i < s.size() && IsLetter(s[i]) && !(i + 1 < s.size() && IsDigit(s[i + 1]))) {
        indication.m_nPiece = static_cast<uint8_t>(FigureLetterToCode(s[i]) | WHITE);
        ++i;
    }
    if (i < s.size() && s[i] == '0') {
        const std::string rest = s.substr(i);
        if (rest == "0-0-0")
            indication.m_nTo = 2;
        else if (rest == "0-0")
            indication.m_nTo = 6;
        else
            ThrowMalformed(text);
        indication.m_nFrom = 4;
        indication.m_nRelation = 0;
        indication.m_nPromotion = 0;
        return;
    }
    indication.m_nFrom = 255;
    if (s.size() - i >= 2 && IsLetter(s[i]) && s.find_first_of(":>-", i) != std::string::npos) {
        indication.m_nFrom = ReadSquare(s.c_str() + i, text);
        i += 2;
    }
    if (i < s.size() && s[i] == ':') {
        indication.m_nRelation = 1;
        ++i;
    } else if (i < s.size() && s[i] == '>') {
        indication.m_nRelation = 0;
        ++i;
    } else {
        indication.m_nRelation = 255;
        if (i < s.size() && s[i] == '-')
            ++i;
    }
    if (!(s.size() >= i + 2 && IsLetter(s[i])))
        ThrowMalformed(text);
    indication.m_nTo = ReadSquare(s.c_str() + i, text);
    i += 2;
    indication.m_nPromotion = 0;
    if (i < s.size() && IsLetter(s[i])) {
        indication.m_nPromotion = FigureLetterToCode(s[i]);
        ++i;
    }
    if (i < s.size())
        throw std::string("Move description too long (note that moves should be separated with a comma or semicolon)");
}

std::string SortIndicationText(const TSortIndication& indication, bool withStar)
{
    std::string out;
    if (indication.m_bTilde)
        out += '~';
    if (indication.m_nMoveNumber != 0)
        out += std::to_string(indication.m_nMoveNumber) + ".";
    if (indication.m_nPiece != 0)
        out += PieceKind(indication.m_nPiece) == KIND_PAWN ? 'p' : FigureCodeToLetter(PieceKind(indication.m_nPiece));
    if (indication.m_nFrom != 255) {
        AppendSquare(out, indication.m_nFrom);
        out += indication.m_nRelation == 1 ? ":" : indication.m_nRelation == 0 ? ">" : "-";
    }
    AppendSquare(out, indication.m_nTo);
    if (indication.m_nPromotion != 0)
        out += FigureCodeToLetter(indication.m_nPromotion);
    if (withStar && indication.m_bStar)
        out += '*';
    for (int k = 0; k < indication.m_nChecks && k < 2; ++k)
        out += '+';
    return out;
}

void ParseSortIndications(TSortIndications& set, const std::string& text)
{
    const auto saved = set.m_mByMove;
    set.m_mByMove.clear();
    try {
        const std::string trimmed = TrimBlanks(text);
        if (trimmed.empty())
            return;
        std::vector<std::string> parts;
        SplitString(trimmed, trimmed.find(',') != std::string::npos ? ',' : ';', parts);
        for (const std::string& part : parts) {
            TSortIndication indication;
            ParseSortIndication(indication, TrimBlanks(part));
            indication.m_bFromText = 1;
            AddSortIndication(set, indication);
        }
    } catch (const std::string&) {
        set.m_mByMove = saved;
        throw;
    }
}

std::string SortIndicationsText(const TSortIndications& set, bool withStar)
{
    std::string out;
    for (const auto& [number, group] : set.m_mByMove)
        for (const TSortIndication& indication : group) {
            if (!out.empty())
                out += "; ";
            out += SortIndicationText(indication, withStar);
        }
    return out;
}

void AddSortIndication(TSortIndications& set, const TSortIndication& indication)
{
    if (indication.m_nMoveNumber == 0)
        set.m_bAllDepths = 1;
    int letters = 0;
    for (char c : indication.m_sText)
        letters += IsLetter(c);
    if (letters > set.m_nMaxLetters)
        set.m_nMaxLetters = static_cast<uint8_t>(letters > 255 ? 255 : letters);
    set.m_mByMove[indication.m_nMoveNumber].push_back(indication);
}

void AddSortIndicationsFromVariant(TSortIndications& set, const TVariant& variant)
{
    const TVariant& stored = *set.m_sVariants.insert(variant).first;
    std::vector<TVariantMove> working = variant.m_vMoves;
    NumberWhiteMoves(working);
    for (size_t k = working.size(); k-- > 0;) {
        if (k % 2 != 0)
            continue;
        TSortIndication indication;
        ParseSortIndication(indication, working[k].m_sText);
        indication.m_pSourceVariant = &stored;
        indication.m_bFromText = 0;
        AddSortIndication(set, indication);
    }
}
