#include "station/records/search_number_model.h"

namespace station {

void SearchNumberModel::setNumbers(const QVariantList& numbers) {
    beginResetModel();
    numbers_ = numbers;
    endResetModel();
}

int SearchNumberModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(numbers_.size());
}

QVariant SearchNumberModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole) return {};
    if (!index.isValid() || index.row() >= numbers_.size()) return {};
    return numbers_.at(index.row()).toString();
}

Qt::ItemFlags SearchNumberModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

bool SearchNumberModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > numbers_.size()) return false;
    beginRemoveRows(parent, row, row + count - 1);
    numbers_.remove(row, count);
    endRemoveRows();
    return true;
}

} // namespace station
