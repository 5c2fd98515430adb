// Temporary-register files (.tmpReg): 12-byte group headers {FF FF FF FF,
// u64 key (heuristics word low, parameters word high; 0 = main register)}
// and 68-byte records {u16 nMovesMate, u16 nMovesNoMate, 64 squares}, plain
// or packed whole by the LZ4-format codec.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/ui/message.h"

struct TChessProblem;
class TAggregatedTemporaryChessboardRegister;
struct TRegisterLoadStatistics;

// 1 written, 255 written plain although packing was asked, 0 not written.
// The file is written whole or not at all: the previous file becomes ".BAK"
// (an old .BAK deleted) only once the new one is on the disk, and a failed
// save leaves both as they were.
uint8_t SaveTemporaryRegisterFile(platform::ui::TWindowHandle window, TChessProblem* problem, const std::wstring& path,
                                  bool compress, bool quiet);
// The same for a register and the stipulation (plies) whose levels it writes.
uint8_t SaveTemporaryRegisterFile(platform::ui::TWindowHandle window, TAggregatedTemporaryChessboardRegister& reg,
                                  uint16_t stipulationPlies, const std::wstring& path, bool compress, bool quiet);

void ReadTemporaryRegisterFile(TChessProblem* problem, const std::wstring& path, bool quiet);
// The same for a register and the plies at the root of its start position.
// Returns the report text (also when it was shown).
std::wstring ReadTemporaryRegisterFile(TAggregatedTemporaryChessboardRegister& reg, uint16_t rootPlies,
                                       const std::wstring& path, bool quiet);

// The quiet loader (TAggregatedTemporaryChessboardRegister::Load logs): true when no invalid record was met; throw std::string with
// the error text. The whole input is checked before anything is inserted,
// so a refused file leaves the register as it was.
bool LoadTemporaryRegisterQuiet(TAggregatedTemporaryChessboardRegister& reg, std::FILE* file, uint32_t bucketCount,
                                uint64_t fileSize, TRegisterLoadStatistics* statistics);
