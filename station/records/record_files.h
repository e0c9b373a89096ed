#pragma once
// File names of a generator record's two workbooks in the folder qx97. The number
// is typed by the user, so it is turned into a file name by one function that can
// never leave the folder.
#include <QString>

namespace station {

enum class RecordFile {
    Static, // the static book: qx97/d<number>.vts
    Data,   // the data store:  qx97/hv<number>.vts
};

// The part of a file name that stands for a generator number. An ordinary number
// is kept as typed; "/", "\", "%" and control characters become "%XX" (the code in
// hex), so different numbers never share a file and no number reaches another folder.
QString recordFileStem(const QString& number);

// programDir + "/qx97/d" + stem + ".vts" (or "/qx97/hv"); always a file directly in qx97.
QString recordFilePath(const QString& programDir, RecordFile kind, const QString& number);

} // namespace station
