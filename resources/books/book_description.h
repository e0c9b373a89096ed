#pragma once
// Readable descriptions of the books the program ships (sheets, cell texts, styles, sizes,
// page set-up), turned into workbook data. The language is described in README.md beside
// this file.
#include "platform/workbook/workbook_data.h"

#include <QString>
#include <stdexcept>

namespace station {

// A description that cannot be read or makes no valid book. what() is "file:line: reason"
// (without a line number for faults of the book as a whole).
class BookDescriptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses description text. sourceName names it in messages; includes are looked up in
// includeDir. Raises BookDescriptionError.
platform::BookData parseBookDescription(const QString& text, const QString& sourceName,
                                        const QString& includeDir);

// Reads and parses a description file (UTF-8). Raises BookDescriptionError.
platform::BookData readBookDescription(const QString& path);

} // namespace station
