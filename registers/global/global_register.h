// The store of precalculated mate values of one position type, and the
// dense position index that addresses it.
//
// Index of a type without pawns: w + 10 * (k + 64 * M), w the white king's
// square folded into the triangle a1-d1-d4 (eight symmetries), k the black
// king's square after the same fold, M the men as a mixed-radix number, the
// first letter most significant: a square (radix 64) per letter, or one
// combination number per run of equal letters when the type uses mappings.
// With pawns: w + 32 * (k + 64 * M), only the left-right fold, w = 4 * rank +
// file, a pawn digit is its square - 8 (radix 48).
//
// Stored elements, one per index (1 byte, or 2 when bit 2 of element 0 is
// set): element 0 holds the flags (bit 0 pawns on 48 squares, bit 1 combination
// mappings, bit 2 two-byte elements); element i >= 1 is n >= 1 for "White to
// move mates in n moves", 0 for no mate, 255 (one-byte data) for unknown.
// Values are reported in plies: 2n - 1 for a mate in n, 0 for no mate and
// GLOBAL_VALUE_UNKNOWN for none stored.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "registers/global/combination_mapping.h"
#include "storage/packed_buffer.h"

constexpr uint16_t GLOBAL_VALUE_UNKNOWN = 0xFFFF;
constexpr uint8_t GLOBAL_FLAG_PAWNS_ON_48 = 1;
constexpr uint8_t GLOBAL_FLAG_MAPPINGS = 2;
constexpr uint8_t GLOBAL_FLAG_TWO_BYTES = 4;

enum : uint8_t { STORAGE_RAW = 0, STORAGE_RUN_LENGTH = 1, STORAGE_PACKED = 2 };

struct TGlobalRegister {
    explicit TGlobalRegister(uint64_t typeKey);
    TGlobalRegister();
    ~TGlobalRegister();
    TGlobalRegister(const TGlobalRegister&) = delete;  // owns its file and mappings
    TGlobalRegister& operator=(const TGlobalRegister&) = delete;

    // The value of the position (White to move), in plies.
    uint16_t IsMateByIndex(const TChessboard& position) const;
    // The value stored at an index, in plies.
    uint16_t ValueAtIndex(uint64_t index) const;
    // Stores n (moves, not plies) at an index of an array held in memory.
    void SetMateByIndex(uint64_t index, int16_t value);
    // The number of indexes, element 0 included.
    uint64_t PositionTypeDataSize() const;
    uint64_t GetRegisterMemorySize() const;
    uint8_t GetMenCount() const { return static_cast<uint8_t>(m_sTypeString.size() + 2); }
    // Recomputes the index digits after the mappings flag changed.
    void ComputeIndexMultipliers();
    // Frees data, file and mappings; the register is empty afterwards.
    void UnloadGlobalRegisterData();
    bool HasRepeatedPieceLetter() const;

    // Index of the men on a board of 64 square bytes; the caller guarantees
    // that they match the type.
    uint64_t IndexOfSquares(const uint8_t squares[64]) const;
    // The 64 square bytes of an index; false for a square taken twice, kings
    // side by side, or an index out of range.
    bool SquaresOfIndex(uint64_t index, uint8_t squares[64]) const;

    std::wstring m_sCustomFileName;
    std::string m_sTypeString;
    uint64_t m_nTypeKey = 0;
    uint8_t m_PawnFlags[8] = {};
    std::atomic<uint8_t> m_bLoaded{0};
    uint8_t m_bHasPawns = 0;
    uint8_t m_bPawnsOn48 = 1;
    uint8_t m_bUseMappings = 0;
    std::vector<std::unique_ptr<CMappingCombinationIndexIntoSetBase>> m_Mappings;
    std::vector<uint8_t> m_CombinationSizes;
    std::vector<uint64_t> m_CombinationCounts;
    std::FILE* m_pDiskFile = nullptr;  // open in disk mode; reads under the disk lock
    uint8_t m_nElementSize = 1;
    uint8_t m_nStorageKind = STORAGE_RAW;
    std::unique_ptr<uint8_t[]> m_pData;  // STORAGE_RAW array in memory
    std::unique_ptr<CRandomAccessPackedBufferBase> m_pPackedBuffer;  // STORAGE_PACKED
    uint64_t m_nDataBytes = 0;
    std::atomic<uint64_t> m_nLastAccess{0};  // milliseconds; the cache evicts the oldest idle register

private:
    // The stored byte of index p in the run-length image, 0xFFFF outside it.
    uint16_t RunLengthValue(uint64_t p) const;

    // One digit of the index: a letter, or a run of letters with a mapping.
    struct TDigit {
        uint8_t m_nFirstLetter;
        uint8_t m_nLetters;
        uint8_t m_bPawn;
        uint64_t m_nRadix;
    };
    std::vector<TDigit> m_Digits;
    uint8_t m_LetterPiece[8] = {};       // piece code of each letter
    uint8_t m_LetterOccurrence[8] = {};  // the letter is the k-th man of its code
};

// Index functions in the names the search and the tools use.
uint64_t PositionToIndex(const TGlobalRegister& reg, const TChessboard& position);
uint64_t PositionToIndexWithPawns(const TGlobalRegister& reg, const TChessboard& position);
// Builds the position of an index on the board's squares (kings' fields set,
// piece counts and the rest left to ValidatePosition).
bool IndexToPosition(const TGlobalRegister& reg, uint64_t index, TChessboard& position);
bool IndexToPositionNoPawns(const TGlobalRegister& reg, uint64_t index, TChessboard& position);
