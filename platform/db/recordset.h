#pragma once
// A recordset: the rows of one SELECT, loaded in order, with a cursor that follows
// the classic rules. An empty set stands at BOF and EOF at once; moving past the
// last row sets EOF, before the first BOF; reading a field there raises 3021
// "No current record.". A set over one table (SELECT ... FROM table [alias]
// [WHERE/ORDER BY/LIMIT ...], no join, grouping or DISTINCT) can be edited: edit or
// addNew, setValue, update; or deleteCurrent. Changes are written back by rowid
// with bound parameters; other sets are read only.
//
// A set opened with Database::openTableRows reads only the rowids and a few named
// columns at open; a row's other fields are read from the table when one of them is
// first asked for (a row deleted by then raises 3167), and kept while the cursor
// stays; a move that lands on a row reads it again, so changes written to the table
// since (an update through another statement) show, as in the classic dynaset.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace platform {

class Database;
class Recordset;

// One row as the find predicate sees it.
class RecordRow {
  public:
    // A Null field gives an invalid QVariant (isNull() and !isValid()).
    QVariant value(const QString& field) const;
    QVariant value(int index) const;

  private:
    friend class Recordset;
    RecordRow(const Recordset& rs, qsizetype row) : rs_(rs), row_(row) {}
    const Recordset& rs_;
    qsizetype row_;
};

class Recordset {
  public:
    enum class EditMode { None, Edit, AddNew };

    Recordset() = default;
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const { return open_; }
    void close();

    // Every row is known at open, so the count is complete from the start.
    int recordCount() const { return static_cast<int>(count()); }
    bool bof() const { return count() == 0 || pos_ < 0; }
    bool eof() const { return count() == 0 || pos_ >= count(); }

    // Moves drop a pending edit or new row, as the classic recordset does.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Searches from the first row; the first row the predicate accepts becomes
    // current. With no match the cursor stays where it was and noMatch() is true.
    bool findFirst(const std::function<bool(const RecordRow&)>& predicate);
    // The same with a condition on the table (SQL text with a "?" for each of params)
    // that the engine tests, so no row of a large set is read here: the first row of
    // the set, in its order, that the table now holds with the condition. Only for a
    // set over one table; others raise 3251.
    bool findFirst(const QString& where, const QVariantList& params);
    bool noMatch() const { return noMatch_; }

    // Index of the current row counted from 0; -1 at BOF, recordCount() at EOF.
    int absolutePosition() const { return static_cast<int>(pos_); }
    // Moves to the row of that index, as a move does; 3001 "Invalid argument." outside
    // the rows.
    void setAbsolutePosition(int index);
    // One field of every row, in order (Null: an invalid QVariant). A field read at
    // open comes as it was read, without touching the table again.
    QVariantList column(int field) const;

    // The rowid of every row, in order, for a set over one table (empty for others).
    QList<qint64> rowids() const { return rowids_; }

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    QStringList fieldNames() const { return fields_; }
    int fieldIndex(const QString& field) const; // -1 when there is no such field

    // Field of the current row (or of the pending edit). Names ignore case.
    // Null gives an invalid QVariant. Raises 3021 at BOF/EOF, 3265 for an unknown name.
    QVariant value(const QString& field) const;
    QVariant value(int index) const;

    bool updatable() const { return !table_.isEmpty(); }
    EditMode editMode() const { return mode_; }
    void edit();
    void addNew();
    void setValue(const QString& field, const QVariant& value);
    // Writes the pending edit or new row. After addNew the new row is appended to
    // the set and the row that was current before stays current.
    void update();
    void cancelUpdate();
    // Deletes the current row from its table and from the set. The cursor then
    // stands where the row was: moveNext reaches the row that followed it, fields
    // read 3167 until the cursor moves.
    void deleteCurrent();

  private:
    friend class Database;
    friend class RecordRow;
    qsizetype count() const { return onDemand_ ? rowids_.size() : rows_.size(); }
    void load(const QString& connection, const QString& sql, const QVariantList& params);
    void loadTableRows(const QString& connection, const QString& table, const QString& where,
                       const QVariantList& params, const QStringList& preload);
    // A field of row i, and the whole row i, reading the row from the table when it was
    // not read yet.
    QVariant cellAt(qsizetype i, int field) const;
    const QVariantList& rowAt(qsizetype i) const;
    // Keeps a row read from the table, and its preloaded fields with it.
    void storeRow(qsizetype i, QVariantList row) const;
    void requireCurrent() const;
    void requireUpdatable() const;
    void cancelUpdateSilently();
    int indexOf(const QString& field) const; // raises 3265
    QVariantList reloadRow(qint64 rowid) const;
    // A set over table rows forgets the row the cursor now stands on.
    void landed();
    // A find's success: the cursor on row i.
    bool foundAt(qsizetype i);

    bool open_ = false;
    QString connection_;
    QString table_;       // empty when read only
    QStringList columns_; // columns of table_, lower case
    QStringList fields_;  // as the SELECT named them
    QHash<QString, int> fieldIndex_;
    // Every row of a whole SELECT; empty for a set over table rows, which keeps the
    // rows it has read by rowid, so a large set opens without a slot per row.
    mutable QList<QVariantList> rows_;
    mutable QHash<qint64, QVariantList> read_;
    QList<qint64> rowids_;
    mutable QHash<int, QVariantList> preloaded_; // field -> its value in every row, as last read
    qsizetype pos_ = 0;
    bool onDemand_ = false; // opened by openTableRows
    bool onDeleted_ = false;
    bool noMatch_ = false;
    EditMode mode_ = EditMode::None;
    QVariantList buffer_;
    QList<bool> dirty_;
};

} // namespace platform
