#include "problem/collection_lexer.h"

#include <strings.h>

#include <cctype>

bool IsLexemBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || static_cast<unsigned char>(c) == 0xA0;
}

bool IsIdentifierStart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

std::string EchoLexem(const std::string& lexem)
{
    constexpr size_t shown = 60;
    if (lexem.size() <= shown)
        return lexem;
    size_t cut = shown;
    // Back to the start of a UTF-8 character (at most three trailing bytes).
    for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(lexem[cut]) & 0xC0) == 0x80; ++k)
        --cut;
    return lexem.substr(0, cut) + "...";
}

std::string NextLexem(const char*& cursor, bool mustExist, bool metaLines)
{
    if (!cursor)
        return std::string();
    const char* p = cursor;
    for (;;) {
        while (*p && IsLexemBlank(*p))
            ++p;
        if (!*p) {
            if (mustExist)
                throw std::string("Unexpected end of file.");
            return std::string();
        }
        if (IsIdentifierStart(*p)) {
            const char* start = p;
            while (IsIdentifierStart(*p) || *p == '^' || *p == '_')
                ++p;
            cursor = p;
            return std::string(start, p);
        }
        if (*p != '/') {
            cursor = p + 1;
            return std::string(1, *p);
        }
        if (p[1] == '*') {
            const char* close = p + 2;
            while (*close && !(close[0] == '*' && close[1] == '/'))
                ++close;
            if (!*close) {
                if (mustExist)
                    throw std::string("Unexpected end of file before comment closed.");
                return std::string();
            }
            p = close + 2;
            continue;
        }
        if (p[1] != '/')
            throw std::string("Unexpected lexem (slash).");
        if (metaLines && (p[2] == '!' || p[2] == '#' || p[2] == '@')) {
            const char* end = p;
            while (*end && *end != '\n')
                ++end;
            std::string line(p, end);
            const char* after = *end ? end + 1 : end;
            if (p[2] == '@' && !(line.size() >= 18 && strncasecmp(line.c_str(), "//@SortIndications", 18) == 0)) {
                cursor = after;
                p = after;
                continue;
            }
            cursor = after;
            return line;
        }
        const char* end = p;
        while (*end && *end != '\n')
            ++end;
        if (!*end) {
            if (mustExist)
                throw std::string("Unexpected end of file before comment closed.");
            return std::string();
        }
        p = end + 1;
    }
}

std::string NextLexemLine(const char*& cursor, bool mustExist, bool metaLines)
{
    std::string lexem = NextLexem(cursor, mustExist, metaLines);
    const size_t cr = lexem.find('\r');
    if (cr != std::string::npos)
        lexem.erase(cr);
    return lexem;
}

std::string ExpectIdentifier(const char*& cursor)
{
    const std::string lexem = NextLexemLine(cursor, true, false);
    if (lexem.empty() || !IsIdentifierStart(lexem[0]))
        throw std::string("Alphanumeric identifier expected. Found: ") + EchoLexem(lexem);
    return lexem;
}

std::string ReadPlacementWord(const char*& cursor)
{
    const char* p = cursor;
    while (*p && IsLexemBlank(*p))
        ++p;
    if (!*p)
        throw std::string("Unexpected end of file.");
    const char* start = p;
    while (IsIdentifierStart(*p) || *p == '/')
        ++p;
    std::string word(start, p);
    if (!word.empty() && !*p)
        throw std::string("Unexpected end of file.");
    while (*p && IsLexemBlank(*p))
        ++p;
    cursor = p;
    return word;
}

std::string ReadWord(const char*& cursor)
{
    const char* p = cursor;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n')
        ++p;
    cursor = p;
    return std::string(start, p);
}

bool IsClosingBraceNext(const char* cursor)
{
    while (*cursor == '\t' || *cursor == '\n' || *cursor == ' ')
        ++cursor;
    return *cursor == '}';
}

void SplitAtBlanks(const std::string& text, std::vector<std::string>& parts)
{
    parts.clear();
    if (text.empty())
        return;
    std::string part;
    for (char c : text) {
        if (c == ' ') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
}
