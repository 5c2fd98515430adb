// The two diagnostic logs of the temporary register: registerInfo.log (purge
// and removal events, with "RegisterInfoLog") and TmpRegLoad.log (one line
// per loaded record, with "LogToFileTmpRegLoad").
#pragma once

#include <cstdint>

class TAggregatedTemporaryChessboardRegister;

void LogRegisterInfo(TAggregatedTemporaryChessboardRegister& reg, const char* text, int32_t number1,
                     int32_t number2);
void LogTmpRegLoad(int16_t nMovesMate, int16_t nMovesNoMate, int32_t keyLow, int32_t keyHigh,
                   const uint8_t squares[64]);
// Closes TmpRegLoad.log (tests; the program keeps it open between loads).
void CloseTmpRegLoadLog();
