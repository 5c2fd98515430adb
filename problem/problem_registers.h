// The few operations a problem performs on its two registers, behind
// functions, so that the problem needs only the registers' names. The
// registers themselves live in registers/temporary/.
#pragma once

#include <cstdint>

struct TChessboard;
struct TChessProblem;
struct TChessboardRegister;
struct TAggregatedTemporaryChessboardRegister;

// The register of a problem's start position (solved-problems database).
TChessboardRegister* CreateStartRegister();
void DestroyStartRegister(TChessboardRegister* reg);
// Does nothing when the squares equal the stored start position; otherwise
// stores them and empties the register; with a problem (and files allowed)
// marks the problem's solved-problems database as pending.
void StartRegisterSetStartPosition(TChessboardRegister* reg, const TChessboard& position, TChessProblem* problem);
void StartRegisterSetNoFiles(TChessboardRegister* reg, bool noFiles);
// Reads the solved-problems files of the problem's start position when the
// collection reader left them pending, as a solve from the window has them
// read; clears the mark. Throws what the register throws for a file that
// contradicts itself.
void ReadPendingSolvedData(TChessProblem& problem);
const uint8_t* StartRegisterSquares(const TChessboardRegister* reg);

// The problem's temporary register; its owner is the problem and it never
// touches files.
TAggregatedTemporaryChessboardRegister* CreateTemporaryRegister(TChessProblem* owner);
void DestroyTemporaryRegister(TAggregatedTemporaryChessboardRegister* reg);
void TemporaryRegisterSetDepth(TAggregatedTemporaryChessboardRegister* reg, uint32_t entries);
uint32_t TemporaryRegisterDepth(const TAggregatedTemporaryChessboardRegister* reg);
uint64_t TemporaryRegisterCount(const TAggregatedTemporaryChessboardRegister* reg);
uint64_t TemporaryRegisterCapacity(const TAggregatedTemporaryChessboardRegister* reg);
// Frees part of a full register (its current sub-register when it has one);
// true when something was freed.
bool TemporaryRegisterMakeRoom(TAggregatedTemporaryChessboardRegister* reg);
void TemporaryRegisterInsert(TAggregatedTemporaryChessboardRegister* reg, uint16_t plies, const TChessboard& position);
