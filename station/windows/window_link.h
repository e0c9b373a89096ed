#pragma once
// What the parameter and load-unit windows share: list indexes as the classic
// combo box keeps them, the outcome texts of an exchange and the trap every
// exchange runs in.
#include "station/link/link_exchange.h"

#include <QString>

#include <functional>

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

} // namespace station
