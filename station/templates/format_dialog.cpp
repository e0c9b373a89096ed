/*
 * Shows a modal dialog for one kind of cell formatting and returns the chosen attributes as a
 * CellFormat. editCellFormat fills a form with the widgets of that kind, preset from current where
 * the kind reads it, and stores a lambda that reads those widgets back; the lambda runs only after
 * the dialog is accepted and while the dialog, which owns every widget, is still alive.
 * ColourButton keeps the picked colour itself, so reading it back needs no further chooser.
 * Cancelling returns nullopt, and only the chosen kind's attributes are set in the result.
 */
#include "station/templates/format_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace station {

namespace {

// A button that shows a colour and opens the colour chooser.
class ColourButton : public QPushButton {
  public:
    // The parent owns the button, so it lives exactly as long as the dialog.
    ColourButton(const QColor& colour, QWidget* parent) : QPushButton(parent), colour_(colour) {
        setMinimumWidth(80);
        showColour(colour);
        connect(this, &QPushButton::clicked, this, [this] {
            const QColor c = QColorDialog::getColor(colour_, this);
            // A cancelled chooser returns an invalid colour, which keeps the previous one.
            if (c.isValid()) showColour(c);
        });
    }
    QColor colour() const { return colour_; }

  private:
    void showColour(const QColor& c) {
        colour_ = c;
        // The colour is shown by painting the button's background through its style sheet.
        setStyleSheet(QStringLiteral("background: %1;").arg(c.name()));
    }
    QColor colour_;
};

// Indexed by the kind's integer value, so this order must follow the order of FormatDialogKind's
// enumerators.
const char* const kTitles[] = {"字体颜色", "填充背景", "排列合并", "数字格式", "单元边框"};

} // namespace

