#pragma once
// Small designed templates made in code, and a host for the custom report
// window: a chosen menu entry, record boxes, static and curve books, link boxes
// and a program folder with the blank template.
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"
#include "station/custom/custom_report_host.h"
#include "station/custom/custom_settings.h"

#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace testing_support {

// A template as the designer leaves it: the kind, the layout cells, entries
// appended per category and placeholder texts on the report sheet.
class TemplateBuilder {
  public:
    explicit TemplateBuilder(const QString& kind = QStringLiteral("1"))
        : book_(std::make_unique<platform::Workbook>()) {
        book_->insertSheets(2, 1);
        settings(1, kind);
    }
    // Display columns and rows, print factors, start and end rows, page-setup switch.
    TemplateBuilder& layout(const QString& columns, const QString& rows, const QString& columnFactor = "1",
                            const QString& rowFactor = "1", const QString& start = "",
                            const QString& end = "", const QString& pageSwitch = "1") {
        const QString texts[] = {columns, rows, columnFactor, rowFactor, start, end, pageSwitch};
        for (int i = 0; i < 7; ++i)
            settings(100 + i, texts[i]);
        return *this;
    }
    // Appends an entry: count + 1 into the count cell, code, row and column into its row.
    TemplateBuilder& add(station::Category category, const QString& code, int row, int column,
                         const QString& placeholder = "item") {
        const Columns c = columnsOf(category);
        const int n = ++counts_[std::size_t(category)];
        settings(c.count, QString::number(n));
        if (c.code > 0) book_->setTextSRC(2, n + 1, c.code, code);
        book_->setTextSRC(2, n + 1, c.row, QString::number(row));
        book_->setTextSRC(2, n + 1, c.column, QString::number(column));
        book_->setTextSRC(1, row, column, placeholder);
        return *this;
    }
    // An entry whose row and column cells hold texts as given.
    TemplateBuilder& addRaw(station::Category category, const QString& code, const QString& row,
                            const QString& column) {
        const Columns c = columnsOf(category);
        const int n = ++counts_[std::size_t(category)];
        settings(c.count, QString::number(n));
        if (c.code > 0) book_->setTextSRC(2, n + 1, c.code, code);
        book_->setTextSRC(2, n + 1, c.row, row);
        book_->setTextSRC(2, n + 1, c.column, column);
        return *this;
    }
    TemplateBuilder& settings(int column, const QString& text) {
        book_->setTextSRC(2, 1, column, text);
        return *this;
    }
    TemplateBuilder& cell(int row, int column, const QString& text) {
        book_->setTextSRC(1, row, column, text);
        return *this;
    }
    platform::Workbook& book() { return *book_; }
    QString save(const QString& path) {
        book_->setSheet(1);
        book_->writeFile(path, platform::kFileWorkbook);
        return path;
    }

  private:
    struct Columns {
        int count, code, row, column;
    };
    static Columns columnsOf(station::Category c) {
        static const Columns table[] = {{2, 1, 2, 3},    {3, 4, 5, 6},    {4, 7, 8, 9},  {5, 10, 11, 12},
                                        {6, 13, 14, 15}, {7, 16, 17, 18}, {8, 0, 20, 21}};
        return table[std::size_t(c)];
    }
    std::unique_ptr<platform::Workbook> book_;
    std::array<int, 7> counts_{};
};

struct TestHost : station::CustomReportHost {
    QTemporaryDir dir;
    QStringList captions{QStringLiteral("rounds")};
    QStringList tags{QStringLiteral("空模板")};
    int chosen = 0;
    std::array<QString, 17> boxes{};
    platform::Workbook staticBk;
    platform::Workbook curveBk;
    station::LinkSettings boxesLink{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("57600")};
    station::LinkBuffers buffers;
    int kind = -1;

    TestHost() {
        staticBk.insertSheets(2, 8);
        curveBk.insertSheets(2, 7);
        QDir(dir.path()).mkdir(QStringLiteral("mode"));
        TemplateBuilder blank(QString{});
        blank.cell(1, 1, QStringLiteral("blank report"));
        blank.save(blankPath());
    }
    QString blankPath() const { return QDir(dir.path()).filePath(QString::fromUtf8("mode/空模扳.vts")); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // One menu entry naming the template file.
    void choose(const QString& caption, const QString& tag) {
        captions = {caption};
        tags = {tag};
        chosen = 0;
    }

    int chosenEntry() const override { return chosen; }
    QString entryCaption(int index) const override {
        if (index < 0 || index >= captions.size()) platform::raise(9);
        return captions[index];
    }
    QString entryTag(int index) const override {
        if (index < 0 || index >= tags.size()) platform::raise(9);
        return tags[index];
    }
    QString recordBox(int index) const override {
        if (index < 0 || index > 16) platform::raise(9);
        return boxes[std::size_t(index)];
    }
    platform::Workbook& staticBook() override { return staticBk; }
    platform::Workbook& curveBook() override { return curveBk; }
    station::LinkSettings linkSettings() const override { return boxesLink; }
    station::LinkBuffers& link() override { return buffers; }
    QString programDir() const override { return dir.path(); }
    void setTemplateKind(int k) override { kind = k; }
};

} // namespace testing_support
