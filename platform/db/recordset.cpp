/*
 * Holds a query's rows in memory behind a cursor. When the rows come from one table with rowids,
 * it writes edits, inserts and deletes back to that table by rowid. load reads every row at once,
 * rewriting a simple single-table SELECT so each row carries its rowid. loadTableRows reads only
 * rowids and chosen columns, fills a row's other fields on first use and caches whole rows in
 * read_ by rowid. Reads go through cellAt and rowAt, which pick from these stores; the cursor runs
 * from -1 to the row count, and edit or addNew fill a buffer that update writes back and any move
 * discards.
 */
#include "platform/db/recordset.h"

#include "platform/db/database.h"
#include "platform/db/sql_detail.h"
#include "platform/runtime/errors.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

namespace platform {

namespace {

// Alias for the rowid that load puts before the select list. As column 0 it is skipped when the
// field list is built, so it never shows as a field.
const QString kRowidField = QStringLiteral("__rowid__");

// What singleTable found. An empty table means the query is not of the simple form and stays read
// only. selectListStart is the offset in the query text where the select list begins, or -1.
struct SingleTable {
    QString table;     // unquoted name
    QString qualifier; // what to put before ".rowid"
    qsizetype selectListStart = -1;
};

// Strips one layer of identifier quoting: "a""b" gives a"b, and [x] or `x` give x. Text shorter
// than two characters, or unquoted, comes back as it is.
QString unquote(const QString& token) {
    if (token.size() >= 2) {
        const QChar first = token.front();
        if (first == QLatin1Char('"'))
            return token.mid(1, token.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        if (first == QLatin1Char('[') || first == QLatin1Char('`')) return token.mid(1, token.size() - 2);
    }
    return token;
}

// Recognises "SELECT list FROM table [[AS] alias] [WHERE|ORDER BY|LIMIT ...]".
// Anything else (joins, grouping, DISTINCT, compound selects, sub-selects in the
// list) is left read only; a miss only costs the write-back, never a wrong write.
SingleTable singleTable(const QString& sql) {
    // Captures the select list (1), the table token (2), an optional alias that is not a keyword
    // (3) and the rest of the query (4). For example, "SELECT a, b FROM t x WHERE a > 1" gives
    // table t, alias x and tail "WHERE a > 1", while "SELECT DISTINCT a FROM t" does not match.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+(?!distinct\b|all\b)(.+?)\s+from\s+)"
                       R"(("(?:[^"]|"")+"|\[[^\]]+\]|`[^`]+`|[A-Za-z_][A-Za-z0-9_]*))"
                       R"((?:\s+(?:as\s+)?(?!(?:where|order|limit|group|join|inner|left|right|full|cross|)"
                       R"(natural|union|intersect|except|having|window)\b)([A-Za-z_][A-Za-z0-9_]*))?)"
                       R"(\s*(.*?)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tailOk(QStringLiteral(R"(^(?:(?:where|order|limit)\b.*)?$)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tailBad(
        QStringLiteral(R"(\b(?:join|group\s+by|union|intersect|except|having|from)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    SingleTable result;
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch()) return result;
    const QString tail = m.captured(4);
    // The tail must be empty or start with WHERE, ORDER or LIMIT. It must not contain JOIN, GROUP
    // BY, a compound operator or FROM anywhere, which also turns away a sub-select inside the
    // WHERE.
    if (!tailOk.match(tail).hasMatch() || tailBad.match(tail).hasMatch()) return result;
    // A select list that holds another SELECT is turned away as well.
    if (m.captured(1).contains(
            QRegularExpression(QStringLiteral(R"(\bselect\b)"), QRegularExpression::CaseInsensitiveOption)))
        return result;
    result.table = unquote(m.captured(2));
    // Without an alias the table token is used as written, quotes included, so "my t".rowid stays
    // a valid reference.
    result.qualifier = m.captured(3).isEmpty() ? m.captured(2) : m.captured(3);
    result.selectListStart = m.capturedStart(1);
    return result;
}

} // namespace

// indexOf finds the field ignoring case and raises ItemNotFound for an unknown name.
QVariant RecordRow::value(const QString& field) const {
    return rs_.cellAt(row_, rs_.indexOf(field));
}

QVariant RecordRow::value(int index) const {
    if (index < 0 || index >= rs_.fieldCount()) raise(dberr::ItemNotFound);
    return rs_.cellAt(row_, index);
}

// If the query has the simple single-table form and its table exists, prepends the rowid to the
// select list and records the table's real columns, which makes the set updatable. Otherwise the
// query runs as given and the set is read only. Every row is then read into rows_.
void Recordset::load(const QString& connection, const QString& sql, const QVariantList& params) {
    const QSqlDatabase db = detail::connection(connection);
    connection_ = connection;

    QString runSql = sql;
    const SingleTable single = singleTable(sql);
    if (!single.table.isEmpty()) {
        QSqlQuery t = detail::exec(
            db,
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {single.table});
        // The table is matched ignoring case, and table_ takes the spelling stored in the schema.
        if (t.next()) {
            table_ = t.value(0).toString();
            // columns_ lists only real table columns; a computed field of the select list can be
            // read, but setValue refuses it.
            QSqlQuery c = detail::exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table_});
            while (c.next())
                columns_ << c.value(0).toString();
            // For example, "SELECT * FROM t" runs as "SELECT t.rowid AS __rowid__, * FROM t".
            runSql = sql.left(single.selectListStart) + single.qualifier + QStringLiteral(".rowid AS ") +
                     kRowidField + QStringLiteral(", ") + sql.mid(single.selectListStart);
        }
    }

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!table_.isEmpty() && !q.prepare(runSql)) {
        // The table may have no rowid; such a set is still readable.
        table_.clear();
        columns_.clear();
        runSql = sql;
    }
    // exec prepares the statement again and raises if the query as given fails.
    q = detail::exec(db, runSql, params);

    const QSqlRecord rec = q.record();
    // With a rowid column, fields and values start at query column 1, so field i is query column i
    // + 1.
    const int first = table_.isEmpty() ? 0 : 1;
    for (int i = first; i < rec.count(); ++i)
        fields_ << rec.fieldName(i);
    // The first of two fields with the same name wins.
    for (qsizetype i = fields_.size() - 1; i >= 0; --i)
        fieldIndex_.insert(fields_.at(i).toLower(), i);
    while (q.next()) {
        QVariantList row;
        row.reserve(fields_.size());
        for (int i = first; i < rec.count(); ++i)
            row << (q.isNull(i) ? QVariant() : q.value(i));
        rows_ << row;
        if (first) rowids_ << q.value(0).toLongLong();
    }
    // The names are lowered so that setValue and reloadRow can test membership by lowered name.
    for (QString& c : columns_)
        c = c.toLower();
    // The cursor starts on the first row; for an empty set, position 0 already lies past the last
    // row.
    pos_ = 0;
    open_ = true;
}

// Builds an on-demand set over one table. The field list comes from the table's columns, one query
// reads the rowids and the preload columns in rowid order, and nothing else is read until a field
// is asked for.
void Recordset::loadTableRows(const QString& connection, const QString& table, const QString& where,
                              const QVariantList& params, const QStringList& preload) {
    const QSqlDatabase db = detail::connection(connection);
    connection_ = connection;
    QSqlQuery c = detail::exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (c.next())
        fields_ << c.value(0).toString();
    if (fields_.isEmpty()) raise(dberr::EngineError, QStringLiteral("no such table: %1").arg(table));
    for (qsizetype i = fields_.size() - 1; i >= 0; --i)
        fieldIndex_.insert(fields_.at(i).toLower(), i);

    QString list = QStringLiteral("rowid");
    QList<int> wanted;
    // Each preload name must be a field, since indexOf raises otherwise; a name given twice, in
    // any case, is read once. For example, fields id and name with preload {"NAME", "name"} give
    // wanted [1] and SELECT rowid, "name" FROM "t" ORDER BY rowid.
    for (const QString& name : preload) {
        const int i = indexOf(name);
        if (wanted.contains(i)) continue;
        wanted << i;
        list += QStringLiteral(", ") + detail::quoteIdentifier(fields_.at(i));
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rowid")
                            .arg(list, detail::quoteIdentifier(table),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    // values[k] collects query column k + 1, which is field wanted[k], row by row.
    QList<QVariantList> values(wanted.size());
    // The engine's own cursor when the driver hands it out: a large set then opens
    // without a variant per row and column on the way.
    if (!detail::fetchRows(db, sql, params, [&](const detail::RowReader& row) {
            rowids_ << row.integer(0);
            for (qsizetype k = 0; k < wanted.size(); ++k)
                values[k] << row.value(int(k) + 1);
        })) {
        // When the driver hands out no engine handle, the same query runs through Qt, with nulls
        // kept as invalid variants.
        QSqlQuery q = detail::exec(db, sql, params);
        while (q.next()) {
            rowids_ << q.value(0).toLongLong();
            for (qsizetype k = 0; k < wanted.size(); ++k)
                values[k] << (q.isNull(int(k) + 1) ? QVariant() : q.value(int(k) + 1));
        }
    }
    // preloaded_ maps a field index to that field's values for every row, in set order.
    for (qsizetype k = 0; k < wanted.size(); ++k)
        preloaded_.insert(wanted.at(k), std::move(values[k]));
    table_ = table;
    onDemand_ = true;
    // Every field here is a table column, so every field is updatable.
    columns_ = fields_;
    for (QString& name : columns_)
        name = name.toLower();
    pos_ = 0;
    open_ = true;
}

// Takes the cell from the first store that holds it: a whole row cached by rowid in read_, then a
// preloaded column, then rowAt, which reads the row from the table and caches it.
QVariant Recordset::cellAt(qsizetype i, int field) const {
    if (!onDemand_) return rows_.at(i).at(field);
    const auto row = read_.constFind(rowids_.at(i));
    if (row != read_.constEnd()) return row->at(field);
    const auto column = preloaded_.constFind(field);
    if (column != preloaded_.constEnd()) return column->at(i);
    return rowAt(i).at(field);
}

// Returns the whole row. In an eager set that is rows_; in an on-demand set the row is read by
// rowid and cached in read_ the first time. A row deleted from the table in the meantime raises
// RecordDeleted through reloadRow.
const QVariantList& Recordset::rowAt(qsizetype i) const {
    if (!onDemand_) return rows_.at(i);
    const qint64 rowid = rowids_.at(i);
    auto row = read_.constFind(rowid);
    if (row == read_.constEnd()) {
        storeRow(i, reloadRow(rowid));
        row = read_.constFind(rowid);
    }
    return *row;
}

// Also writes the row's values into every preloaded column, so both stores agree for row i.
void Recordset::storeRow(qsizetype i, QVariantList row) const {
    for (auto it = preloaded_.begin(); it != preloaded_.end(); ++it)
        it.value()[i] = row.at(it.key());
    if (onDemand_)
        read_.insert(rowids_.at(i), std::move(row));
    else
        rows_[i] = std::move(row);
}

// Arriving on a row drops its cached copy, so fields that are not preloaded are read again from
// the table on next use. A cursor before the first or past the last row drops nothing.
void Recordset::landed() {
    if (onDemand_ && pos_ >= 0 && pos_ < count()) read_.remove(rowids_.at(pos_));
}

// Assigning a fresh Recordset drops the rows, caches, edit buffer and connection name;
// requireUpdatable then refuses writes.
void Recordset::close() {
    *this = Recordset();
}

// Names are matched ignoring case; -1 means an unknown name.
int Recordset::fieldIndex(const QString& field) const {
    return fieldIndex_.value(field.toLower(), -1);
}

int Recordset::indexOf(const QString& field) const {
    const int i = fieldIndex(field);
    if (i < 0)
        raise(dberr::ItemNotFound, QStringLiteral("Item not found in this collection: '%1'.").arg(field));
    return i;
}

void Recordset::requireCurrent() const {
    // A deleted current row is reported before the position is checked. Once the last row is
    // deleted the set is empty, and NoCurrentRecord is raised instead.
    if (onDeleted_ && count() > 0) raise(dberr::RecordDeleted, QStringLiteral("Record is deleted."));
    if (bof() || eof()) raise(dberr::NoCurrentRecord);
}

void Recordset::requireUpdatable() const {
    // Read only when the set is closed or when load found no table to write back to.
    if (!open_ || table_.isEmpty())
        raise(dberr::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
}

void Recordset::moveFirst() {
    // Every move discards a pending edit or addNew without raising.
    cancelUpdateSilently();
    if (count() == 0) raise(dberr::NoCurrentRecord);
    pos_ = 0;
    onDeleted_ = false;
    landed();
}

void Recordset::moveLast() {
    cancelUpdateSilently();
    if (count() == 0) raise(dberr::NoCurrentRecord);
    pos_ = count() - 1;
    onDeleted_ = false;
    landed();
}

void Recordset::moveNext() {
    cancelUpdateSilently();
    if (onDeleted_) {
        // The row that followed the deleted one already sits at pos_.
        onDeleted_ = false;
        landed();
        return;
    }
    if (eof()) raise(dberr::NoCurrentRecord);
    // From the last row the cursor moves to count(), past the last row; a further moveNext raises.
    pos_ = std::min(pos_ + 1, count());
    landed();
}

// After a delete, pos_ already holds the row that followed the deleted one, so one step back
// reaches the row before it. For example, rows A, B, C with B deleted at 1 leave C at 1:
// movePrevious goes to 0 (A), while moveNext stays on C. From the first row, a step back goes to
// -1.
void Recordset::movePrevious() {
    cancelUpdateSilently();
    if (onDeleted_) {
        onDeleted_ = false;
        pos_ = std::max<qsizetype>(pos_ - 1, -1);
        landed();
        return;
    }
    if (bof()) raise(dberr::NoCurrentRecord);
    pos_ = std::max<qsizetype>(pos_ - 1, -1);
    landed();
}

void Recordset::setAbsolutePosition(int index) {
    cancelUpdateSilently();
    if (index < 0 || index >= count()) raise(dberr::InvalidArgument, QStringLiteral("Invalid argument."));
    pos_ = index;
    onDeleted_ = false;
    landed();
}

// Always scans from the first row, whatever the current position. With no match the cursor stays
// where it was and noMatch_ is set.
bool Recordset::findFirst(const std::function<bool(const RecordRow&)>& predicate) {
    cancelUpdateSilently();
    for (qsizetype i = 0; i < count(); ++i)
        if (predicate(RecordRow(*this, i))) return foundAt(i);
    noMatch_ = true;
    return false;
}

// Lands on row i and clears the deleted and no-match states.
bool Recordset::foundAt(qsizetype i) {
    pos_ = i;
    onDeleted_ = false;
    noMatch_ = false;
    landed();
    return true;
}

// Lets the engine test the condition against the whole table, then lands on the first row of this
// set, in the set's own order, whose rowid is among the hits. Table rows that are not in the set
// never match. The size check requires a rowid for every row.
bool Recordset::findFirst(const QString& where, const QVariantList& params) {
    if (!open_ || table_.isEmpty() || rowids_.size() != count())
        raise(dberr::NotSupported, QStringLiteral("Operation is not supported for this type of object."));
    cancelUpdateSilently();
    const QSqlDatabase db = detail::connection(connection_);
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE (%2) ORDER BY rowid")
                            .arg(detail::quoteIdentifier(table_), where);
    QList<qint64> hits;
    if (!detail::fetchRows(db, sql, params, [&](const detail::RowReader& row) { hits << row.integer(0); })) {
        QSqlQuery q = detail::exec(db, sql, params);
        while (q.next())
            hits << q.value(0).toLongLong();
    }
    // The hits come in rowid order; the set's own order decides which is first.
    if (!hits.isEmpty()) {
        for (qsizetype i = 0; i < rowids_.size(); ++i) {
            // For example, set rowids [7, 3, 5] and hits [3, 5] land on index 1. The binary search
            // relies on the hits being sorted, which the query's ORDER BY rowid provides.
            if (std::binary_search(hits.cbegin(), hits.cend(), rowids_.at(i))) return foundAt(i);
        }
    }
    noMatch_ = true;
    return false;
}

// A preloaded column is returned as stored. Any other field reads each row through cellAt, which
// can read and cache rows one by one.
QVariantList Recordset::column(int field) const {
    if (field < 0 || field >= fields_.size()) raise(dberr::ItemNotFound);
    const auto preloaded = preloaded_.constFind(field);
    if (preloaded != preloaded_.constEnd()) return *preloaded;
    QVariantList values;
    values.reserve(count());
    for (qsizetype i = 0; i < count(); ++i)
        values << cellAt(i, field);
    return values;
}

QVariant Recordset::value(const QString& field) const {
    return value(indexOf(field));
}

QVariant Recordset::value(int index) const {
    if (index < 0 || index >= fields_.size()) raise(dberr::ItemNotFound);
    // During edit or addNew the buffer is read, pending values included, and no current row is
    // needed.
    if (mode_ != EditMode::None) return buffer_.at(index);
    requireCurrent();
    return cellAt(pos_, index);
}

void Recordset::edit() {
    requireUpdatable();
    requireCurrent();
    // The buffer starts as a copy of the whole current row; in an on-demand set that row is first
    // read from the table.
    buffer_ = rowAt(pos_);
    mode_ = EditMode::Edit;
    dirty_ = QList<bool>(fields_.size(), false);
}

void Recordset::addNew() {
    requireUpdatable();
    // Needs no current row. The buffer starts all invalid, and fields left untouched are not
    // written.
    mode_ = EditMode::AddNew;
    buffer_ = QVariantList(fields_.size());
    dirty_ = QList<bool>(fields_.size(), false);
}

void Recordset::setValue(const QString& field, const QVariant& value) {
    // An unknown name raises ItemNotFound before the edit mode is checked.
    const int i = indexOf(field);
    if (mode_ == EditMode::None)
        raise(dberr::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    // Only real table columns take values; a computed field of the query raises FieldNotUpdatable.
    if (!columns_.contains(fields_.at(i).toLower()))
        raise(dberr::FieldNotUpdatable, QStringLiteral("Field '%1' can't be updated.").arg(fields_.at(i)));
    buffer_[i] = value;
    dirty_[i] = true;
}

// Reads the table row by rowid and arranges it in field order, matching by name. During an edit,
// fields that are not table columns keep the current row's value; otherwise they stay invalid. A
// missing row raises RecordDeleted.
QVariantList Recordset::reloadRow(qint64 rowid) const {
    const QSqlDatabase db = detail::connection(connection_);
    QSqlQuery q = detail::exec(
        db, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(detail::quoteIdentifier(table_)), {rowid});
    QVariantList row(fields_.size());
    if (!q.next()) raise(dberr::RecordDeleted, QStringLiteral("Record is deleted."));
    const QSqlRecord rec = q.record();
    for (int i = 0; i < fields_.size(); ++i) {
        const int c = rec.indexOf(fields_.at(i));
        if (c >= 0 && columns_.contains(fields_.at(i).toLower()))
            row[i] = q.isNull(c) ? QVariant() : q.value(c);
        else if (mode_ == EditMode::Edit)
            row[i] = rowAt(pos_).at(i); // a computed field keeps what the SELECT gave
    }
    return row;
}

// Writes only the fields marked dirty, with invalid values as NULL, then refreshes the set from
// the table and leaves edit mode. A write that raises keeps the buffer and the mode.
void Recordset::update() {
    if (mode_ == EditMode::None)
        raise(dberr::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    requireUpdatable();
    const QSqlDatabase db = detail::connection(connection_);
    QStringList names;
    QVariantList values;
    for (int i = 0; i < fields_.size(); ++i) {
        if (!dirty_.at(i)) continue;
        names << detail::quoteIdentifier(fields_.at(i));
        values << (buffer_.at(i).isValid() ? buffer_.at(i) : QVariant());
    }
    const QString table = detail::quoteIdentifier(table_);
    if (mode_ == EditMode::Edit) {
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral(" = ?");
            // The rowid goes last to fill the WHERE placeholder after the SET values.
            values << rowids_.at(pos_);
            QSqlQuery q = detail::exec(db,
                                       QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                           .arg(table, sets.join(QStringLiteral(", "))),
                                       values);
            // No changed row means the row was deleted after it was read.
            if (q.numRowsAffected() == 0) raise(dberr::RecordDeleted, QStringLiteral("Record is deleted."));
            // The stored row is read back from the table rather than taken from the buffer, so it
            // holds what the table now stores.
            storeRow(pos_, reloadRow(rowids_.at(pos_)));
        }
    } else {
        QString sql;
        if (names.isEmpty()) {
            // With no dirty field, the row is inserted with every column at its default.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks(names.size(), QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        QSqlQuery q = detail::exec(db, sql, values);
        const qint64 rowid = q.lastInsertId().toLongLong();
        const QVariantList row = reloadRow(rowid);
        // The new row joins the end of the set whatever the set's order. A cursor past the last
        // row stays past it, and any other position stays on its row. For example, with 3 rows and
        // pos_ 3, the insert makes the count 4 and pos_ 4.
        const bool atEnd = pos_ >= count();
        rowids_ << rowid;
        if (onDemand_)
            read_.insert(rowid, row);
        else
            rows_ << row;
        // The preloaded columns grow by the new row's values, so they stay as long as rowids_.
        for (auto it = preloaded_.begin(); it != preloaded_.end(); ++it)
            it.value() << row.at(it.key());
        if (atEnd) pos_ = count();
    }
    cancelUpdateSilently();
}

void Recordset::cancelUpdate() {
    if (mode_ == EditMode::None)
        raise(dberr::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    cancelUpdateSilently();
}

void Recordset::cancelUpdateSilently() {
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
}

// The cursor keeps its index, which now holds the following row or lies past the last one.
// onDeleted_ makes reads raise RecordDeleted until a move, and moveNext then lands on that
// following row without stepping.
void Recordset::deleteCurrent() {
    requireUpdatable();
    cancelUpdateSilently();
    requireCurrent();
    const QSqlDatabase db = detail::connection(connection_);
    detail::exec(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(detail::quoteIdentifier(table_)),
                 {rowids_.at(pos_)});
    if (onDemand_)
        read_.remove(rowids_.at(pos_));
    else
        rows_.removeAt(pos_);
    rowids_.removeAt(pos_);
    for (auto it = preloaded_.begin(); it != preloaded_.end(); ++it)
        it.value().removeAt(pos_);
    onDeleted_ = true;
}

} // namespace platform
