/*
 * Holds a search's rowids in list order and caches their numbers by rowid. number() looks in the
 * cache first. On a miss, readBlock() asks the reader for the unread rows of that row's block,
 * puts answered ids into numbers_ and unanswered ones into gone_. data() goes through number(), so
 * painting a row is what triggers the read; setRows() empties both caches, and removeRows() drops
 * the removed ids from them.
 */
#include "station/records/search_number_model.h"

#include "platform/runtime/errors.h"

#include <QComboBox>
#include <QListView>
#include <QProxyStyle>

#include <algorithm>
#include <exception>

namespace station {

SearchNumberModel::SearchNumberModel(NumberReader reader, QObject* parent)
    : QAbstractListModel(parent), reader_(std::move(reader)) {}

void SearchNumberModel::setRows(const QList<qint64>& rowids) {
    beginResetModel();
    rowids_ = rowids;
    numbers_.clear();
    gone_.clear();
    endResetModel();
}

int SearchNumberModel::rowOf(qint64 rowid) const {
    const qsizetype i = rowids_.indexOf(rowid);
    return i < 0 ? -1 : int(i);
}

int SearchNumberModel::rowOfReadNumber(const QString& number) const {
    int first = -1;
    for (auto it = numbers_.cbegin(); it != numbers_.cend(); ++it) {
        if (*it != number) continue;
        const int row = rowOf(it.key());
        // The hash has no useful order, so every match is checked and the smallest row is kept.
        if (row >= 0 && (first < 0 || row < first)) first = row;
    }
    return first;
}

void SearchNumberModel::readBlock(int row) const {
    // Blocks are aligned to multiples of kBlock: for row 130 with 150 rows listed, first = 128 and
    // end = min(192, 150) = 150.
    const int first = row - row % kBlock;
    const int end = std::min(first + kBlock, int(rowids_.size()));
    QList<qint64> wanted;
    wanted.reserve(end - first);
    for (int i = first; i < end; ++i) {
        const qint64 id = rowids_.at(i);
        // Rows already read or known gone are skipped, so a partly read block asks only for the
        // rest, and a fully read one makes no call.
        if (!numbers_.contains(id) && !gone_.contains(id)) wanted << id;
    }
    if (wanted.isEmpty()) return;
    QHash<qint64, QString> read;
    // Called while the chooser paints: a failure leaves the rows unread, to be tried again.
    try {
        read = reader_(wanted);
    } catch (const platform::RuntimeError&) {
        return;
    } catch (const std::exception&) {
        return;
    }
    for (const qint64 id : wanted) {
        const auto it = read.constFind(id);
        // An id the reader did not answer goes into gone_ and is not asked for again until setRows
        // or removeRows clears it.
        if (it == read.constEnd())
            gone_.insert(id);
        else
            numbers_.insert(id, *it);
    }
}

std::optional<QString> SearchNumberModel::number(int row) const {
    if (row < 0 || row >= rowids_.size()) return std::nullopt;
    const qint64 id = rowids_.at(row);
    auto it = numbers_.constFind(id);
    // A row in gone_ is not read again; after a failed read the id is in neither set, so the next
    // call tries again.
    if (it == numbers_.constEnd() && !gone_.contains(id)) {
        readBlock(row);
        it = numbers_.constFind(id);
    }
    if (it == numbers_.constEnd()) return std::nullopt;
    return *it;
}

int SearchNumberModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rowids_.size());
}

QVariant SearchNumberModel::data(const QModelIndex& index, int role) const {
    // Any other role gets an empty QVariant and never triggers a read.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole) return {};
    if (!index.isValid() || index.row() >= rowids_.size()) return {};
    return number(index.row()).value_or(QString());
}

Qt::ItemFlags SearchNumberModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

bool SearchNumberModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowids_.size()) return false;
    beginRemoveRows(parent, row, row + count - 1);
    // The cache entries are removed while rowids_ still holds the ids that key them.
    for (int i = row; i < row + count; ++i) {
        numbers_.remove(rowids_.at(i));
        gone_.remove(rowids_.at(i));
    }
    rowids_.remove(row, count);
    endRemoveRows();
    return true;
}

namespace {

// A list that drops below the box, as many rows high as the box allows. The style's
// own popup over the box would first measure the text of every row for its width.
class DropDownListStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Returning 0 for this hint makes the combo box use a drop-down list below the box.
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void useAsChooser(QComboBox& box, SearchNumberModel* model) {
    model->setParent(&box);
    auto* style = new DropDownListStyle;
    style->setParent(&box);
    box.setStyle(style);
    box.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box.setModel(model);
    // With uniform sizes, the view takes every row's height from one row instead of asking each
    // row for its data.
    if (auto* list = qobject_cast<QListView*>(box.view())) list->setUniformItemSizes(true);
}

} // namespace station
