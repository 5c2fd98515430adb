#include "problem/heuristic_names.h"

#include "board/chessboard.h"

namespace {

const char* const kNoName = "...";

// Names by bit number; the bits without a rule read "...".
const char* const kNames[32] = {
    "SH_AREKINGSNEAR",
    "SH_SWEEPINGWHITEROOK",
    "SH_KEEPKINGONTHEEDGE",
    "SH_ONECOLORPLAYPOSSIBLE",
    "SH_ZUGZWANGTRIANGLES",
    "SH_DONTLEAVEMAINDIAGONAL",
    "SH_KEEPKINGWITHINEXTEDGE",
    "SH_DONTLETFIGUREUNBLOCK",
    kNoName,
    "SH_FINDFORCEDMATE",
    "SH_DONTRECEDEBLACKKING",
    "SH_DONTLETPROMOTEDQUEENMOVE",
    "SH_KEYLINE",
    "SH_KEYDIAGONAL",
    "SH_SAVEQUEEN/ROOK",
    "SH_DONTLOSEANYFIGURES",
    "SH_DONTLETBLACKQUEENCHECKTWICE",
    "SH_USEBLOCKBLACKPAWNSLEVEL",
    "SH_KEYSQUARE",
    "SH_ASSERTBLACKKINGSURROUNDED",
    "SH_SINGLEQUEENMATE",
    "SH_3MOVESTOMATE",
    "SH_KEYWHITEFIGURE",
    "SH_CAPTUREKNIGHT",
    "SH_SKIPWORSTWHITEMOVES",
    "SH_DONTLETPROMOTEDFIGUREMOVE",
    "SH_KEEPKINGNEARCORNER",
    "SH_SEASNAKE",
    kNoName,
    kNoName,
    "SH_REDUCTIONTOGLOBREGPOS",
    "SH_ZUGZWANG",
};

}  // namespace

const char* GetSpecialHeuristicName(uint32_t value)
{
    if (value == 0 || (value & (value - 1)) != 0)
        return kNoName;
    return kNames[__builtin_ctz(value)];
}

std::string SquareToString(int square, const char* fallback)
{
    const unsigned value = static_cast<uint8_t>(square);
    if (value >= 64)
        return fallback ? std::string(fallback) : std::string();
    const char text[2] = {static_cast<char>('A' + SquareFile(value)), static_cast<char>('1' + SquareRank(value))};
    return std::string(text, 2);
}

void SplitSpecialHeuristics(uint32_t word, std::set<uint32_t>& bits)
{
    bits.clear();
    for (int i = 0; i < 32; ++i)
        if ((word >> i) & 1)
            bits.insert(uint32_t{1} << i);
}

