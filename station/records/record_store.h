#pragma once
// The generator record store without the window: table fdj and the record's two
// workbook files. Every statement takes its values as bound parameters.
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/workbook/workbook_data.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace station {

// Columns of fdj in the order of the record boxes Text2 0-16, then riqi.
extern const std::array<const char*, 18> kFdjColumns;

// Boxes 2, 3, 4, 5, 10 and 11 hold numbers.
bool isNumberBox(int box);

// A text that is a decimal number as a whole (blanks around it allowed): "380",
// " 0.8", "-1.5e2". "38O", "", "1,5", "inf" give nothing.
std::optional<double> strictNumber(const QString& text);

// What a record holds on screen: the seventeen box texts and the phase.
struct RecordValues {
    std::array<QString, 17> boxes;
    bool threePhase = true;
};

// The 18 values of a row in column order. Raises 13 "Type mismatch" naming the box
// when a number box does not hold a number, before anything is written.
QVariantList rowValues(const RecordValues& values);

enum class SaveOutcome {
    Saved,
    Duplicate, // a new record whose number already has a row: nothing written
    NoRow,     // an update whose row is gone: nothing written
};

// Writes the row and the two files of one record. isNew inserts (refusing a number
// that has a row), otherwise the row keyed by storedNumber is updated. The row and both
// files land as one unit (platform::commitFiles): any failure, and a kill or a power cut
// at any moment, leaves the previous row and files as they were. Raises on failure.
SaveOutcome writeRecord(platform::Database& db, const QString& programDir, const RecordValues& values,
                        bool isNew, const QString& storedNumber, const platform::BookData& staticBook,
                        const platform::BookData& dataStore);

// The LIKE pattern (escape character "\") for a search answer: the answer between
// two "*", where "*" is any run of characters and "?" any one character; every other
// character, "%" and "_" among them, stands for itself.
QString searchLikePattern(const QString& answer);

// The fdj rows whose number matches the answer, in the table's order. Every column
// is a field; only the rowids are read at open, a row's fields when first asked for.
platform::Recordset searchRecords(platform::Database& db, const QString& answer);

// The numbers of fdj rows by rowid; a rowid without a row is left out.
QHash<qint64, QString> recordNumbers(platform::Database& db, const QList<qint64>& rowids);

// Deletes the row of a number; returns the number of rows deleted.
int deleteRecordRow(platform::Database& db, const QString& number);

// Removes the record's two files; a missing file or folder is passed over.
void removeRecordFiles(const QString& programDir, const QString& number);

} // namespace station
