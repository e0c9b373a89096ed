#pragma once
// What keyboard users and assistive technology need beyond the widgets' own
// behaviour: combo boxes named by their label on the accessibility bus, and menu
// bars that F10 and Alt open.

#include <QAccessibleTextInterface>

class QLabel;
class QLineEdit;
class QMenuBar;
class QWidget;

namespace platform {

// The text interface of something that only shows a text (a read-out, a gauge's value):
// the whole text, nothing selected, no caret, nothing to change.
class ShownText : public QAccessibleTextInterface {
  public:
    virtual QString shownText() const = 0;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

// Installs the accessibility factories once per process; the program does so before its
// first window, so that no widget gets a plain interface first. A combo box then reads as
// its accessible name (its label) with its text as the value; Qt's own interface
// on Linux reads the value as the name, so a row of combos all sound like numbers.
void installAccessibility();

// A label that shows a changing value (a read-out, a status line): read as its
// accessible name with its current text as the value, and announced when it changes.
void markReadOut(QLabel* label);

// A locked box that only shows the caption of the box beside it: read as that caption,
// static and read-only, never as a second box to type into.
void markCaption(QLineEdit* box);

// Alt pressed and let go on its own, or F10, puts the keyboard on the menu bar (and
// takes it off again), as desktop programs do; captions and access keys stay as they are.
void enableMenuBarKeys(QMenuBar* bar);

} // namespace platform
