// SPDX-License-Identifier: GPL-3.0-or-later
// Ends from outside: the signal reaches the handler on the user-interface thread, once, also
// while a message box waits in its own event loop with the game's timers held.
#include "platform/qt/qt_services.hpp"
#include "platform/qt/qt_timer.hpp"
#include "ui/end_requests.hpp"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

using vinkerpo::ui::end_signals;
using vinkerpo::ui::EndRequests;

namespace {

// "TERM" for SIGTERM.
QString short_name(int number)
{
    return QString::fromLatin1(sigabbrev_np(number));
}

QString source_text(const char *path)
{
    QFile file(QStringLiteral(VINKERPO_SOURCE_DIR "/") + QLatin1String(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

class EndRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void a_signal_runs_the_end_once_on_the_ui_thread_data()
    {
        QTest::addColumn<int>("number");
        for (const int number : end_signals)
            QTest::addRow("SIG%s", sigabbrev_np(number)) << number;
    }

    void a_signal_runs_the_end_once_on_the_ui_thread()
    {
        QFETCH(int, number);
        int runs = 0;
        bool on_ui_thread = false;
        EndRequests requests(
            [&] {
                ++runs;
                on_ui_thread = QThread::currentThread() == qApp->thread();
            },
            nullptr);
        std::raise(number);
        QCOMPARE(runs, 0); // nothing runs inside the signal handler
        QTRY_COMPARE(runs, 1);
        QVERIFY(on_ui_thread);
        QCOMPARE(requests.signals_seen(), std::vector<int> { number });
        std::raise(number);
        QTRY_COMPARE(requests.signals_seen().size(), std::size_t(2));
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    // A second signal while the end writes the record neither ends the program nor runs the end
    // again: the handler leaves a byte in the pipe, and the end goes on to its last step.
    void a_second_signal_does_not_cut_the_end_short()
    {
        int runs = 0;
        bool finished = false;
        EndRequests requests(
            [&] {
                ++runs;
                std::raise(SIGTERM);
                std::raise(SIGINT);
                QTest::qWait(50); // the event loop runs on while the write goes on
                finished = true;
            },
            nullptr);
        std::raise(SIGHUP);
        QTRY_VERIFY(finished);
        QTest::qWait(50);
        QCOMPARE(runs, 1);
        QCOMPARE(requests.signals_seen().front(), SIGHUP);
    }

    // The game-over box, the reset question and the About box wait in their own event loop with
    // every game timer held; the signal still gets through.
    void a_signal_gets_through_an_open_message_box()
    {
        vinkerpo::qt::QtServices services;
        bool box_open = false;
        int runs = 0;
        EndRequests requests(
            [&] {
                ++runs;
                box_open = vinkerpo::qt::QtTimer::held();
                // In the game the end does not return; here the box is closed to go on.
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->done(0);
            },
            nullptr);
        QTimer::singleShot(100, [] { std::raise(SIGTERM); });
        services.message_box("Mato törmäsi johonkin !", 0, "");
        QCOMPARE(runs, 1);
        QVERIFY(box_open);
    }

    // Qt's event loop quitting (the session manager's word to die) ends the game the same way.
    void the_event_loop_quitting_ends_once()
    {
        int runs = 0;
        EndRequests requests([&] { ++runs; }, nullptr);
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
        QCOMPARE(runs, 1);
    }

    // Qt's Wayland connection ends the program with _exit(1) right after its warning, on the
    // user-interface thread or on one of its own threads; that warning runs the end for a lost
    // display, on the user-interface thread, unless Qt is told to reconnect.
    void the_wayland_connections_last_words_run_the_end_for_a_lost_display_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("other_thread");
        QTest::addColumn<bool>("reconnect");
        QTest::addColumn<int>("runs");
        const QByteArray broke = "The Wayland connection broke. Did the Wayland compositor die?";
        const QByteArray error = "The Wayland connection experienced a fatal error: Protocol error";
        QTest::newRow("connection broke") << broke << false << false << 1;
        QTest::newRow("fatal error") << error << false << false << 1;
        QTest::newRow("said on another thread") << broke << true << false << 1;
        QTest::newRow("Qt reconnects") << broke << false << true << 0;
        QTest::newRow("another warning")
            << QByteArray("The Wayland connection is slow") << false << false << 0;
    }

    void the_wayland_connections_last_words_run_the_end_for_a_lost_display()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, other_thread);
        QFETCH(bool, reconnect);
        QFETCH(int, runs);
        if (reconnect)
            qputenv("QT_WAYLAND_RECONNECT", "1");
        int ends = 0;
        int lost = 0;
        bool on_ui_thread = false;
        {
            EndRequests requests([&] { ++ends; },
                [&] {
                    ++lost;
                    on_ui_thread = QThread::currentThread() == qApp->thread();
                });
            QTest::ignoreMessage(QtWarningMsg, text.constData());
            if (other_thread) {
                std::thread speaker([&] { qWarning("%s", text.constData()); });
                QTRY_COMPARE(lost, runs);
                speaker.join();
            } else {
                qWarning("%s", text.constData());
            }
            QTest::qWait(50);
            QCOMPARE(lost, runs);
            QTest::ignoreMessage(QtWarningMsg, text.constData());
            qWarning("%s", text.constData()); // once only
            QCOMPARE(lost, runs);
        }
        qunsetenv("QT_WAYLAND_RECONNECT");
        QCOMPARE(ends, 0);
        if (runs > 0)
            QVERIFY(on_ui_thread);
    }

    // A signal ignored when the program started (nohup, a background job) stays ignored; the
    // handlers in place before come back when the requests go.
    void ignored_signals_stay_ignored_and_handlers_come_back()
    {
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        struct sigaction before { };
        struct sigaction term_before { };
        QCOMPARE(sigaction(SIGHUP, &ignore, &before), 0);
        QCOMPARE(sigaction(SIGTERM, nullptr, &term_before), 0);
        {
            int runs = 0;
            EndRequests requests([&] { ++runs; }, nullptr);
            std::raise(SIGHUP);
            QTest::qWait(50);
            QCOMPARE(runs, 0);
            struct sigaction term { };
            sigaction(SIGTERM, nullptr, &term);
            QVERIFY(term.sa_handler != term_before.sa_handler);
        }
        struct sigaction now { };
        sigaction(SIGHUP, &before, &now);
        QVERIFY(now.sa_handler == SIG_IGN);
        sigaction(SIGTERM, nullptr, &now);
        QVERIFY(now.sa_handler == term_before.sa_handler);
    }

    // Where a reader looks for the signals that end the game, each one is named: the manual page
    // and the README; and the end-to-end test sends each one, and no other, to the real program.
    void every_end_signal_is_named_in_the_manual_the_readme_and_the_end_to_end_test()
    {
        const QString manual = source_text("packaging/vinkerpo.6.in");
        const QString readme = source_text("README.md");
        const QString script = source_text("tests/e2e/end_by_signal.sh");
        QVERIFY(!manual.isEmpty() && !readme.isEmpty() && !script.isEmpty());
        const QRegularExpressionMatch loop = QRegularExpression(
            QStringLiteral("^for signal in ([A-Z ]+); do$"), QRegularExpression::MultilineOption)
                                                 .match(script);
        QVERIFY2(loop.hasMatch(), "no 'for signal in ...; do' line in end_by_signal.sh");
        const QStringList sent = loop.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Every place a signal is missing from, all at once.
        QStringList missing;
        for (const int number : end_signals) {
            const QString name = QLatin1String("SIG") + short_name(number);
            const QRegularExpression word(QLatin1String("\\b") + name + QLatin1String("\\b"));
            if (!manual.contains(word))
                missing << name + QLatin1String(" in packaging/vinkerpo.6.in");
            if (!readme.contains(word))
                missing << name + QLatin1String(" in README.md");
            if (!sent.contains(short_name(number)))
                missing << short_name(number)
                        + QLatin1String(" in the signal loop of end_by_signal.sh");
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QLatin1String("not named: ") + missing.join(", ")));
        QCOMPARE(sent.size(), qsizetype(end_signals.size()));
    }
};

QTEST_MAIN(EndRequestsTest)
#include "end_requests_test.moc"
