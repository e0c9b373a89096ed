// station_mkbooks DESCRIPTION OUTPUT [DESCRIPTION OUTPUT ...]: turns book descriptions into
// .vts workbook files. Every description is read before anything is written, so a faulty one
// leaves all outputs as they were.
#include "platform/runtime/errors.h"
#include "platform/workbook/vts_format.h"
#include "resources/books/book_description.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty() || args.size() % 2 != 0) {
        err << "usage: station_mkbooks DESCRIPTION OUTPUT [DESCRIPTION OUTPUT ...]\n";
        return 2;
    }
    std::vector<std::pair<QString, platform::BookData>> books;
    try {
        for (qsizetype i = 0; i < args.size(); i += 2)
            books.emplace_back(args.at(i + 1), station::readBookDescription(args.at(i)));
    } catch (const station::BookDescriptionError& e) {
        err << "station_mkbooks: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
    try {
        for (const auto& [path, book] : books)
            platform::writeVts(book, path);
    } catch (const platform::RuntimeError& e) {
        err << "station_mkbooks: " << e.description() << "\n";
        return 1;
    }
    return 0;
}
