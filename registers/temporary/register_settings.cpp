#include "registers/temporary/register_settings.h"

#include "platform/sync.h"

namespace {

std::atomic<TRegisterClock> g_pClock{&platform::GetTickCount64};

char PieceLetter(uint8_t code)
{
    char letter;
    switch (code & 0x1f) {
    case KIND_KING: letter = 'k'; break;
    case KIND_PAWN: letter = 'p'; break;
    case KIND_BISHOP: letter = 'b'; break;
    case KIND_ROOK: letter = 'r'; break;
    case KIND_QUEEN: letter = 'q'; break;
    case KIND_KNIGHT: letter = 'n'; break;
    default: letter = 'e'; break;
    }
    return (code & 0x80) ? letter : static_cast<char>(letter - 'a' + 'A');
}

}  // namespace

TRegisterSettings& RegisterSettings()
{
    static TRegisterSettings settings;
    return settings;
}

TRegisterProblemHooks& RegisterProblemHooks()
{
    static TRegisterProblemHooks hooks;
    return hooks;
}

bool DescribeProblem(const TChessProblem* problem, TRegisterProblemView& view)
{
    auto hook = RegisterProblemHooks().m_pDescribe;
    return problem && hook && hook(problem, view);
}

bool ProblemStopsAllWorkers(const TChessProblem* problem)
{
    auto hook = RegisterProblemHooks().m_pStopsAllWorkers;
    return problem && hook && hook(problem);
}

TRegisterClock SetRegisterClock(TRegisterClock clock)
{
    return g_pClock.exchange(clock ? clock : &platform::GetTickCount64);
}

uint64_t RegisterTickCount64() { return g_pClock.load()(); }

std::string PlacementFen(const uint8_t squares[64])
{
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            uint8_t code = squares[8 * rank + file];
            if (code == 0) {
                ++empty;
                continue;
            }
            if (empty)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += PieceLetter(code);
        }
        if (empty)
            fen += static_cast<char>('0' + empty);
        if (rank)
            fen += '/';
    }
    return fen;
}
