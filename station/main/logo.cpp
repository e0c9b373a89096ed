/*
 * Converts a Windows metafile into SVG with libwmf and keeps the result as a property on the main
 * window's Picture1[3]. wmfToSvg reads the file with a 16 MiB cap and passes the bytes to
 * wmfBytesToSvg. That function creates a player, scans for the bounding box, sizes the picture at
 * 96 dpi, plays it into an SVG stream and accepts the text only when QSvgRenderer can draw it.
 * loadLogo stores the result, or an empty array, on that picture box and sets has_logo. logoSvg
 * reads the property back.
 */
#include "station/main/logo.h"

#include "station/main/frm_main.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"

#include <QSvgRenderer>

#include <cstring>
#include <vector>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace station {

namespace {

// Releases the player however the conversion ends.
struct WmfApi {
    wmfAPI* api = nullptr;
    bool memOpen = false;
    // The memory source is closed only if it was opened, and always before the player is
    // destroyed; each early return below relies on this cleanup.
    ~WmfApi() {
        if (!api) return;
        if (memOpen) wmf_mem_close(api);
        wmf_api_destroy(api);
    }
};

constexpr char kLogoProperty[] = "logoSvg";

} // namespace

std::optional<QByteArray> wmfBytesToSvg(const QByteArray& wmf) {
    // A metafile header alone is 18 bytes; anything shorter is not one.
    if (wmf.size() < 18) return std::nullopt;
    WmfApi w;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&w.api, flags, &options) != wmf_E_None) return std::nullopt;

    // The player reads from memory it does not own; keep a private copy alive.
    std::vector<unsigned char> bytes(wmf.begin(), wmf.end());
    if (wmf_mem_open(w.api, bytes.data(), long(bytes.size())) != wmf_E_None) return std::nullopt;
    // Set only after a successful open, so the destructor never closes a source that was never
    // opened.
    w.memOpen = true;

    wmfD_Rect bbox;
    if (wmf_scan(w.api, 0, &bbox) != wmf_E_None) return std::nullopt;
    unsigned int width = 0, height = 0;
    // Both axes use 96 dpi; a zero width or height is treated as an undecodable file.
    if (wmf_display_size(w.api, &width, &height, 96, 96) != wmf_E_None || width == 0 || height == 0)
        return std::nullopt;

    wmf_svg_t* svg = WMF_SVG_GetData(w.api);
    svg->out = wmf_stream_create(w.api, nullptr);
    if (!svg->out) return std::nullopt;
    // Static, so the pointer stays valid for the whole play.
    static char description[] = "logo";
    svg->Description = description;
    svg->bbox = bbox;
    svg->width = width;
    svg->height = height;
    const wmf_error_t played = wmf_play(w.api, 0, &bbox);

    char* text = nullptr;
    unsigned long length = 0;
    // The stream is destroyed before the play result is checked, so its text is collected even
    // when playing failed.
    wmf_stream_destroy(w.api, svg->out, &text, &length);
    if (played != wmf_E_None || !text || length == 0) return std::nullopt;
    QByteArray out(text, qsizetype(length));

    // What the workbook cannot draw is no logo either.
    QSvgRenderer check(out);
    if (!check.isValid()) return std::nullopt;
    return out;
}

std::optional<QByteArray> wmfToSvg(const QString& path) {
    try {
        // A logo is small; a huge file is not one.
        return wmfBytesToSvg(platform::readWholeFile(path, 16 * 1024 * 1024));
    } catch (const platform::RuntimeError&) {
        return std::nullopt;
    }
}

bool loadLogo(frm_main& frm) {
    StationState& st = frm.state();
    const std::optional<QByteArray> svg = wmfToSvg(st.program_dir + QStringLiteral("/logo.wmf"));
    // A failed decode stores an empty array rather than leaving the earlier logo in place, so
    // logoSvg cannot return a stale picture.
    if (QWidget* box = frm.Picture1[3]) box->setProperty(kLogoProperty, svg ? *svg : QByteArray());
    // has_logo follows the decode alone, even when the picture box is missing.
    st.has_logo = svg.has_value();
    return st.has_logo;
}

QByteArray logoSvg(const frm_main& frm) {
    const QWidget* box = frm.Picture1[3];
    return box ? box->property(kLogoProperty).toByteArray() : QByteArray();
}

} // namespace station
