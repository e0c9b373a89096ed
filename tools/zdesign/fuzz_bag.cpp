// libFuzzer target: a stored control built from the input is loaded into the
// design harness, drawn, saved, and the saved file loaded again. What the harness
// saves it must read back; anything else may be refused, never crash or hang.
//
// Input: byte 0 picks the control class (bit 0), whether the rest is the file
// itself (bit 1) or a list of entries (key, type, value) built into a bag, and
// whether the whole window loads it, pages included (bits 2 and 3 both set), or only the control
// as the window lays it out (faster). Among the values of an entry are every value
// of the key's enumeration and the small whole numbers that pick a kind or a style.
//
// Without the address sanitizer (whose allocator libFuzzer's -malloc_limit_mb
// needs), any single allocation above 256 MB ends the run here.
#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/user_control.h"
#include "platform/ui/scripted_dialog_service.h"
#include "tools/zdesign/bag_file.h"
#include "tools/zdesign/design_window.h"
#include "tools/zdesign/fuzz_input.h"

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

using zdesign::fuzzing::bagFrom;
using zdesign::fuzzing::keysOf;
using zdesign::fuzzing::Reader;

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

// Reads the stored form into a new control, lays it out as the window does and draws it.
std::unique_ptr<platform::UserControl> readAndPlace(const zdesign::StoredControl& stored) {
    std::unique_ptr<platform::UserControl> control(qobject_cast<platform::UserControl*>(
        platform::ClassRegistry::instance().create(stored.progId, harness->surface.get())));
    if (!control) std::abort();
    auto* site = platform::ControlSite::attach(control.get());
    site->setName(QStringLiteral("Control1"));
    site->setDisplayName(QStringLiteral("Control1"));
    site->setUserMode(false);
    control->ReadProperties(stored.bag);
    zdesign::settleControl(*control);
    // Only what the surface shows, as the harness's window draws it: a self-sizing
    // control may have made itself far larger than any screen.
    const QRect shown = control->rect() & QRect(control->mapFrom(harness->surface.get(), QPoint(0, 0)),
                                                harness->surface->size());
    if (!shown.isEmpty()) (void)control->grab(shown);
    return control;
}

// The control's way through the harness without the pages.
void loadControlOnly(const QString& in, const QString& out, const QString& progId) {
    QString error;
    const auto stored = zdesign::loadBag(in, &error);
    if (!stored || stored->progId.compare(progId, Qt::CaseInsensitive) != 0) return; // refused
    auto control = readAndPlace(*stored);
    zdesign::StoredControl saved{progId, {}};
    control->WriteProperties(saved.bag);
    if (!zdesign::saveBag(out, saved, &error)) std::abort();
    const auto again = zdesign::loadBag(out, &error);
    if (!again) {
        std::fprintf(stderr, "saved control refused: %s\n", qPrintable(error));
        std::abort();
    }
    readAndPlace(*again);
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
        const zdesign::StoredControl stored{QString::fromLatin1(kClasses[mode & 1]),
                                            bagFrom(r, keysOf(window.control()->propertyTable()))};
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
