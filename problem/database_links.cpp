#include "problem/database_links.h"

#include <algorithm>
#include <cwctype>

namespace {

bool IsLetterOrDigit(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsWordStart(const std::wstring& text, size_t at)
{
    return at == 0 || !IsLetterOrDigit(text[at - 1]);
}

// The characters a web address runs over after its scheme.
bool IsAddressCharacter(wchar_t c)
{
    return IsLetterOrDigit(c) || std::wstring(L"!#$%&'()*+-./=?_").find(c) != std::wstring::npos;
}

bool StartsWithNoCase(const std::wstring& text, size_t at, const wchar_t* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= text.size() || std::towupper(static_cast<wint_t>(text[at + i])) != static_cast<wint_t>(prefix[i]))
            return false;
    return true;
}

std::wstring Upper(const std::wstring& text)
{
    std::wstring upper = text;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return upper;
}

// The first valid occurrence of one marker at or after from, or npos.
size_t FindMarker(const std::wstring& marker, size_t from, const std::wstring& upper, const std::wstring& text)
{
    const bool web = marker == L"HTTP";
    const bool oneLetter = marker.size() == 1;
    for (;;) {
        const size_t at = upper.find(marker, from);
        if (at == std::wstring::npos || at + marker.size() >= upper.size())
            return std::wstring::npos;
        if (!IsWordStart(upper, at)) {
            from = at + 1;
            continue;
        }
        size_t after = at + marker.size();
        bool valid;
        if (web) {
            if (upper[after] == L'S')
                ++after;
            valid = upper.compare(after, 3, L"://") == 0;
        } else {
            valid = IsDigit(upper[after]) && (!oneLetter || text[at] == marker[0]);
        }
        if (valid)
            return at;
        from = at + (marker == L"YACPDB=" ? 8 : web ? 4 : 2);
    }
}

std::string AddressOf(const std::wstring& upper, size_t at, const TUrlToken& token, const std::wstring& reference)
{
    const TDatabaseHosts& hosts = DatabaseHosts();
    const std::string& n = token.m_sDigits;
    // A database whose host is not set gives no address: the reference stays
    // plain text.
    auto page = [](const char* scheme, const std::string& host, const std::string& rest) {
        return host.empty() ? std::string() : scheme + host + rest;
    };
    if (upper.compare(at, 2, L"YA") == 0)
        return page("http://", hosts.m_sYacpdb, "/?id=" + n);
    switch (upper[at]) {
    case L'P': return page("https://", hosts.m_sPdb, "/search.jsp?expression=PROBID='P" + n + "'");
    case L'A': return page("http://", hosts.m_sAlbrecht, "/search5.php?spalten=ProblemNr&search=" + n);
    case L'M': return page("http://", hosts.m_sMeson, "/meson/pidsearch.pl?pid=" + n + "&type=search");
    case L'Y': return page("http://", hosts.m_sYacpdb, "/?id=" + n);
    case L'S': return page("https://", hosts.m_sChessStar, "/en/competitions/standard/annual/annual.php?ELEMENT_ID=" + n);
    case L'G': return page("https://", hosts.m_sGameknot, "/comment.pl?t=2&k=" + n);
    default: return WideToUtf8(reference);  // a web address stands for itself
    }
}

void AppendRun(std::vector<TTextRun>& runs, const std::wstring& text, const std::string& link)
{
    TTextRun run;
    MakeTextRunRecord(run, text, link, std::wstring());
    AppendTextRunRecord(runs, std::move(run));
}

char PieceLetterFor(uint8_t kind, bool pdb)
{
    // King, pawn, bishop, rook, queen, knight.
    switch (kind) {
    case KIND_KING: return 'K';
    case KIND_PAWN: return pdb ? 'B' : 'P';
    case KIND_BISHOP: return pdb ? 'L' : 'B';
    case KIND_ROOK: return pdb ? 'T' : 'R';
    case KIND_QUEEN: return pdb ? 'D' : 'Q';
    case KIND_KNIGHT: return pdb ? 'S' : 'N';
    default: return 0;
    }
}

}  // namespace

TArea g_DescriptionLinkAreas[DESCRIPTION_LINK_SLOTS];
std::string g_DescriptionLinkTargets[DESCRIPTION_LINK_SLOTS];

void LayoutDescriptionLinks(const TTextWidth& width, const std::vector<TTextRun>& runs, const TArea& area)
{
    int slot = 0;
    int offset = 0;
    for (const TTextRun& run : runs) {
        if (slot >= DESCRIPTION_LINK_SLOTS)
            break;
        const int w = width(run.m_sText);
        if (!run.m_sLink.empty()) {
            TArea& link = g_DescriptionLinkAreas[slot];
            link.m_nLeft = std::min(area.m_nLeft + offset, area.m_nRight);
            link.m_nRight = std::min(area.m_nLeft + offset + w, area.m_nRight);
            link.m_nTop = area.m_nTop;
            link.m_nBottom = area.m_nBottom;
            g_DescriptionLinkTargets[slot] = run.m_sLink;
            ++slot;
        }
        offset += w;
    }
    for (; slot < DESCRIPTION_LINK_SLOTS; ++slot)
        g_DescriptionLinkAreas[slot] = TArea();
}

