// Probes that answer from what is already known before they search: are
// all Black replies known lost (temporary and global registers), and does
// White mate quickly (mate in one, register, quicker mate, a short search).
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// What a global-register value says of a reply with `plies` left.
enum class TGlobalVerdict : uint8_t { Lost, Holds, Unknown };
// 0xFFFF (no readable value) is unknown; 0 (no mate) or a mate longer than
// the plies left holds; a mate within them is lost.
TGlobalVerdict JudgeGlobalRegisterValue(uint16_t value, int plies);

// Position with Black to move: 1 every reply is known lost (also
// checkmate), 255 every reply is lost or unknown with at least one
// unknown, 0 some reply is known to hold, or stalemate.
uint8_t AreAllBlackRepliesKnownLost(TChessboard& position);
// Position with White to move: White mates quickly. tracked and original
// are the current and original squares of one black officer followed
// along the line (negative or 255 for none); a reply that brings it back
// home is not searched further.
bool IsMateByQuickProbes(TChessboard& position, int tracked, int original);
