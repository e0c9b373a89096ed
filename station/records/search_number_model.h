#pragma once
// The number chooser's list: the numbers a search read, in the search's order,
// turned into text only when the chooser shows them. A search over every record
// lists at once instead of building an item per record.
#include <QAbstractListModel>
#include <QVariantList>

namespace station {

class SearchNumberModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // The numbers of a new search (shared with the recordset that read them).
    void setNumbers(const QVariantList& numbers);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

  private:
    QVariantList numbers_;
};

} // namespace station