TDatabaseHosts& DatabaseHosts()
{
    static TDatabaseHosts hosts;
    return hosts;
}

size_t FindDatabaseReferences(size_t searchFrom, const std::wstring& upper, const std::wstring& text)
{
    size_t first = std::wstring::npos;
    for (const wchar_t* marker : {L"YACPDB=", L"P", L"A", L"M", L"Y", L"HTTP", L"G", L"S"}) {
        const size_t at = FindMarker(marker, searchFrom, upper, text);
        if (at < first)
            first = at;
    }
    return first;
}

TUrlToken ParseUrlToken(const std::wstring& text, size_t at)
{
    TUrlToken token;
    size_t i;
    if (StartsWithNoCase(text, at, L"YA")) {
        i = at + 7;
    } else if (StartsWithNoCase(text, at, L"HTTP")) {
        if (StartsWithNoCase(text, at, L"HTTP://"))
            i = at + 7;
        else if (StartsWithNoCase(text, at, L"HTTPS://"))
            i = at + 8;
        else {
            token.m_nEnd = at + 1;
            return token;
        }
        while (i < text.size() && IsAddressCharacter(text[i]))
            ++i;
        token.m_nEnd = i;
        return token;
    } else {
        i = at + 1;
    }
    while (i < text.size() && IsDigit(text[i])) {
        token.m_sDigits += static_cast<char>(text[i]);
        // Long digit strings keep their text; the value stops growing.
        if (token.m_nValue < UINT64_MAX / 10)
            token.m_nValue = token.m_nValue * 10 + static_cast<uint64_t>(text[i] - L'0');
        ++i;
    }
    token.m_nEnd = i;
    return token;
}

bool BuildDatabaseUrl(const std::wstring& text, std::vector<TTextRun>& runs)
{
    std::wstring working = text;
    for (;;) {
        const std::wstring upper = Upper(working);
        const size_t at = FindDatabaseReferences(0, upper, working);
        if (at == std::wstring::npos) {
            if (!runs.empty() && !working.empty())
                AppendRun(runs, working, std::string());
            return !runs.empty();
        }
        const TUrlToken token = ParseUrlToken(working, at);
        const std::wstring reference = working.substr(at, token.m_nEnd - at);
        if (at > 0)
            AppendRun(runs, working.substr(0, at), std::string());
        AppendRun(runs, reference, AddressOf(upper, at, token, reference));
        if (token.m_nEnd >= working.size())
            return true;
        working = working.substr(token.m_nEnd);
    }
}

bool ClassifyUrl(const std::wstring& text, std::vector<TTextRun>& runs)
{
    const std::wstring upper = Upper(text);
    size_t at = upper.find(L"HTTP://");
    if (at == std::wstring::npos)
        at = upper.find(L"HTTPS://");
    if (at == std::wstring::npos)
        return false;
    size_t end = text.find(L' ', at);
    if (end == std::wstring::npos)
        end = text.size();
    const std::wstring address = text.substr(at, end - at);
    if (at > 0)
        AppendRun(runs, text.substr(0, at), std::string());
    AppendRun(runs, address, WideToUtf8(address));
    if (end < text.size())
        AppendRun(runs, text.substr(end), std::string());
    return true;
}

std::string ProblemDatabasePositionUrl(const TChessboard& board, char database)
{
    const bool pdb = database == 'P';
    std::string tokens;
    auto add = [&](char colour, uint8_t kind, int square) {
        if (!tokens.empty())
            tokens += "%20";
        tokens += colour;
        tokens += PieceLetterFor(kind, pdb);
        tokens += static_cast<char>('a' + SquareFile(square));
        tokens += static_cast<char>('1' + SquareRank(square));
    };
    const char white = 'w', black = pdb ? 's' : 'b';
    add(white, KIND_KING, board.WhiteKingSquare());
    for (int square = 0; square < 64; ++square)
        if (IsWhitePiece(board.m_Squares[square]) && PieceKind(board.m_Squares[square]) != KIND_KING &&
            PieceLetterFor(PieceKind(board.m_Squares[square]), pdb))
            add(white, PieceKind(board.m_Squares[square]), square);
    add(black, KIND_KING, board.BlackKingSquare());
    for (int square = 0; square < 64; ++square)
        if (IsBlackPiece(board.m_Squares[square]) && PieceKind(board.m_Squares[square]) != KIND_KING &&
            PieceLetterFor(PieceKind(board.m_Squares[square]), pdb))
            add(black, PieceKind(board.m_Squares[square]), square);
    if (pdb)
        return "https://" + DatabaseHosts().m_sPdb + "/search.jsp?expression=POSITION%3D%27" + tokens + "%27";
    return "https://" + DatabaseHosts().m_sYacpdb + "/#q/Matrix(%22" + tokens + "%22)/1";
}
