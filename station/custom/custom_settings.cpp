#include "station/custom/custom_settings.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"

namespace station {

qint32 wholeNumber(const QString& text) {
    if (const std::optional<int> index = cellIndex(text)) return *index;
    platform::clng(text); // a text that is no number fails as such
    platform::raise(380);
}

} // namespace station
