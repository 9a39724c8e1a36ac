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

// Whether -platform is on the command line: Qt then opens that platform, whatever
// QT_QPA_PLATFORM says.
bool platform_argument(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            return true;
    }
    return false;
}

// Whether --help or --version is asked for: a text that needs no display.
bool asks_for_text(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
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
    const QString no_display_line = QStringLiteral(
        "vinkerpo: ei näyttöä: X-palvelinta (DISPLAY) eikä Wayland-palvelinta (WAYLAND_DISPLAY) "
        "tavoiteta\n");
    // Without a display the game cannot start, but its arguments are still read on Qt's minimal
    // platform: a text asked for gets printed on a terminal, and a wrong argument is told as
    // such (status 2) before the missing display. A -platform on the command line would win
    // over the minimal platform, so a display missing then is told at once.
    bool no_display = false;
    if (asks_for_text(argc, argv) && !platform_argument(argc, argv)
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "minimal");
    } else {
        const display::Platform platform = display::choose(display::session_of(argc, argv));
        if (platform == display::Platform::none) {
            if (argc < 2 || platform_argument(argc, argv)) {
                print(stderr, no_display_line);
                return 1;
            }
            no_display = true;
            qputenv("QT_QPA_PLATFORM", "minimal");
        } else if (platform != display::Platform::chosen) {
            qputenv("QT_QPA_PLATFORM", display::qt_platform_name(platform));
        }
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
    if (no_display) {
        print(stderr, no_display_line);
        return 1;
    }

    // Started from the desktop menu: the record goes to the per-user data folder, not into the
    // home folder the launcher starts the game in.
    if (QString error; parser.isSet(desktop) && !vinkerpo::ui::enter_record_folder(error))
        print(stderr, QStringLiteral("vinkerpo: %1; ennätys työhakemistossa\n").arg(error));

    vinkerpo::ui::GameWindows windows;
    windows.start();
    return app.exec();
}
