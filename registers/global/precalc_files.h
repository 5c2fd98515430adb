// Names and small file operations of the precalculated data of a type:
//   <dir>/Precalc/<name>.precalc          plain data, one element per index
//   <dir>/Precalc/<name>.precalc.lz4      the same as one LZ4e block
//   <dir>/Precalc/<name>.precalc.iter     generator: last completed level (u32)
// <name> is the type string with "_" after each lower-case letter, so that
// "Qr" and "QR" differ on a file system that ignores case. A sub-folder such
// as "4pieces-pawns" is used when it exists.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct TGlobalRegister;

enum : int { PRECALC_PLAIN = 0, PRECALC_LZ4 = 1, PRECALC_PACKED_LZW = 2, PRECALC_PACKED_LZ4 = 3 };

// The folder the data live under; the program directory unless set (the
// tests point it at a temporary folder).
void SetPrecalcBaseDirectory(const std::wstring& directory);
std::wstring GetPrecalcBaseDirectory();

// The alternate folder of the data ("PrecalcPath" of options.ini; empty:
// none). It takes the place of "<dir>/Precalc" for the second set of names,
// with the same men sub-folders.
void SetPrecalcAlternateDirectory(const std::wstring& directory);
std::wstring GetPrecalcAlternateDirectory();

std::string TypeStringToFileName(const std::string& typeString);
// The data file of one kind; empty for an alternate name without PrecalcPath.
std::wstring GetPrecalcFileName(const TGlobalRegister& reg, int kind, bool details, bool alternate);
// The same for a type string alone.
std::wstring GetPrecalcFileNameOfType(const std::string& typeString, int kind);
// Compresses the data as one LZ4e block and writes it whole.
bool WriteLz4eFile(const uint8_t* data, uint64_t size, const std::wstring& path);
// The first byte of a file, -1 when it cannot be opened or is empty.
int ReadFirstByteOfFile(const std::wstring& path);

// The cache of a type's longest mates: "<dir>/MaxMateIndexesCache/<name>.idx",
// the maximum (u64, the 16-bit value sign-extended), then the indexes that
// hold it (u64 each, ascending). The folder is not created here.
std::wstring GetMaxMateIndexesPath(const TGlobalRegister& reg);
bool SaveMaxMateIndexes(const TGlobalRegister& reg, int16_t maximum, const std::set<uint64_t>& indexes);
// The stored maximum with its indexes added to the set; -1 without a usable file.
int16_t LoadMaxMateIndexes(const TGlobalRegister& reg, std::set<uint64_t>& indexes);

// The run-length image of the register's one-byte data ("simple for random
// access"): u32 size, u32 block count B, B u32 block offsets, then per block
// of 2048 positions literal values (0-127, 255) and repeat bytes r (128-254:
// r - 127 more of the last literal); no run crosses a block. False for a
// value of 128 to 254, which the image cannot hold.
bool BuildRunLengthImage(const uint8_t* data, uint64_t count, std::vector<uint8_t>& image);
// Writes it as one LZ4e block beside the data file (name + ".packed.lz4"),
// after asking whether the saving is worth it.
bool PackSimpleRandomAccess(const TGlobalRegister& reg, const std::wstring& dataFileName);
