/*
 * Draws the tool bar pictures with QPainter rather than loading image files. draw lays out each
 * picture on a 16 × 16 unit grid, render scales that grid onto a transparent pixmap of the
 * requested size, and toolPicture bundles 16, 24 and 32 pixel versions in one QIcon so Qt can pick
 * the size nearest to the one it shows.
 */
#include "station/main/tool_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace station {

namespace {

// Shared outline colour of the pictures.
const QColor kInk(64, 64, 64);

// Draws one picture on a 16 x 16 grid.
void draw(QPainter& p, ToolPicture which) {
    // Lines drawn on half-unit coordinates with this 1-unit pen fall exactly on pixel rows at 16
    // px, so antialiased edges stay sharp.
    p.setPen(QPen(kInk, 1));
    switch (which) {
    case ToolPicture::New: {
        QPainterPath page;
        page.moveTo(3.5, 1.5);
        page.lineTo(9.5, 1.5);
        page.lineTo(12.5, 4.5);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
        break;
    }
    case ToolPicture::Save:
        p.setBrush(QColor(52, 101, 164));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(186, 189, 182));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case ToolPicture::Edit:
        // The pencil is drawn upright around the origin and appears diagonal about the grid
        // centre; each render has its own painter, so this transform affects no other picture.
        p.translate(8, 8);
        p.rotate(45);
        p.setBrush(QColor(237, 212, 0));
        p.drawRect(QRectF(-2, -6.5, 4, 10));
        p.setBrush(QColor(239, 41, 41));
        p.drawRect(QRectF(-2, -8, 4, 1.5));
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({{-2, 3.5}, {2, 3.5}, {0, 7.5}}));
        break;
    case ToolPicture::Search:
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        // A thicker round-capped pen gives the lens its handle.
        p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        break;
    case ToolPicture::Delete:
        p.setPen(QPen(QColor(204, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case ToolPicture::Cancel: {
        // An arrow turning back: the edit is undone.
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath turn;
        turn.moveTo(4, 6);
        turn.lineTo(10, 6);
        turn.cubicTo(15, 6, 15, 13.5, 10, 13.5);
        turn.lineTo(6, 13.5);
        p.drawPath(turn);
        // The arrow head is filled without an outline so it joins the stroke cleanly.
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({{1, 6}, {5.5, 2}, {5.5, 10}}));
        break;
    }
    case ToolPicture::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(186, 189, 182));
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        p.drawLine(QPointF(6, 12), QPointF(10, 12));
        break;
    case ToolPicture::Help: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(52, 101, 164));
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath mark;
        mark.moveTo(5.5, 6);
        mark.cubicTo(5.5, 2.5, 10.5, 2.5, 10.5, 6);
        mark.cubicTo(10.5, 8, 8, 8, 8, 10);
        p.drawPath(mark);
        // With the 2-unit round-capped pen the point becomes the question mark's dot.
        p.drawPoint(QPointF(8, 12.8));
        break;
    }
    }
}

QPixmap render(ToolPicture which, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps grid units to pixels, e.g. size 24 gives 1.5 pixels per unit.
    p.scale(size / 16.0, size / 16.0);
    draw(p, which);
    return pixmap;
}

} // namespace

QIcon toolPicture(ToolPicture which) {
    QIcon icon;
    for (const int size : {16, 24, 32})
        icon.addPixmap(render(which, size));
    return icon;
}

} // namespace station
