#pragma once
// Drives the designer's item tree and workbook as the pointer does: a press on a tree node,
// a movement with the left button held (the drag) and a drop on a report cell.
#include "platform/workbook/workbook_view.h"
#include "station/templates/frm_design.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace testing_support {

inline QTreeWidgetItem* treeItem(station::frm_design& w, const QString& key) {
    for (QTreeWidgetItemIterator it(w.Tree1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
}

// A drop of the data on the middle of a report cell, delivered to the workbook's grid.
inline Qt::DropAction dropOnCell(station::frm_design& w, const QMimeData* data, int row, int column) {
    QTableView* table = w.F1Book1->table();
    table->scrollTo(table->model()->index(row - 1, column - 1));
    const QPoint at(table->columnViewportPosition(column - 1) + table->columnWidth(column - 1) / 2,
                    table->rowViewportPosition(row - 1) + table->rowHeight(row - 1) / 2);
    // As the platform delivers a drag: enter, move, then the drop on the same target.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
    return Qt::CopyAction;
}

// Presses the node of the key, drags it with the left button and drops it on (row, column);
// a row of 0 drops it where nothing takes it.
inline void dragToCell(station::frm_design& w, const QString& key, int row, int column) {
    QTreeWidgetItem* node = treeItem(w, key);
    QVERIFY2(node, qPrintable(key));
    w.runDrag = [&w, row, column](QDrag& drag) {
        return row > 0 ? dropOnCell(w, drag.mimeData(), row, column) : Qt::IgnoreAction;
    };
    w.Tree1->scrollToItem(node);
    QWidget* vp = w.Tree1->viewport();
    const QPoint at = w.Tree1->visualItemRect(node).center();
    const QPoint to = at + QPoint(30, 0);
    QTest::mousePress(vp, Qt::LeftButton, {}, at);
    // A small move first, then one past the drag distance, as a hand moves.
    for (const QPoint p : {at + QPoint(2, 0), to}) {
        QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
}

} // namespace testing_support
