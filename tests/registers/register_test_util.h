// Shared set-up of the register tests: a scratch folder, positions, a fake
// problem reached through the register hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "platform/ui/message.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/temporary_register.h"

namespace registertest {

// A unique empty folder below the system's temporary folder.
inline std::filesystem::path ScratchFolder(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() /
               ("brenmoor_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A position with a piece code from the seed on a few squares (register
// keys need no legal position).
inline TChessboard Position(uint32_t seed, uint8_t pass = 1)
{
    TChessboard p;
    std::memset(&p, 0, sizeof(p));
    static const uint8_t pieces[] = {WK, BK, WP, BP, WQ, BQ, WR, BR, WB, BB, WN, BN};
    uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < 6; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        p.m_Squares[x % 64] = pieces[(x >> 8) % 12];
    }
    p.m_Squares[seed % 64] = WK;
    p.m_Squares[(seed / 64) % 64 == seed % 64 ? 63 - seed % 64 : (seed / 64) % 64] = BK;
    p.m_nPass = pass;
    return p;
}

// Puts an item with both counts straight into a table (no insert rules).
inline void PutRawItem(TRegisterCombinedMap& items, const TChessboard& p, uint16_t mate, uint16_t noMate)
{
    uint32_t hash = PositionHash(p.m_Squares);
    TRegisterCombinedMap::TBucketLock lock(items, hash);
    TRegisterItem item;
    std::memcpy(item.m_Squares, p.m_Squares, 64);
    item.nMovesMate = mate;
    item.nMovesNoMate = noMate;
    InsertOrAssignInBucket(items.Bucket(hash), item);
}

// The fake problem the hooks answer for.
struct TFakeProblem {
    TRegisterProblemView m_View;
    std::atomic<bool> m_bStopAll{false};
    uint64_t m_nLastAutoSave = 0;
    TAggregatedTemporaryChessboardRegister* m_pRegister = nullptr;
    uint8_t m_Current[64] = {};
};

inline TFakeProblem* Fake(const TChessProblem* p)
{
    return reinterpret_cast<TFakeProblem*>(const_cast<TChessProblem*>(p));
}

inline void InstallFakeProblemHooks()
{
    auto& hooks = RegisterProblemHooks();
    hooks.m_pDescribe = [](const TChessProblem* p, TRegisterProblemView& view) {
        view = Fake(p)->m_View;
        view.m_pCurrentSquares = Fake(p)->m_Current;
        return true;
    };
    hooks.m_pStopsAllWorkers = [](const TChessProblem* p) { return Fake(p)->m_bStopAll.load(); };
    hooks.m_pGetLastAutoSaveTick = [](const TChessProblem* p) { return Fake(p)->m_nLastAutoSave; };
    hooks.m_pSetLastAutoSaveTick = [](TChessProblem* p, uint64_t tick) { Fake(p)->m_nLastAutoSave = tick; };
    hooks.m_pTemporaryRegisterOf = [](TChessProblem* p) { return Fake(p)->m_pRegister; };
}

inline TChessProblem* AsProblem(TFakeProblem& fake) { return reinterpret_cast<TChessProblem*>(&fake); }

// Captures message boxes for the length of a test.
struct TMessageCapture {
    std::vector<std::wstring> m_Texts;
    std::vector<std::wstring> m_Captions;
    platform::ui::TMessageBoxBackend m_Old;
    TMessageCapture()
    {
        m_Old = platform::ui::SetMessageBoxBackend(
            [this](platform::ui::TWindowHandle, const std::wstring& text, const std::wstring& caption, unsigned) {
                m_Texts.push_back(text);
                m_Captions.push_back(caption);
                return platform::ui::IDOK;
            });
    }
    ~TMessageCapture() { platform::ui::SetMessageBoxBackend(m_Old); }
};

// Every item of a register as sorted text lines: key, squares, counts.
inline std::vector<std::string> SortedDump(TAggregatedTemporaryChessboardRegister& reg)
{
    std::vector<std::string> lines;
    auto add = [&](uint64_t key, TRegisterCombinedMap& items) {
        items.ForEachItem([&](TRegisterItem& item) {
            std::string line = std::to_string(key) + ":";
            for (uint8_t b : item.m_Squares)
                line += std::to_string(b) + ",";
            line += std::to_string(item.nMovesMate) + "/" + std::to_string(item.nMovesNoMate);
            lines.push_back(line);
        });
    };
    add(0, reg.m_Items);
    for (auto& [key, sub] : reg.m_SubRegisters)
        add(key, sub->m_Items);
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace registertest