std::optional<platform::CellFormat> editCellFormat(FormatDialogKind kind, const platform::CellFormat& current,
                                                   QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromUtf8(kTitles[int(kind)]));
    // The form has no parent until addLayout hands it to the dialog's layout, which then owns it.
    auto* form = new QFormLayout;
    // Set in each case; read only after the dialog is accepted.
    std::function<platform::CellFormat()> result;

    switch (kind) {
    case FormatDialogKind::Font: {
        auto* family = new QFontComboBox(&dialog);
        // Unset attributes fall back to Arial, 10 points, not bold, italic or underlined, black.
        family->setCurrentFont(QFont(current.fontName.value_or(QStringLiteral("Arial"))));
        auto* size = new QDoubleSpinBox(&dialog);
        // The size range is 1 to 409 points.
        size->setRange(1, 409);
        size->setValue(current.fontSize.value_or(10));
        auto* bold = new QCheckBox(QStringLiteral("Bold"), &dialog);
        bold->setChecked(current.bold.value_or(false));
        auto* italic = new QCheckBox(QStringLiteral("Italic"), &dialog);
        italic->setChecked(current.italic.value_or(false));
        auto* underline = new QCheckBox(QStringLiteral("Underline"), &dialog);
        underline->setChecked(current.underline.value_or(false));
        auto* colour = new ColourButton(current.fontColour.value_or(Qt::black), &dialog);
        form->addRow(QStringLiteral("Font:"), family);
        form->addRow(QStringLiteral("Size:"), size);
        form->addRow(bold);
        form->addRow(italic);
        form->addRow(underline);
        form->addRow(QStringLiteral("Colour:"), colour);
        // Captures the widget pointers by value; they stay valid because result is called before
        // dialog goes out of scope.
        result = [=] {
            platform::CellFormat f;
            f.fontName = family->currentFont().family();
            f.fontSize = size->value();
            f.bold = bold->isChecked();
            f.italic = italic->isChecked();
            f.underline = underline->isChecked();
            f.fontColour = colour->colour();
            return f;
        };
        break;
    }
    case FormatDialogKind::Fill: {
        auto* pattern = new QComboBox(&dialog);
        pattern->addItems({QStringLiteral("None"), QStringLiteral("Solid")});
        // Any stored pattern other than 0 is shown as Solid, so the result is always 0 or 1.
        pattern->setCurrentIndex(current.pattern.value_or(0) == 0 ? 0 : 1);
        auto* colour = new ColourButton(current.patternForeground.value_or(Qt::white), &dialog);
        form->addRow(QStringLiteral("Pattern:"), pattern);
        form->addRow(QStringLiteral("Colour:"), colour);
        result = [=] {
            platform::CellFormat f;
            f.pattern = pattern->currentIndex();
            f.patternForeground = colour->colour();
            // The pattern's foreground and background both get the one chosen colour.
            f.patternBackground = colour->colour();
            return f;
        };
        break;
    }
    case FormatDialogKind::Alignment: {
        auto* horizontal = new QComboBox(&dialog);
        horizontal->addItems({QStringLiteral("General"), QStringLiteral("Left"), QStringLiteral("Centre"),
                              QStringLiteral("Right")});
        // Combo indexes are stored as the alignment values: horizontal 0-3, vertical 0-2.
        horizontal->setCurrentIndex(current.horizontalAlignment.value_or(0));
        auto* vertical = new QComboBox(&dialog);
        vertical->addItems({QStringLiteral("Top"), QStringLiteral("Centre"), QStringLiteral("Bottom")});
        // With no stored vertical alignment the combo starts at 2, Bottom.
        vertical->setCurrentIndex(current.verticalAlignment.value_or(2));
        auto* wrap = new QCheckBox(QStringLiteral("Wrap text"), &dialog);
        wrap->setChecked(current.wrapText.value_or(false));
        form->addRow(QStringLiteral("Horizontal:"), horizontal);
        form->addRow(QStringLiteral("Vertical:"), vertical);
        form->addRow(wrap);
        result = [=] {
            platform::CellFormat f;
            f.horizontalAlignment = horizontal->currentIndex();
            f.verticalAlignment = vertical->currentIndex();
            f.wrapText = wrap->isChecked();
            return f;
        };
        break;
    }
    case FormatDialogKind::NumberFormat: {
        auto* number = new QComboBox(&dialog);
        // Editable, so any typed pattern is returned, not only the listed ones.
        number->setEditable(true);
        number->addItems({QStringLiteral("General"), QStringLiteral("0"), QStringLiteral("0.0"),
                          QStringLiteral("0.00"), QStringLiteral("0.000"), QStringLiteral("0%"),
                          QStringLiteral("0.00%"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("hh:mm:ss")});
        number->setCurrentText(current.numberFormat.value_or(QStringLiteral("General")));
        form->addRow(QStringLiteral("Format:"), number);
        result = [=] {
            platform::CellFormat f;
            f.numberFormat = number->currentText();
            return f;
        };
        break;
    }
    case FormatDialogKind::Border: {
        auto* style = new QComboBox(&dialog);
        style->addItems({QStringLiteral("None"), QStringLiteral("Thin"), QStringLiteral("Medium"),
                         QStringLiteral("Dashed"), QStringLiteral("Dotted"), QStringLiteral("Thick"),
                         QStringLiteral("Double"), QStringLiteral("Hair")});
        // The border page does not read current: it always starts with Thin, outline on, inside
        // off, black.
        style->setCurrentIndex(1);
        auto* outline = new QCheckBox(QStringLiteral("Outline"), &dialog);
        outline->setChecked(true);
        auto* inside = new QCheckBox(QStringLiteral("Inside"), &dialog);
        auto* colour = new ColourButton(Qt::black, &dialog);
        form->addRow(QStringLiteral("Line:"), style);
        form->addRow(outline);
        form->addRow(inside);
        form->addRow(QStringLiteral("Colour:"), colour);
        result = [=] {
            platform::CellFormat f;
            // Each side gets its flag, the chosen style index and the colour together.
            auto side = [&](int position) {
                f.setBorderFlag(position, true);
                f.setBorderStyle(position, style->currentIndex());
                f.setBorderColour(position, colour->colour());
            };
            // With neither box checked the result carries no border attributes.
            if (outline->isChecked())
                for (int p : {platform::kBorderLeft, platform::kBorderRight, platform::kBorderTop,
                              platform::kBorderBottom})
                    side(p);
            if (inside->isChecked())
                for (int p : {platform::kBorderInsideVertical, platform::kBorderInsideHorizontal})
                    side(p);
            return f;
        };
        break;
    }
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // exec runs the dialog modally; accepting is the only way to reach result().
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return result();
}

} // namespace station
