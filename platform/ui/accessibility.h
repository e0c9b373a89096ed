#pragma once
// What keyboard users and assistive technology need beyond the widgets' own
// behaviour: combo boxes named by their label on the accessibility bus, and menu
// bars that F10 and Alt open.

class QLabel;
class QLineEdit;
class QMenuBar;
class QWidget;

namespace platform {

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
