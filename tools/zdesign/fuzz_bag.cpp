// libFuzzer target: a stored control built from the input is loaded into the
// design harness, drawn, saved, and the saved file loaded again. What the harness
// saves it must read back; anything else may be refused, never crash or hang.
//
// Input: byte 0 picks the control class (bit 0), whether the rest is the file
// itself (bit 1) or a list of entries (key, type, value) built into a bag, and
// whether the whole window loads it, pages included (bits 2 and 3 both set), or only the control
// as the window places it (faster).
//
// Without the address sanitizer (whose allocator libFuzzer's -malloc_limit_mb
// needs), any single allocation above 256 MB ends the run here.
#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/user_control.h"
#include "platform/ui/scripted_dialog_service.h"
#include "tools/zdesign/bag_file.h"
#include "tools/zdesign/design_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#if !defined(__has_feature)
#define __has_feature(x) 0
#endif
#if !__has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#include <unistd.h>
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

static void checkSize(size_t n) {
    if (n <= (size_t(256) << 20)) return;
    static const char text[] = "allocation above 256 MB\n";
    (void)!write(2, text, sizeof text - 1);
    std::abort();
}
void* malloc(size_t n) {
    checkSize(n);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    if (size && n > std::numeric_limits<size_t>::max() / size) return nullptr;
    checkSize(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    checkSize(n);
    return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
    checkSize(n);
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
    checkSize(n);
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    checkSize(n);
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : 12; // ENOMEM
}
}
#endif

namespace {

struct Harness {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<platform::ScriptedDialogService> dialogs;
    std::unique_ptr<platform::ScopedControlDialogs> scope;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<zdesign::DesignWindow> windows[2];
    std::unique_ptr<QWidget> surface; // where the faster path places its controls
};

Harness* harness = nullptr;

const char* const kClasses[2] = {"ZephraAniLabel.ZPAniLabel", "ZephraContainer.ZPContainer"};
const char* const kLibraries[2] = {"ZephraAniLabel", "ZephraContainer"};

// Reads the input from the front; past its end every read gives zeros.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <typename T> T raw() {
        T v{};
        uint8_t bytes[sizeof(T)] = {};
        for (auto& b : bytes)
            b = byte();
        std::memcpy(&v, bytes, sizeof(T));
        return v;
    }
    QString text() {
        const int n = byte() % 48;
        QString t;
        for (int i = 0; i < n; ++i)
            t += QChar(u' ' + byte() % 95);
        return t;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

double number(Reader& r) {
    static const double interesting[] = {0,
                                         1,
                                         -1,
                                         0.5,
                                         45.5,
                                         64,
                                         65,
                                         -5,
                                         360,
                                         720,
                                         2048,
                                         2049,
                                         3000,
                                         30000,
                                         32767,
                                         -32768,
                                         2147483647.0,
                                         -2147483648.0,
                                         4294967295.0,
                                         1e10,
                                         -1e10,
                                         1e30,
                                         -1e30,
                                         3.4e38,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()};
    const uint8_t pick = r.byte();
    if (pick < 200) return interesting[pick % std::size(interesting)];
    return r.raw<double>();
}

QVariant value(Reader& r) {
    switch (r.byte() % 8) {
    case 0:
        return QVariant(bool(r.byte() & 1));
    case 1: {
        const double d = number(r);
        if (std::isfinite(d) && d >= -2147483648.0 && d <= 2147483647.0) return QVariant(int(d));
        return QVariant(r.raw<qint32>());
    }
    case 2: {
        const double d = number(r);
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return QVariant(float(0));
        return QVariant(float(d));
    }
    case 3:
        return QVariant(number(r));
    case 4:
        return QVariant(r.text());
    case 5: {
        QFont f;
        f.setFamily(r.text());
        const double size = number(r);
        if (size > 0 && size <= 1e6) f.setPointSizeF(size);
        f.setBold(r.byte() & 1);
        f.setItalic(r.byte() & 1);
        return QVariant(f);
    }
    case 6: {
        const int w = 1 + r.byte() % 64, h = 1 + r.byte() % 64;
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(QColor::fromRgba(r.raw<quint32>()));
        return QVariant(image);
    }
    default:
        return QVariant(QString(QString::number(number(r))));
    }
}

QStringList keysOf(const platform::UserControl& control) {
    QStringList keys;
    for (const auto& d : control.propertyTable().defs())
        if (d.stored()) keys << d.key;
    for (int n = 1; n <= 3; ++n)
        keys << QStringLiteral("Image%1").arg(n) << QStringLiteral("ImageWait%1").arg(n);
    keys << QStringLiteral("PictureType");
    return keys;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    harness = new Harness;
    harness->app = std::make_unique<QApplication>(*argc, *argv);
    harness->dialogs = std::make_unique<platform::ScriptedDialogService>();
    harness->scope = std::make_unique<platform::ScopedControlDialogs>(*harness->dialogs);
    harness->dir = std::make_unique<QTemporaryDir>();
    platform::ClassRegistry::instance().setSearchPaths({QStringLiteral(ZDESIGN_LIBRARY_DIR)});
    for (int i = 0; i < 2; ++i) {
        harness->windows[i] = std::make_unique<zdesign::DesignWindow>(QString::fromLatin1(kLibraries[i]),
                                                                      QString::fromLatin1(kClasses[i]));
        if (!harness->windows[i]->problem().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(harness->windows[i]->problem()));
            std::abort();
        }
        harness->windows[i]->show();
    }
    harness->surface = std::make_unique<QWidget>();
    harness->surface->resize(520, 300);
    harness->surface->show();
    return 0;
}

