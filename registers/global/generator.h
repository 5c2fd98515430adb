// The generator of precalculated data for material types (at most five men
// besides the kings): every position index of the type is decided level by
// level. A level L counts plies: an odd level decides the White-to-move
// positions that White mates in (L + 1) / 2 moves, an even level marks the
// Black-to-move positions (same men, same index) that are lost within L
// plies. Captures and promotions lead into other types, read from their
// complete data, which must exist first.
//
// Working array, 16 bits per index: bits 0-14 the White-to-move value in
// moves (0x7FFF undecided), bit 15 the Black-to-move position is lost. After
// every level the array (".work") and the level (".iter") are saved whole,
// so that a generation killed between levels resumes where it stopped; the
// last level turns every undecided value into 0 (no mate) and writes the
// plain data file (one byte a value; two when a mate of 255 moves or more
// needs them) and its ".lz4" copy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "registers/global/global_register.h"

constexpr uint16_t GENERATOR_UNDECIDED = 0x7FFF;
constexpr uint16_t GENERATOR_BLACK_LOST = 0x8000;
// The final level, written to ".iter" when a generation has ended.
constexpr int GENERATOR_LAST_LEVEL = 0x7FFF;

enum : uint8_t { GENERATION_FAILED = 0, GENERATION_DONE = 1, GENERATION_CANCELLED = 0xFF };

struct TGeneratorSettings {
    int m_nThreads = 1;  // 1 to 64 workers, one per slot
    // Called after every level with (level, decided this level, total decided).
    std::function<void(int, uint64_t, uint64_t)> m_Progress;
    // Ends the run after this level as a kill would (0: never); for tests.
    int m_nStopAfterLevel = 0;
};

// Whether the generator's arrays for the type fit into half the memory
// (the register must have its mappings built, as the generator builds them).
bool GenerationFitsInMemory(const TGlobalRegister& reg);
// Generates the data of one material type; its sub-types must be complete.
// On failure `error` tells why.
uint8_t GeneratePrecalculatedData(TGlobalRegister& reg, const TGeneratorSettings& settings, std::string& error);
// The plain data of a type from its final values (element 0 is replaced by
// the flags): one byte per value while every mate is shorter than 255 moves
// (255 means "no value"), else two bytes with flag 4.
std::vector<uint8_t> EncodeFinalValues(const uint16_t* values, uint64_t count, uint8_t flags);
// The types one capture or one promotion away that need data of their own
// (types where White has only the king never do).
std::vector<std::string> SubtypesOf(const std::string& typeString);
// Whether positions of the type can never be mates (White has only a king).
bool WhiteHasOnlyKing(const std::string& typeString);
// The largest value in moves stored for a type, 0 when it has no data.
int GetMaxValueOfSubtype(const std::string& typeString);

// The value in plies of a White-to-move position of any material type, from
// the cache (0 when White cannot mate, GLOBAL_VALUE_UNKNOWN without data).
uint16_t LookupWhiteToMoveValue(const uint8_t squares[64]);
// The same from registers loaded already; never starts a load.
uint16_t LookupLoadedWhiteToMoveValue(const uint8_t squares[64]);
// Black to move: lost for Black within `plies` plies, the values after each
// reply read from complete data (true for checkmate, false for stalemate).
bool EvaluateBlackPositionByLookup(const uint8_t squares[64], int plies);
// Recomputes a White-to-move value from the stored values of its successors:
// 2n - 1, 0 for no mate, GLOBAL_VALUE_UNKNOWN when a successor has none.
uint16_t RecomputeValueFromSuccessors(const uint8_t squares[64]);

struct TPrecalcCheckResult {
    uint64_t m_nChecked = 0;
    uint64_t m_nFaults = 0;
    uint64_t m_nFixable = 0;  // a stored 0, or a longer mate than the successors give
    uint64_t m_nFixed = 0;    // written to the plain data file
    std::vector<uint64_t> m_FaultIndexes;  // the first ones found
};

struct TPrecalcCheckSettings {
    int m_nThreads = 1;
    // Repairs of fixable faults: 1 write them, 0 never, -1 ask at the first
    // fault whose stored value is 0 ("Error encountered. Try fix?").
    int m_nFixChoice = 0;
    // Only the indexes of the first pass's failure log and the stored 0s.
    bool m_bSecondPass = false;
    // Data of a generation still under way: a stored 0 whose recomputed
    // mate is at least as long as the longest stored one is not a fault.
    bool m_bPartial = false;
    // Called every m_nProgressEvery indexes with the share done (0 to 1)
    // and the counters so far (one call at a time).
    std::function<void(double done, const TPrecalcCheckResult& sofar)> m_Progress;
    uint64_t m_nProgressEvery = 500000;
};

// The failure log of a check, "PrecalcFailures<type>.txt" (second pass:
// "PrecalcFailures<type>_pass2.txt") in the data's base folder. One line a
// fault: "index,FEN,stored plies,recomputed plies" (-1 for no value).
std::wstring PrecalcFailureLogName(const std::string& typeString, bool secondPass);

// The precalculation check: every index of the type recomputed from its
// successors and compared with the stored value. Faults go to the failure
// log; fixable ones are written to the plain data file and to the loaded
// register when the settings allow it. An unknown recomputed value is never
// a fix.
bool CheckPrecalculatedData(const std::string& typeString, const TPrecalcCheckSettings& settings,
                            TPrecalcCheckResult& result, std::string& error);
bool CheckPrecalculatedData(const std::string& typeString, int threads, TPrecalcCheckResult& result,
                            std::string& error);
