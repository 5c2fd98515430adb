#include "app/piece_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "board/chessboard.h"

namespace {

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// The common foot of every piece.
QPainterPath Base()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(22, 80, 56, 10), 3, 3);
    return path;
}

QPainterPath Pawn()
{
    QPainterPath path = Base();
    path.addPath(Polygon({{36, 80}, {42, 52}, {58, 52}, {64, 80}}));
    path.addEllipse(QPointF(50, 42), 13, 13);
    return path.simplified();
}

QPainterPath Rook()
{
    QPainterPath path = Base();
    path.addPath(Polygon({{32, 80}, {35, 40}, {65, 40}, {68, 80}}));
    path.addPath(Polygon({{28, 40}, {28, 20}, {37, 20}, {37, 28}, {45, 28}, {45, 20}, {55, 20}, {55, 28},
                          {63, 28}, {63, 20}, {72, 20}, {72, 40}}));
    return path.simplified();
}

QPainterPath Knight()
{
    QPainterPath path = Base();
    path.addPath(Polygon({{30, 80}, {34, 60}, {48, 46}, {36, 48}, {24, 56}, {18, 50}, {30, 30}, {42, 20},
                          {44, 12}, {52, 18}, {64, 22}, {74, 38}, {76, 60}, {72, 80}}));
    return path.simplified();
}

QPainterPath Bishop()
{
    QPainterPath path = Base();
    path.addPath(Polygon({{36, 80}, {42, 60}, {58, 60}, {64, 80}}));
    path.addEllipse(QPointF(50, 44), 14, 19);
    path.addEllipse(QPointF(50, 19), 5, 5);
    return path.simplified();
}

QPainterPath Queen()
{
    QPainterPath path = Base();
    path.addPath(Polygon({{28, 80}, {20, 30}, {36, 56}, {40, 24}, {50, 54}, {60, 24}, {64, 56}, {80, 30},
                          {72, 80}}));
    for (const QPointF& tip : {QPointF(20, 27), QPointF(40, 21), QPointF(60, 21), QPointF(80, 27)})
        path.addEllipse(tip, 5, 5);
    return path.simplified();
}

QPainterPath King()
{
    QPainterPath path = Base();
    path.addPath(Polygon({{28, 80}, {22, 44}, {40, 50}, {50, 36}, {60, 50}, {78, 44}, {72, 80}}));
    path.addRect(QRectF(46, 10, 8, 28));
    path.addRect(QRectF(38, 16, 24, 8));
    return path.simplified();
}

}  // namespace

void DrawPiece(QPainter& painter, const QRectF& square, uint8_t code)
{
    if (!IsWhitePiece(code) && !IsBlackPiece(code))
        return;
    QPainterPath shape;
    switch (PieceKind(code)) {
    case KIND_KING: shape = King(); break;
    case KIND_PAWN: shape = Pawn(); break;
    case KIND_BISHOP: shape = Bishop(); break;
    case KIND_ROOK: shape = Rook(); break;
    case KIND_QUEEN: shape = Queen(); break;
    case KIND_KNIGHT: shape = Knight(); break;
    default: return;
    }
    const bool white = IsWhitePiece(code);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    painter.scale(square.width() / 100.0, square.height() / 100.0);
    painter.setPen(QPen(white ? QColor(0x20, 0x20, 0x20) : QColor(0xE0, 0xE0, 0xE0), 3));
    painter.setBrush(white ? QColor(0xFA, 0xFA, 0xF2) : QColor(0x22, 0x22, 0x22));
    painter.drawPath(shape);
    painter.restore();
}

void DrawBoardSquares(QPainter& painter, const QRectF& board, bool flipped)
{
    const double size = board.width() / 8.0;
    for (int rank = 0; rank < 8; ++rank) {
        for (int file = 0; file < 8; ++file) {
            const int column = flipped ? 7 - file : file;
            const int row = flipped ? rank : 7 - rank;
            const bool dark = (file + rank) % 2 == 0;
            painter.fillRect(QRectF(board.left() + column * size, board.top() + row * size, size, size),
                             dark ? QColor(0xB5, 0x88, 0x63) : QColor(0xF0, 0xD9, 0xB5));
        }
    }
}
