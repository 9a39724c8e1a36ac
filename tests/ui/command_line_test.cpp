// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: Finnish help, the version, and a clear refusal of anything else,
// all without opening a window; and one line, not Qt's abort, where no display can be opened or
// the one the user chose is not there.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef VINKERPO_PROGRAM
#error "VINKERPO_PROGRAM names the program under test"
#endif

// Starts the built program as a child process and judges it from outside, by how it ends, its exit
// code and what it writes to its two output streams. Qt Test runs each test once per row of the
// table that its _data slot fills in. Both tests strip the display variables from a copy of the
// environment and then put back only what the row asks for, so the session that runs the tests
// doesn't affect the result. One test expects code 0 or 2 from the arguments, the other code 1 and
// an untouched folder where no display is reachable.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void arguments_data()
    {
        // An empty platform leaves QT_QPA_PLATFORM unset. An out that ends in a newline must be
        // the whole standard output, any other out only has to occur in it; err is looked for only
        // when status isn't 0.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("version") << QStringList { "--version" } << "offscreen" << 0
                                 << "Vinkerpo 1.3\n"
                                 << "";
        QTest::newRow("version, short")
            << QStringList { "-v" } << "offscreen" << 0 << "Vinkerpo 1.3\n"
            << "";
        QTest::newRow("version without a display")
            << QStringList { "--version" } << "" << 0 << "Vinkerpo 1.3\n"
            << "";
        // With DISPLAY removed, the xcb platform has no server to connect to, so this row passes
        // only if the version is answered without needing that platform.
        QTest::newRow("version, the chosen X server not there")
            << QStringList { "--version" } << "xcb" << 0 << "Vinkerpo 1.3\n"
            << "";
        QTest::newRow("help") << QStringList { "--help" } << "offscreen" << 0 << "Näytä tämä ohje."
                              << "";
        QTest::newRow("help, short") << QStringList { "-h" } << "offscreen" << 0 << "--version"
                                     << "";
        QTest::newRow("help without a display")
            << QStringList { "--help" } << "" << 0 << "Käyttö: vinkerpo"
            << "";
        // The value after -platform has to be taken together with its option; counted as a stray
        // argument, "offscreen" would give status 2 instead of 0.
        QTest::newRow("Qt's own option before the version")
            << QStringList { "-platform", "offscreen", "--version" } << "" << 0 << "Vinkerpo 1.3\n"
            << "";
        QTest::newRow("Qt's style option with the version")
            << QStringList { "-style", "fusion", "-v" } << "offscreen" << 0 << "Vinkerpo 1.3\n"
            << "";
        QTest::newRow("unknown long option") << QStringList { "--nopeus" } << "offscreen" << 2 << ""
                                             << "tuntematon valitsin '--nopeus'";
        QTest::newRow("unknown short option") << QStringList { "-x" } << "offscreen" << 2 << ""
                                              << "tuntematon valitsin '-x'";
        QTest::newRow("unknown option without a display")
            << QStringList { "--nopeus" } << "" << 2 << ""
            << "tuntematon valitsin '--nopeus'";
        // One bad option outweighs a good one: standard output must stay empty, so the version may
        // not be printed before the rest of the line has been checked. This row looks for the
        // pointer to the help, not for the option's name.
        QTest::newRow("unknown option after a good one")
            << QStringList { "--version", "--nopeus" } << "offscreen" << 2 << ""
            << "vinkerpo --help";
        QTest::newRow("unknown option, the chosen compositor not there")
            << QStringList { "--nopeus" } << "wayland" << 2 << ""
            << "tuntematon valitsin '--nopeus'";
        QTest::newRow("stray argument") << QStringList { "peli.ini" } << "offscreen" << 2 << ""
                                        << "ylimääräinen argumentti 'peli.ini'";
    }

    // Each run ends by itself: a program that had opened its windows would still be running.
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these, a program started from a desktop session could reach the real display,
        // and the rows without one would prove nothing. XDG_RUNTIME_DIR goes too, because a
        // Wayland client looks there for the default socket even when WAYLAND_DISPLAY is unset.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("WAYLAND_SOCKET");
        env.remove("XDG_RUNTIME_DIR");
        if (platform.isEmpty())
            env.remove("QT_QPA_PLATFORM");
        else
            env.insert("QT_QPA_PLATFORM", platform);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VINKERPO_PROGRAM), arguments);
        QVERIFY(program.waitForStarted());
        const bool ended = program.waitForFinished(10000);
        // A failing QVERIFY2 returns from the test at once, so the child is killed before the
        // check and the outcome of the wait is kept in ended.
        if (!ended)
            program.kill();
        QVERIFY2(ended, "the program kept running");
        // Checked before the exit code, which means something only after a normal exit; an abort
        // counts as a crash here.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString stdout_text = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString stderr_text = QString::fromLocal8Bit(program.readAllStandardError());
        if (status == 0) {
            QVERIFY2(stdout_text.contains(out), qPrintable(stdout_text));
            // "Vinkerpo 1.3\n" must therefore be all that is printed, while "--version" need only
            // appear somewhere in the help.
            if (out.endsWith('\n'))
                QCOMPARE(stdout_text, out);
        } else {
            QVERIFY(stdout_text.isEmpty());
            QVERIFY2(stderr_text.contains(err), qPrintable(stderr_text));
        }
    }

    // No display to be had: the X server and the compositor that the environment names are not
    // there, or nobody listens on the socket any more (a compositor that has died leaves it); or
    // the user chose X11 or Wayland, by QT_QPA_PLATFORM or -platform, and that one is not there.
    // Nothing is written: the record file in the working directory stays as it was.
    void no_display_data()
    {
        // An empty display, wayland_display or platform leaves its variable unset. runtime_dir
        // tells whether XDG_RUNTIME_DIR points to the test's temporary folder, where the socket
        // "dead" lies.
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland_display");
        QTest::addColumn<bool>("runtime_dir");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("arguments");
        const QStringList none;
        QTest::newRow("neither is set") << ""
                                        << "" << true << "" << none;
        QTest::newRow("no X server on DISPLAY") << ":9876"
                                                << "" << true << "" << none;
        // Here the socket file doesn't exist at all; in the "dead" rows it exists but refuses the
        // connection.
        QTest::newRow("no socket of that name") << ""
                                                << "wayland-9" << true << "" << none;
        QTest::newRow("nobody listens on the socket") << ""
                                                      << "dead" << true << "" << none;
        // "/dead" is a placeholder that the test replaces with the socket's full path, which is
        // known only once the temporary folder exists.
        QTest::newRow("nobody listens on the socket's path") << ""
                                                             << "/dead" << true << "" << none;
        QTest::newRow("no runtime directory to look in") << ""
                                                         << "dead" << false << "" << none;
        QTest::newRow("both are gone") << ":9876"
                                       << "dead" << true << "" << none;
        QTest::newRow("--desktop, neither is there")
            << ""
            << "" << true << "" << QStringList { "--desktop" };
        QTest::newRow("QT_QPA_PLATFORM=xcb, no X server") << ":9876"
                                                          << "" << true << "xcb" << none;
        QTest::newRow("QT_QPA_PLATFORM=wayland, nobody listens")
            << ""
            << "dead" << true << "wayland" << none;
        // Qt tries the platforms of a semicolon-separated list in turn, so both have to be found
        // unreachable.
        QTest::newRow("QT_QPA_PLATFORM=wayland;xcb, neither is there")
            << ":9876"
            << "dead" << true << "wayland;xcb" << none;
        QTest::newRow("-platform xcb, no X server")
            << ":9876"
            << "" << true << "" << QStringList { "-platform", "xcb" };
        QTest::newRow("-platform wayland, nobody listens")
            << ""
            << "dead" << true << "" << QStringList { "-platform", "wayland" };
        // The offscreen platform needs no display, so ending with code 1 shows that the command
        // line won over the environment.
        QTest::newRow("--platform xcb over QT_QPA_PLATFORM, with --desktop")
            << ":9876"
            << "" << true << "offscreen" << QStringList { "--platform", "xcb", "--desktop" };
    }

    // One temporary folder serves as working directory, as runtime directory where the row wants
    // one, and as parent of the home folder, so a file left behind in any of them shows up in the
    // final comparison.
    void no_display()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland_display);
        QFETCH(bool, runtime_dir);
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dead = dir.filePath(QStringLiteral("dead"));
        QVERIFY(make_dead_socket(dead));
        if (wayland_display == "/dead")
            wayland_display = dead;
        // The \xe4 is a single Latin-1 byte and the lines end in CR LF, so saving the file again
        // as UTF-8 or with plain line feeds would change its bytes.
        const QByteArray record("[Vinkerpo]\r\nEnn\xe4tys=0042\r\n");
        QFile ini(dir.filePath(QStringLiteral("vinkerpo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write(record) == record.size());
        ini.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("home")));
        // Taken after the setup, so the list already holds dead, home and vinkerpo.ini.
        const QStringList files = all_files(dir.path());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With XDG_DATA_HOME gone, its default lies under HOME, which is set below to a folder
        // inside the temporary one.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                 "XDG_RUNTIME_DIR", "XDG_DATA_HOME" })
            env.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        if (!wayland_display.isEmpty())
            env.insert("WAYLAND_DISPLAY", wayland_display);
        if (runtime_dir)
            env.insert("XDG_RUNTIME_DIR", dir.path());
        if (!platform.isEmpty())
            env.insert("QT_QPA_PLATFORM", platform);
        env.insert("HOME", dir.filePath(QStringLiteral("home")));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(VINKERPO_PROGRAM), arguments);
        QVERIFY(program.waitForStarted());
        const bool ended = program.waitForFinished(10000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, "the program kept running");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        // The whole of standard error is compared, so an additional warning from Qt would fail the
        // row too.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
            QStringLiteral("vinkerpo: ei näyttöä: X-palvelinta (DISPLAY) eikä Wayland-palvelinta "
                           "(WAYLAND_DISPLAY) tavoiteta\n"));
        // The list of files holds names only, so a changed record would go unnoticed without
        // comparing its contents.
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), record);
        QCOMPARE(all_files(dir.path()), files);
    }

private:
    // Every file and folder under path, relative to it.
    static QStringList all_files(const QString &path)
    {
        QStringList files;
        // Hidden brings in dot folders such as .config, and System brings in sockets, which Qt
        // otherwise leaves out.
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(path).relativeFilePath(it.next());
        // The iterator promises no order, and the two lists are compared element by element.
        files.sort();
        return files;
    }

    // A socket file that nobody listens on any more.
    static bool make_dead_socket(const QString &path)
    {
        const QByteArray name = path.toLocal8Bit();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The address starts zeroed, and refusing a name that fills sun_path keeps a terminating
        // zero after the copy: with 108 bytes, the longest accepted path has 107.
        if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        // Binding creates the socket file, and closing the descriptor doesn't remove it. As listen
        // is never called, a client that connects to the path is refused.
        const bool bound
            = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
};

// Runs on a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
