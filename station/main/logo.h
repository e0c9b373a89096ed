#pragma once
// The station logo: logo.wmf in the program folder, a Windows metafile, turned
// into SVG through libwmf so the workbook can place it as a picture.
#include <QByteArray>
#include <QString>

#include <optional>

namespace station {

// The metafile as SVG; nothing when the file is missing or cannot be decoded.
std::optional<QByteArray> wmfToSvg(const QString& path);
std::optional<QByteArray> wmfBytesToSvg(const QByteArray& wmf);

// Loads <program_dir>/logo.wmf; sets has_logo only when it decodes.
bool loadLogo(class frm_main& frm);

// The logo SVG loaded last by loadLogo for this window (empty when none).
QByteArray logoSvg(const class frm_main& frm);

} // namespace station
