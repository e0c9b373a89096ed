#pragma once
// The number chooser's list: the records of a search by rowid, in the search's order.
// A number is read from the database only when the chooser asks for its row, a block
// of rows at a time, so a search over every record lists at once and scrolling reads
// only what comes into view.
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;

namespace station {

class SearchNumberModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // Reads the numbers of some records by rowid; a rowid missing from the answer has
    // no record any more. May raise platform::RuntimeError.
    using NumberReader = std::function<QHash<qint64, QString>(const QList<qint64>& rowids)>;
    // Rows read together when one of them is asked for.
    static constexpr int kBlock = 64;

    explicit SearchNumberModel(NumberReader reader, QObject* parent = nullptr);

    // The records of a new search; nothing is read yet.
    void setRows(const QList<qint64>& rowids);
    // The list row of a record; -1 when it is not listed.
    int rowOf(qint64 rowid) const;
    // The first list row whose number was read and is this one; rows not read yet are
    // not looked at. -1 when there is none.
    int rowOfReadNumber(const QString& number) const;
    // The number of a row; none for a record deleted since the search, or when the
    // database could not be read.
    std::optional<QString> number(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // A row whose record is gone shows empty text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

  private:
    // Reads the block of a row: its rows' numbers not read yet.
    void readBlock(int row) const;

    NumberReader reader_;
    QList<qint64> rowids_;
    // By rowid, so removing a row leaves what was read valid.
    mutable QHash<qint64, QString> numbers_;
    mutable QSet<qint64> gone_;
};

// Makes a combo box list the model's rows without asking every row for its text: the
// list drops below the box (the style's list laid over the box first measures every
// row's text for its width), the box's size does not follow its contents, and every
// list row is as high as the first. The model becomes a child of the box.
void useAsChooser(QComboBox& box, SearchNumberModel* model);

} // namespace station
