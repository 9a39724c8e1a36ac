// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: Finnish help, the version, and a clear refusal of anything else,
// all without opening a window.
#include <QProcess>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
