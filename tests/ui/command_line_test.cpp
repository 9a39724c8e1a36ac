// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: Finnish help, the version, and a clear refusal of anything else,
// all without opening a window; and one line, not Qt's abort, where no display can be opened.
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

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("version") << QStringList { "--version" } << true << 0 << "Vinkerpo 1.3\n"
                                 << "";
        QTest::newRow("version, short") << QStringList { "-v" } << true << 0 << "Vinkerpo 1.3\n"
                                        << "";
        QTest::newRow("version without a display")
            << QStringList { "--version" } << false << 0 << "Vinkerpo 1.3\n"
            << "";
        QTest::newRow("help") << QStringList { "--help" } << true << 0 << "Näytä tämä ohje."
                              << "";
        QTest::newRow("help, short") << QStringList { "-h" } << true << 0 << "--version"
                                     << "";
        QTest::newRow("help without a display")
            << QStringList { "--help" } << false << 0 << "Käyttö: vinkerpo"
            << "";
        QTest::newRow("Qt's own option before the version")
            << QStringList { "-platform", "offscreen", "--version" } << false << 0
            << "Vinkerpo 1.3\n"
            << "";
        QTest::newRow("Qt's style option with the version")
            << QStringList { "-style", "fusion", "-v" } << true << 0 << "Vinkerpo 1.3\n"
            << "";
        QTest::newRow("unknown long option") << QStringList { "--nopeus" } << true << 2 << ""
                                             << "tuntematon valitsin '--nopeus'";
        QTest::newRow("unknown short option") << QStringList { "-x" } << true << 2 << ""
                                              << "tuntematon valitsin '-x'";
        QTest::newRow("unknown option without a display")
            << QStringList { "--nopeus" } << false << 2 << ""
            << "tuntematon valitsin '--nopeus'";
        QTest::newRow("unknown option after a good one")
            << QStringList { "--version", "--nopeus" } << true << 2 << ""
            << "vinkerpo --help";
        QTest::newRow("stray argument") << QStringList { "peli.ini" } << true << 2 << ""
                                        << "ylimääräinen argumentti 'peli.ini'";
    }

    // Each run ends by itself: a program that had opened its windows would still be running.
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        if (display)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        else
            env.remove("QT_QPA_PLATFORM");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VINKERPO_PROGRAM), arguments);
        QVERIFY(program.waitForStarted());
        const bool ended = program.waitForFinished(10000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, "the program kept running");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString stdout_text = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString stderr_text = QString::fromLocal8Bit(program.readAllStandardError());
        if (status == 0) {
            QVERIFY2(stdout_text.contains(out), qPrintable(stdout_text));
            if (out.endsWith('\n'))
                QCOMPARE(stdout_text, out);
        } else {
            QVERIFY(stdout_text.isEmpty());
            QVERIFY2(stderr_text.contains(err), qPrintable(stderr_text));
        }
    }

    // No display to be had: the X server and the compositor that the environment names are not
    // there, or nobody listens on the socket any more (a compositor that has died leaves it).
    void no_display_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland_display");
        QTest::addColumn<bool>("runtime_dir");
        QTest::newRow("neither is set") << ""
                                        << "" << true;
        QTest::newRow("no X server on DISPLAY") << ":9876"
                                                << "" << true;
        QTest::newRow("no socket of that name") << ""
                                                << "wayland-9" << true;
        QTest::newRow("nobody listens on the socket") << ""
                                                      << "dead" << true;
        QTest::newRow("nobody listens on the socket's path") << ""
                                                             << "/dead" << true;
        QTest::newRow("no runtime directory to look in") << ""
                                                         << "dead" << false;
        QTest::newRow("both are gone") << ":9876"
                                       << "dead" << true;
    }

    void no_display()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland_display);
        QFETCH(bool, runtime_dir);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dead = dir.filePath(QStringLiteral("dead"));
        QVERIFY(make_dead_socket(dead));
        if (wayland_display == "/dead")
            wayland_display = dead;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                 "XDG_RUNTIME_DIR" })
            env.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        if (!wayland_display.isEmpty())
            env.insert("WAYLAND_DISPLAY", wayland_display);
        if (runtime_dir)
            env.insert("XDG_RUNTIME_DIR", dir.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VINKERPO_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        const bool ended = program.waitForFinished(10000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, "the program kept running");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
            QStringLiteral("vinkerpo: ei näyttöä: X-palvelinta (DISPLAY) eikä Wayland-palvelinta "
                           "(WAYLAND_DISPLAY) tavoiteta\n"));
    }

private:
    // A socket file that nobody listens on any more.
    static bool make_dead_socket(const QString &path)
    {
        const QByteArray name = path.toLocal8Bit();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        const bool bound
            = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
