// SPDX-License-Identifier: GPL-3.0-or-later
// Vinkerpo, a worm game.
#include "platform/qt/qt_display.h"
#include "platform/version.h"
#include "ui/appearance.hpp"
#include "ui/game_windows.hpp"
#include "ui/record_folder.hpp"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <string_view>

namespace {

constexpr auto help_text = "Käyttö: vinkerpo [valitsimet]\n"
                           "Vinkerpo " VINKERPO_VERSION ", matopeli.\n"
                           "\n"
                           "Valitsimet:\n"
                           "  -h, --help     Näytä tämä ohje.\n"
                           "  -v, --version  Näytä ohjelman versio.\n"
                           "      --desktop  Pidä ennätys käyttäjän datakansiossa\n"
                           "                 (tavallisesti ~/.local/share/vinkerpo), ei\n"
                           "                 työhakemistossa.\n"
                           "                 Työpöydän valikko käynnistää pelin näin.\n"
                           "\n"
                           "Qt:n omat valitsimet, kuten -platform ja -style, käyvät myös.\n";

// Whether the program will only print a text and needs no display: --help and --version, or
// any arguments at all when there is no display to open, since then the game cannot start and
// what is left to do is to tell about the arguments (an unknown option is an error, status 2).
bool needs_no_display(int argc, char *argv[])
{
    bool text = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            return false; // the platform is chosen on the command line
        if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version")
            text = true;
    }
    const bool no_display
        = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return text || (argc > 1 && no_display);
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    namespace display = vinkerpo::qt::display;
    // A text asked for on a terminal without a display still gets printed.
    if (needs_no_display(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "minimal");
    } else {
        const display::Platform platform = display::choose(display::session_of(argc, argv));
        if (platform == display::Platform::none) {
            print(stderr,
                QStringLiteral("vinkerpo: ei näyttöä: X-palvelinta (DISPLAY) eikä "
                               "Wayland-palvelinta (WAYLAND_DISPLAY) tavoiteta\n"));
            return 1;
        }
        if (platform != display::Platform::chosen)
            qputenv("QT_QPA_PLATFORM", display::qt_platform_name(platform));
    }
    // QApplication takes its own options (-platform, -style, ...) out of the arguments first.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vinkerpo"));
    // The display name follows the application name. Set on its own, Qt would add it to every
    // window title, and the main window's title carries the game clock.
    QApplication::setApplicationVersion(QStringLiteral(VINKERPO_VERSION));
    QApplication::setWindowIcon(vinkerpo::ui::program_icon());

    QCommandLineParser parser;
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Näytä tämä ohje."));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Näytä ohjelman versio."));
    const QCommandLineOption desktop(QStringLiteral("desktop"),
        QStringLiteral("Pidä ennätys käyttäjän datakansiossa, ei työhakemistossa."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(desktop);
    if (!parser.parse(QApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString name = unknown.isEmpty() ? QString() : unknown.first();
        print(stderr,
            QStringLiteral("vinkerpo: tuntematon valitsin '%1%2'\n"
                           "Katso ohje: vinkerpo --help\n")
                .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr,
            QStringLiteral("vinkerpo: ylimääräinen argumentti '%1'\n"
                           "Katso ohje: vinkerpo --help\n")
                .arg(parser.positionalArguments().first()));
        return 2;
    }
    if (parser.isSet(help)) {
        print(stdout, QString::fromUtf8(help_text));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("Vinkerpo " VINKERPO_VERSION "\n"));
        return 0;
    }

    // Started from the desktop menu: the record goes to the per-user data folder, not into the
    // home folder the launcher starts the game in.
    if (parser.isSet(desktop)) {
        QString error;
        QString note;
        const bool entered = vinkerpo::ui::enter_record_folder(error, note);
        if (!note.isEmpty())
            print(stderr, QStringLiteral("vinkerpo: %1\n").arg(note));
        if (!entered)
            print(stderr, QStringLiteral("vinkerpo: %1; ennätys työhakemistossa\n").arg(error));
    }

    vinkerpo::ui::GameWindows windows;
    windows.start();
    return app.exec();
}
