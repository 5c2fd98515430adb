#include "registers/global/position_type.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Piece codes in the order of the material codes 1 to 10.
constexpr uint8_t CodeOrder[10] = {WQ, WR, WB, WN, WP, BQ, BR, BB, BN, BP};

int CountOf(const TChessboard& p, int code)
{
    switch (code) {
    case 1: return p.m_nWhiteQueens;
    case 2: return p.m_nWhiteRooks;
    case 3: return p.m_nWhiteBishops;
    case 4: return p.m_nWhiteKnights;
    case 5: return p.m_nWhitePawns;
    case 6: return p.m_nBlackQueens;
    case 7: return p.m_nBlackRooks;
    case 8: return p.m_nBlackBishops;
    case 9: return p.m_nBlackKnights;
    default: return p.m_nBlackPawns;
    }
}

int LetterCode(char letter)
{
    const char* at = std::strchr(TYPE_LETTERS, letter);
    if (!letter || !at || at - TYPE_LETTERS >= 10)
        return 0;
    return static_cast<int>(at - TYPE_LETTERS) + 1;
}

}  // namespace

uint64_t GetPositionTypeKey(const TChessboard& p)
{
    if (p.MenCount() > MAX_TYPE_MEN)
        return 0;
    uint64_t key = 0;
    for (int code = 1; code <= 10; ++code)
        for (int i = 0; i < CountOf(p, code); ++i)
            key = key * 16 + static_cast<uint64_t>(code);
    return key * 2;
}

uint64_t GetPositionTypeKeyAnyDepth(const TChessboard& p)
{
    return GetPositionTypeKey(p);
}

std::string MaterialString(const TChessboard& p)
{
    std::string s;
    for (int code = 1; code <= 10; ++code)
        s.append(static_cast<size_t>(CountOf(p, code)), TYPE_LETTERS[code - 1]);
    return s;
}

std::string PositionTypeString(const TChessboard& p)
{
    return MaterialString(p);
}

std::string TypeStringFromKey(uint64_t key)
{
    std::string s;
    for (uint64_t k = key >> 1; k != 0 && s.size() < 7; k >>= 4) {
        const unsigned code = static_cast<unsigned>(k & 15);
        if (code == 0 || code > 12)
            return {};
        s.insert(s.begin(), TYPE_LETTERS[code - 1]);
    }
    return s;
}

uint64_t TypeKeyFromString(const std::string& s)
{
    if (s.empty() || s.size() > MAX_TYPE_MEN)
        return 0;
    uint64_t key = 0;
    for (char c : s) {
        const int code = LetterCode(c);
        if (code == 0)
            return 0;
        key = key * 16 + static_cast<uint64_t>(code);
    }
    return key * 2;
}

uint8_t TypeLetterToPiece(char letter)
{
    const int code = LetterCode(letter);
    return code ? CodeOrder[code - 1] : 0;
}

std::string NormaliseTypeString(const std::string& text)
{
    std::string s = text;
    // "KQK", "KBNK", "KQKR": the kings frame the men, the second king opens
    // Black's side.
    if (s.size() >= 2 && s[0] == 'K') {
        const size_t second = s.find('K', 1);
        if (second != std::string::npos) {
            std::string black = s.substr(second + 1);
            for (char& c : black)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            s = s.substr(1, second - 1) + black;
        } else {
            s = s.substr(1);
        }
    }
    for (char c : s)
        if (LetterCode(c) == 0)
            return {};
    std::stable_sort(s.begin(), s.end(), [](char a, char b) { return LetterCode(a) < LetterCode(b); });
    return s;
}
