#include "station/custom/custom_settings.h"

#include "platform/runtime/conversions.h"
#include "platform/workbook/workbook.h"

namespace station {

namespace {

struct Columns {
    int count;
    int code; // 0: the category has no code
    int row;
    int column;
};

Columns columnsOf(Category category) {
    switch (category) {
    case Category::ff:
        return {2, 1, 2, 3};
    case Category::aa:
        return {3, 4, 5, 6};
    case Category::qq:
        return {4, 7, 8, 9};
    case Category::tt:
        return {5, 10, 11, 12};
    case Category::pp:
        return {6, 13, 14, 15};
    case Category::xx:
        return {7, 16, 17, 18};
    case Category::kk:
        return {8, 0, 20, 21};
    }
    return {};
}

} // namespace

double entryCount(const platform::Workbook& book, Category category) {
    return platform::val(book.textSRC(kSettingsSheet, 1, columnsOf(category).count));
}

EntryCells entryCells(const platform::Workbook& book, Category category, int i) {
    const Columns c = columnsOf(category);
    const int row = i + 1;
    EntryCells e;
    if (c.code > 0) e.code = book.textSRC(kSettingsSheet, row, c.code);
    e.row = book.textSRC(kSettingsSheet, row, c.row);
    e.column = book.textSRC(kSettingsSheet, row, c.column);
    return e;
}

double settingsValue(const platform::Workbook& book, int column) {
    return platform::val(settingsText(book, column));
}

QString settingsText(const platform::Workbook& book, int column) {
    return book.textSRC(kSettingsSheet, 1, column);
}

qint32 wholeNumber(const QString& text) {
    return platform::clng(text);
}

} // namespace station
