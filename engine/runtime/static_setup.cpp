#include "engine/runtime/static_setup.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "board/chessboard.h"
#include "engine/runtime/progress.h"
#include "platform/sync.h"

uint8_t g_FenLetterToPiece[256];
char g_PieceToFenLetter[256];
uint8_t g_BitCount[256];
uint8_t g_PieceIndex[256];

namespace {

uint16_t g_LineIndex[64 * 64];
std::unique_ptr<uint8_t[]> g_pLineLists;  // exactly the used size
std::once_flag g_LineTableOnce;

void BuildLetterTables()
{
    std::memset(g_FenLetterToPiece, 0, sizeof g_FenLetterToPiece);
    const char letters[] = "KPBRQN";
    const uint8_t kinds[] = {KIND_KING, KIND_PAWN, KIND_BISHOP, KIND_ROOK, KIND_QUEEN, KIND_KNIGHT};
    for (int i = 0; i < 6; ++i) {
        g_FenLetterToPiece[static_cast<uint8_t>(letters[i])] = static_cast<uint8_t>(WHITE | kinds[i]);
        g_FenLetterToPiece[static_cast<uint8_t>(letters[i] - 'A' + 'a')] = static_cast<uint8_t>(BLACK | kinds[i]);
    }
    for (int code = 0; code < 256; ++code) {
        char letter = 'E';
        for (int i = 0; i < 6; ++i)
            if ((code & 0x3F) == kinds[i])
                letter = letters[i];
        g_PieceToFenLetter[code] = (code & 0x80) ? static_cast<char>(letter - 'A' + 'a') : letter;
    }
}

void BuildCountTables()
{
    for (int v = 0; v < 256; ++v) {
        int bits = 0;
        for (int b = v; b; b &= b - 1)
            ++bits;
        g_BitCount[v] = static_cast<uint8_t>(bits);
    }
    std::memset(g_PieceIndex, 255, sizeof g_PieceIndex);
    g_PieceIndex[0] = 0;
    const uint8_t white[] = {WK, WP, WN, WB, WR, WQ};
    const uint8_t black[] = {BK, BP, BN, BB, BR, BQ};
    for (int i = 0; i < 6; ++i) {
        g_PieceIndex[white[i]] = static_cast<uint8_t>(1 + i);
        g_PieceIndex[black[i]] = static_cast<uint8_t>(9 + i);
    }
    g_PieceIndex[0xA0] = 15;
}

bool OnLineWith(int file, int rank, int target)
{
    const int tf = SquareFile(target), tr = SquareRank(target);
    return file == tf || rank == tr || file - tf == rank - tr || file - tf == tr - rank;
}

void BuildLineTable()
{
    static const int directions[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[65536]);
    size_t used = 0;
    for (int t = 0; t < 64; ++t) {
        for (int s = 0; s < 64; ++s) {
            const int df = SquareFile(t) - SquareFile(s), dr = SquareRank(t) - SquareRank(s);
            uint16_t& entry = g_LineIndex[t * 64 + s];
            if (df >= -1 && df <= 1 && dr >= -1 && dr <= 1) {
                entry = 0xFFFF;
                continue;
            }
            const bool aligned = df == 0 || dr == 0 || df == dr || df == -dr;
            const int af = (df > 0) - (df < 0), ar = (dr > 0) - (dr < 0);
            const size_t countAt = used++;
            int count = 0;
            for (const auto& d : directions) {
                if (aligned && ((d[0] == af && d[1] == ar) || (d[0] == -af && d[1] == -ar)))
                    continue;
                bool first = true;
                for (int f = SquareFile(s) + d[0], r = SquareRank(s) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
                    if (!OnLineWith(f, r, t))
                        continue;
                    buffer[used++] = static_cast<uint8_t>(MakeSquare(f, r) + (first ? 64 : 0));
                    first = false;
                    ++count;
                }
            }
            buffer[countAt] = static_cast<uint8_t>(count);
            entry = static_cast<uint16_t>(countAt | (aligned ? 0x8000 : 0));
        }
    }
    g_pLineLists.reset(new uint8_t[used ? used : 1]);
    std::memcpy(g_pLineLists.get(), buffer.get(), used);
}

TProcessWideValues BuildProcessWideValues()
{
    TProcessWideValues values{};
    values.m_nCoreCount = values.m_nThreadsPerLevelDefault = GetProcessorCount(false, false);
    values.m_nLogicalProcessors = GetProcessorCount(true, true);
    values.m_MemoryAtStart = platform::GetMemoryStatus();
    values.m_nStartTick = platform::GetTickCount64();
    return values;
}

// Builds the tables before any caller can reach them.
struct TStaticSetup {
    TStaticSetup()
    {
        BuildLetterTables();
        BuildCountTables();
        InitLineTable();
    }
} g_StaticSetup;

}  // namespace

void InitLineTable()
{
    std::call_once(g_LineTableOnce, BuildLineTable);
}

uint16_t QueenLineEntry(int start, int target)
{
    InitLineTable();
    return g_LineIndex[target * 64 + start];
}

const uint8_t* QueenLineList(int start, int target)
{
    const uint16_t entry = QueenLineEntry(start, target);
    if (entry == 0xFFFF)
        return nullptr;
    return g_pLineLists.get() + (entry & 0x7FFF);
}

const TProcessWideValues& ProcessWideValues()
{
    // Built on first use: the processor and memory queries must not run
    // before the platform layer's own statics.
    static const TProcessWideValues values = BuildProcessWideValues();
    return values;
}
