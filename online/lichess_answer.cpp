#include "online/lichess_answer.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "board/validation.h"
#include "problem/options.h"

namespace {

std::mutex g_ClientMutex;  // guards g_pClient
std::shared_ptr<const CLiChess> g_pClient;

// The position just after the colon of the first "\"key\":" at or after
// from, or npos.
size_t FindKey(const std::string& text, const char* key, size_t from)
{
    const std::string pattern = std::string("\"") + key + "\":";
    const size_t at = text.find(pattern, from);
    return at == std::string::npos ? std::string::npos : at + pattern.size();
}

size_t SkipBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at;
}

// A value counts as absent when it is "," or "null".
bool IsAbsent(const std::string& text, size_t at)
{
    return text[at] == ',' || text.compare(at, 4, "null") == 0;
}

long ReadNumber(const std::string& text, size_t at)
{
    return std::strtol(text.c_str() + at, nullptr, 10);
}

int16_t ToInt16(long value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(value)));
}

// The wdl reduced to its sign, or unknown for an absent value.
int8_t WdlAt(const std::string& text, size_t at)
{
    if (IsAbsent(text, at))
        return LICHESS_UNKNOWN_WDL;
    const long v = ReadNumber(text, at);
    return static_cast<int8_t>(v > 0 ? 1 : v < 0 ? -1 : 0);
}

int16_t DtmAt(const std::string& text, size_t at)
{
    return IsAbsent(text, at) ? LICHESS_NO_DTM : ToInt16(ReadNumber(text, at));
}

void MarkFailed(TLichessAnswer& answer)
{
    answer.m_nWdl = LICHESS_UNKNOWN_WDL;
    answer.m_nDtm = LICHESS_NO_DTM;
    answer.m_nMoveCount = -1;
    answer.m_Moves.clear();
}

void MarkMovesUnreadable(TLichessAnswer& answer)
{
    answer.m_nMoveCount = -1;
    answer.m_Moves.clear();
}

bool PromotionOf(char c, uint8_t& kind)
{
    switch (c) {
    case '"': kind = 0; return true;
    case 'q': kind = 12; return true;
    case 'r': kind = 8; return true;
    case 'b': kind = 4; return true;
    case 'n': kind = 16; return true;
    default: return false;
    }
}

// Reads the move objects after the key "moves"; false marks them unreadable.
bool ReadMoves(const std::string& text, size_t movesAt, std::vector<TLichessMoveAnswer>& moves)
{
    for (size_t uci = FindKey(text, "uci", movesAt); uci != std::string::npos; uci = FindKey(text, "uci", uci)) {
        size_t at = SkipBlanks(text, uci);
        if (at < text.size() && text[at] == '"')
            ++at;
        if (at + 5 > text.size())
            return false;
        for (size_t i = 0; i < 5; ++i)
            if (text[at + i] == 0)
                return false;
        TLichessMoveAnswer move;
        move.m_nFrom = static_cast<uint8_t>(String2Square(text.c_str() + at));
        move.m_nTo = static_cast<uint8_t>(String2Square(text.c_str() + at + 2));
        if (!PromotionOf(text[at + 4], move.m_nPromotion))
            return false;

        if (size_t wdl = FindKey(text, "wdl", uci); wdl != std::string::npos) {
            wdl = SkipBlanks(text, wdl);
            if (wdl >= text.size())
                return false;
            move.m_nWdl = WdlAt(text, wdl);
        } else if (size_t category = FindKey(text, "category", uci); category != std::string::npos) {
            move.m_nWdl = ParseLichessCategory(text.c_str() + category);
        } else {
            return false;
        }
        size_t dtm = FindKey(text, "dtm", uci);
        if (dtm == std::string::npos || (dtm = SkipBlanks(text, dtm)) >= text.size())
            return false;
        move.m_nDtm = DtmAt(text, dtm);
        if (size_t dtz = FindKey(text, "dtz", uci); dtz != std::string::npos) {
            dtz = SkipBlanks(text, dtz);
            if (dtz < text.size())
                move.m_nDtz = ParseLichessDtz(text.c_str() + dtz);
        }
        // One more than any position has: the answer is taken as unreadable
        // by its reader (a count above 255).
        if (static_cast<int>(moves.size()) > LICHESS_MAX_MOVES)
            return false;
        moves.push_back(move);
    }
    return true;
}

}  // namespace

