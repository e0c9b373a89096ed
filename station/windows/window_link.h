#pragma once
// What the parameter and load-unit windows share: list indexes as the classic
// combo box keeps them, the outcome texts of an exchange, a plain bevel round
// controls and the trap every exchange runs in.
#include "station/link/link_exchange.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;

namespace station {

// The chosen item's index; -1 when the box holds typed text that no item matches.
int listIndex(const QComboBox* box);
// Chooses item index; -1 clears the choice. Error 380 for any other index
// outside the list.
void setListIndex(QComboBox* box, int index);

// ",Success!", ",Timeout!" or ",Failed!" for an exchange's end state.
QString outcomeTail(qint16 state);

// Runs one exchange step under the program-wide link lock; an error (a refused
// lock, a port that cannot be opened, a list byte outside its list) shows its
// description, stops the reply timer and closes the port. Returns false then.
bool trappedExchange(Exchange& exchange, const std::function<void()>& body);

// Bevel lines round controls, painted on their form: a light and a dark side at
// a distance from the control. Stands in for the program's bevel helper.
class PlainBevel : public QObject {
  public:
    enum Style { Raised = 0, RaisedSunken = 1, SunkenRaised = 2, Sunken = 3, Flat = 4 };
    explicit PlainBevel(QWidget& form);
    // A ring at distance width + 1 pixels round control; a ring already drawn
    // is not drawn twice.
    void draw(QWidget* control, int width, int style);
    int rings() const { return int(rings_.size()); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Ring {
        QPointer<QWidget> control;
        int distance;
        int style;
    };
    QWidget& form_;
    std::vector<Ring> rings_;
};

} // namespace station