namespace {

// Places a control as the window does, reads the stored form into it and draws it.
std::unique_ptr<platform::UserControl> placeAndRead(const zdesign::StoredControl& stored) {
    std::unique_ptr<platform::UserControl> control(qobject_cast<platform::UserControl*>(
        platform::ClassRegistry::instance().create(stored.progId, harness->surface.get())));
    if (!control) std::abort();
    auto* site = platform::ControlSite::attach(control.get());
    site->setName(QStringLiteral("Control1"));
    site->setDisplayName(QStringLiteral("Control1"));
    site->setUserMode(false);
    control->setGeometry(20, 20, 320, 60);
    control->show();
    control->ReadProperties(stored.bag);
    (void)control->grab();
    return control;
}

// The control's way through the harness without the pages.
void loadControlOnly(const QString& in, const QString& out, const QString& progId) {
    QString error;
    const auto stored = zdesign::loadBag(in, &error);
    if (!stored || stored->progId.compare(progId, Qt::CaseInsensitive) != 0) return; // refused
    auto control = placeAndRead(*stored);
    zdesign::StoredControl saved{progId, {}};
    control->WriteProperties(saved.bag);
    if (!zdesign::saveBag(out, saved, &error)) std::abort();
    const auto again = zdesign::loadBag(out, &error);
    if (!again) {
        std::fprintf(stderr, "saved control refused: %s\n", qPrintable(error));
        std::abort();
    }
    placeAndRead(*again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r(data, size);
    const uint8_t mode = r.byte();
    zdesign::DesignWindow& window = *harness->windows[mode & 1];
    const QString in = harness->dir->filePath(QStringLiteral("in.json"));
    const QString out = harness->dir->filePath(QStringLiteral("out.json"));

    if (mode & 2) {
        writeFile(in, QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    } else {
        const QStringList keys = keysOf(*window.control());
        zdesign::StoredControl stored{QString::fromLatin1(kClasses[mode & 1]), {}};
        for (int n = 0; n < 40 && !r.atEnd(); ++n) {
            const QString key = keys[r.byte() % keys.size()];
            stored.bag.set(key, value(r));
        }
        QString error;
        if (!zdesign::saveBag(in, stored, &error)) std::abort();
        // What the harness writes, it reads back.
        if (!zdesign::loadBag(in, &error)) {
            std::fprintf(stderr, "written bag refused: %s\n", qPrintable(error));
            std::abort();
        }
    }

    harness->dialogs->clear();
    if ((mode & 12) != 12) {
        loadControlOnly(in, out, QString::fromLatin1(kClasses[mode & 1]));
        return 0;
    }
    QString error;
    if (!window.load(in, &error)) return 0; // refused, with its reason
    (void)window.grab();
    if (!window.save(out, &error)) std::abort();
    if (!window.load(out, &error)) {
        std::fprintf(stderr, "saved control refused: %s\n", qPrintable(error));
        std::abort();
    }
    (void)window.grab();
    return 0;
}