bool operator==(const TLichessMoveAnswer& a, const TLichessMoveAnswer& b)
{
    return a.m_nFrom == b.m_nFrom && a.m_nTo == b.m_nTo && (a.m_nPromotion & 0x1f) == (b.m_nPromotion & 0x1f) &&
           a.m_nWdl == b.m_nWdl && a.m_nDtm == b.m_nDtm && a.m_nDtz == b.m_nDtz;
}

int8_t ParseLichessCategory(const char* text)
{
    auto starts = [text](const char* word) { return std::strncmp(text, word, std::strlen(word)) == 0; };
    if (starts("\"win\"") || starts("\"cursed-win\""))
        return 1;
    if (starts("\"loss\"") || starts("\"blessed-loss\""))
        return -1;
    if (starts("\"draw\""))
        return 0;
    return LICHESS_UNKNOWN_WDL;
}

uint8_t ParseLichessDtz(const char* text)
{
    if (*text == ',' || std::strncmp(text, "null", 4) == 0)
        return LICHESS_NO_DTZ;
    const int16_t v = ToInt16(std::strtol(text, nullptr, 10));
    if (v >= 0)
        return static_cast<uint8_t>(v > 254 ? 254 : v);
    if (v >= -254)
        return static_cast<uint8_t>(-v);
    return LICHESS_NO_DTZ;
}

void ParseLichessAnswer(const std::string& text, TLichessAnswer& answer)
{
    answer = TLichessAnswer();
    answer.m_nMoveCount = 0;
    bool fallbackRan = false;
    // The category stands in for a missing or unusable wdl, once.
    auto fallback = [&]() {
        fallbackRan = true;
        const size_t category = FindKey(text, "category", 0);
        if (category == std::string::npos)
            return false;
        answer.m_nWdl = ParseLichessCategory(text.c_str() + category);
        answer.m_nDtm = LICHESS_NO_DTM;
        return true;
    };

    size_t wdl = text.empty() ? std::string::npos : FindKey(text, "wdl", 0);
    if (wdl != std::string::npos && (wdl = SkipBlanks(text, wdl)) < text.size()) {
        answer.m_nWdl = WdlAt(text, wdl);
    } else if (!fallback()) {
        MarkFailed(answer);
        return;
    }
    for (;;) {
        size_t dtm = FindKey(text, "dtm", 0);
        if (dtm != std::string::npos && (dtm = SkipBlanks(text, dtm)) < text.size()) {
            answer.m_nDtm = DtmAt(text, dtm);
            break;
        }
        if (fallbackRan || !fallback()) {
            MarkFailed(answer);
            return;
        }
    }
    answer.m_nDtz = LICHESS_NO_DTZ;
    if (size_t dtz = FindKey(text, "dtz", 0); dtz != std::string::npos) {
        dtz = SkipBlanks(text, dtz);
        if (dtz < text.size())
            answer.m_nDtz = ParseLichessDtz(text.c_str() + dtz);
    }
    const size_t moves = FindKey(text, "moves", 0);
    if (moves == std::string::npos) {
        MarkMovesUnreadable(answer);
        return;
    }
    std::vector<TLichessMoveAnswer> read;
    if (!ReadMoves(text, moves, read)) {
        MarkMovesUnreadable(answer);
        return;
    }
    answer.m_nMoveCount = static_cast<int16_t>(read.size());
    answer.m_Moves = std::move(read);
}

TLichessService DefaultLichessService()
{
    TLichessService service;
    service.m_Server.m_sHost = g_sLichessHost;
    service.m_Server.m_nPort = static_cast<uint16_t>(g_nLichessPort);
    return service;
}

CLiChess::CLiChess(const TLichessService& service)
    : CLiChessHTTP(service.m_Server), m_sQueryPath(service.m_sQueryPath)
{
}

void CLiChess::QueryLichess(const std::string& positionText, TLichessAnswer& answer) const
{
    const std::string text =
        IsConnected() ? GetHTMLPage(m_sQueryPath + positionText) : std::string("No internet connection");
    ParseLichessAnswer(text, answer);
}

std::shared_ptr<const CLiChess> LichessClient()
{
    std::lock_guard<std::mutex> lock(g_ClientMutex);
    if (!g_pClient)
        g_pClient = std::make_shared<const CLiChess>(DefaultLichessService());
    return g_pClient;
}

void SetLichessService(const TLichessService& service)
{
    auto client = std::make_shared<const CLiChess>(service);
    std::lock_guard<std::mutex> lock(g_ClientMutex);
    g_pClient = std::move(client);
}
