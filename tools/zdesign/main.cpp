// zdesign: shows a control of a control library with its property pages.
//   zdesign [--load FILE] [--page N] [--grab FILE] [--grab-about FILE] LIBRARY CLASS
// LIBRARY is a path or a name looked up beside the program; CLASS is the
// control's programmatic name, e.g. ZephraAniLabel.ZPAniLabel. --grab writes a
// picture of the window and ends.
#include "platform/ui/form_font.h"
#include "platform/ui/screen_place.h"
#include "tools/zdesign/design_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::useFormFont();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Control design harness"));
    parser.addHelpOption();
    QCommandLineOption loadOption(QStringLiteral("load"), QStringLiteral("Stored control to load."),
                                  QStringLiteral("file"));
    QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Property page shown first."),
                                  QStringLiteral("index"));
    QCommandLineOption grabOption(QStringLiteral("grab"),
                                  QStringLiteral("Save a picture of the window and end."),
                                  QStringLiteral("png"));
    QCommandLineOption aboutOption(QStringLiteral("grab-about"),
                                   QStringLiteral("Open the control's About, save a picture of it and end."),
                                   QStringLiteral("png"));
    parser.addOption(aboutOption);
    parser.addOption(loadOption);
    parser.addOption(pageOption);
    parser.addOption(grabOption);
    parser.addPositionalArgument(QStringLiteral("library"), QStringLiteral("Control library."));
    parser.addPositionalArgument(QStringLiteral("class"), QStringLiteral("Control class."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) parser.showHelp(2);

    zdesign::DesignWindow window(args[0], args[1]);
    if (!window.problem().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(window.problem()));
    if (parser.isSet(loadOption)) {
        QString error;
        if (!window.load(parser.value(loadOption), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    if (parser.isSet(pageOption)) window.pages()->setCurrentIndex(parser.value(pageOption).toInt());
    window.fitTo(platform::freeScreenArea(&window));
    window.show();
    if (parser.isSet(grabOption)) {
        QTimer::singleShot(300, &window, [&] {
            window.grab().save(parser.value(grabOption));
            app.quit();
        });
    }
    if (parser.isSet(aboutOption)) {
        QTimer::singleShot(300, &window, [&] {
            // The dialog is modal: a timer inside its loop takes the picture and closes it.
            QTimer::singleShot(500, [&] {
                if (QWidget* box = QApplication::activeModalWidget()) {
                    box->grab().save(parser.value(aboutOption));
                    box->close();
                }
                app.quit();
            });
            if (window.control()) QMetaObject::invokeMethod(window.control(), "About");
        });
    }
    return app.exec();
}
