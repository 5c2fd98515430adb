// The pieces and the board of the window, drawn as vector shapes of our own
// (no picture files): each piece is outlined in a 100 x 100 box and scaled
// to the square it stands on.
#pragma once

#include <cstdint>

class QPainter;
class QRectF;

// Draws the piece of the code (white or black, any kind) in the rectangle;
// an empty square draws nothing.
void DrawPiece(QPainter& painter, const QRectF& square, uint8_t code);
// The 8 x 8 squares with a1 dark, seen from White or (flipped) from Black.
void DrawBoardSquares(QPainter& painter, const QRectF& board, bool flipped);
