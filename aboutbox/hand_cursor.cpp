/*
 * Draws the one-bit pointing hand in code. The mask holds the filled hand; the shape holds only
 * its outline and three knuckle lines.
 */
#include "aboutbox/hand_cursor.h"

#include <QBitmap>
#include <QPainter>

namespace zephra {

QCursor pointingHand() {
    QBitmap shape(32, 32), mask(32, 32);
    shape.fill(Qt::color0);
    mask.fill(Qt::color0);
    const QPolygon hand({{5, 0},  {7, 0},  {8, 1},  {8, 7},   {10, 6},  {12, 7},  {14, 7},
                         {16, 8}, {18, 8}, {19, 9}, {19, 16}, {17, 19}, {16, 22}, {6, 22},
                         {5, 19}, {1, 14}, {0, 12}, {1, 11},  {3, 11},  {4, 12},  {4, 1}});
    {
        // Where the mask is set, a set shape bit shows black and a clear one white, so the hand
        // appears white with a black outline. Outside the mask the cursor is transparent.
        QPainter m(&mask);
        m.setPen(Qt::color1);
        m.setBrush(Qt::color1);
        m.drawPolygon(hand);
    }
    {
        QPainter s(&shape);
        s.setPen(Qt::color1);
        s.setBrush(Qt::NoBrush);
        s.drawPolygon(hand);
        // The knuckles of the folded fingers.
        s.drawLine(8, 7, 8, 12);
        s.drawLine(12, 7, 12, 12);
        s.drawLine(16, 8, 16, 12);
    }
    return QCursor(shape, mask, 5, 0);
}

} // namespace zephra
