// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, key codes and the services that are not controls.
#include "platform/qt/qt_keys.hpp"
#include "platform/qt/qt_services.hpp"
#include "platform/qt/qt_timer.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using vinkerpo::qt::QtServices;
using vinkerpo::qt::QtTimer;
namespace msgbox = vinkerpo::msgbox;

namespace {

// What a message box looked like while it was open.
struct SeenBox {
    // The defaults stand until a box is seen. The default QSize is empty, so a size that was not
    // read cannot pass the size checks in message_box().
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QString default_button;
    bool modal = false;
    bool timers_held = false;
    // Its size, and the smallest and largest the window system was told.
    QSize size, minimum, maximum;
};

// Waits for the modal box, notes what it shows and lets `answer` press something.
void when_box_opens(SeenBox &seen, const std::function<void(QMessageBox *)> &answer)
{
    // The caller will be stuck inside message_box(), which runs its own event loop until the box
    // is answered, so a timer has to do the looking. It is a plain QTimer because every QtTimer is
    // expected to be held at that moment. It lives on the heap since it outlasts this function.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // The answer is copied because this function returns before the first timeout, but `seen` is
    // taken by reference and must live until the box has been answered.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        // With no modal widget, or one that is not a message box, this is null and the next
        // timeout looks again.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before anything is pressed: the press may run events, and a second timeout would
        // then answer twice. The timer is deleted later because its own signal is still being
        // delivered here.
        poll->stop();
        poll->deleteLater();
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        // The order matters, as the test compares the whole list: "&Kyllä" has to come before
        // "&Ei".
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        // A box without a default button gives an empty string here.
        seen.default_button = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.modal = box->isModal();
        seen.timers_held = QtTimer::held();
        seen.size = box->size();
        // There is a window handle only once the native window exists. Without one the two limits
        // stay invalid and the comparison with the box's size fails.
        if (QWindow *window = box->windowHandle()) {
            seen.minimum = window->minimumSize();
            seen.maximum = window->maximumSize();
        }
        // This comes last because the answer may close the box, and everything above has to be
        // read while it is open.
        answer(box);
    });
    poll->start();
}

enum class Press { ok, yes, no, key_return, key_escape, close_window };

// Clicks go to the button itself, found by its label, while keys go to the box, so that the box's
// own choice of default and escape button is what gets tested.
void press(QMessageBox *box, Press how)
{
    // The whole label must match, mnemonic marker included: "&Ei" finds the No button, "Ei" would
    // not.
    auto button_with = [box](const QString &text) {
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == text)
                return b;
        }
        // The cast gives both returns the same type, without which the lambda's return type could
        // not be deduced.
        return static_cast<QAbstractButton *>(nullptr);
    };
    switch (how) {
    case Press::ok:
        QTest::mouseClick(button_with(QStringLiteral("OK")), Qt::LeftButton);
        break;
    case Press::yes:
        QTest::mouseClick(button_with(QStringLiteral("&Kyllä")), Qt::LeftButton);
        break;
    case Press::no:
        QTest::mouseClick(button_with(QStringLiteral("&Ei")), Qt::LeftButton);
        break;
    case Press::key_return:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Press::key_escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Press::close_window:
        // Closing sends the box a close event, as the window's close button would, and QMessageBox
        // then answers with its escape button.
        box->close();
        break;
    }
}

// Runs the probe program as a child process and returns its standard output. A child is needed
// where the call ends the program or depends on the environment at start. The exit code is the
// child's own after a normal exit, -1 if the wait failed and -2 after a crash, so neither failure
// can pass for 0.
QString probe_output(const QStringList &args, const QStringList &environment, int *exit_code)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each entry is split at its first equals sign only: "A=b=c" sets A to "b=c". An entry
    // replaces an inherited variable of the same name; the rest of the environment is kept, so the
    // child still finds its libraries.
    for (const QString &entry : environment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VINKERPO_SERVICES_PROBE), args);
    // Twenty seconds is the limit for a child that blocks. The wait also returns false when the
    // program could not be started, so "(hung)" may mean that too.
    if (!probe.waitForFinished(20000)) {
        probe.kill();
        probe.waitForFinished();
        *exit_code = -1;
        return QStringLiteral("(hung)");
    }
    *exit_code = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -2;
    return QString::fromUtf8(probe.readAllStandardOutput());
}

} // namespace

// Test data is stored in QVariant, which needs the type declared as a metatype. The macro
// specializes a Qt template and therefore stands outside the namespace, before the first column of
// this type.
Q_DECLARE_METATYPE(Press)

class tst_QtServices : public QObject {
    Q_OBJECT

private slots:
    // Texts break lines with a lone carriage return; the box shows each as a line break.
    void box_text_data();
    // Qt Test calls the slot with the same name and "_data" first, then this one once for each
    // row.
    void box_text();
    void message_box_data();
    void message_box();
    void timers_are_held_while_a_box_is_open();

    void key_code_data();
    void key_code();
    // Keypad and Meta carry no bit of their own.
    void shift_mask_data();
    void shift_mask();

    // A re-seed within one clock reading must not repeat the previous draw.
    void randomize_mixes_and_draws_stay_in_range();
    void current_directory_data();
    void current_directory();
    void decimal_separator_follows_the_locale_data();
    void decimal_separator_follows_the_locale();
    // Nothing runs after the end: no queued handler, no exit handler; what was printed is out.
    void end_program_ends_at_once();
    void beep_never_waits_for_a_sound_device();
};

void tst_QtServices::box_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lone CR") << QStringLiteral("Peli päättyi\rPisteet: 5")
                             << QStringLiteral("Peli päättyi\nPisteet: 5");
    // Together with the last row this fixes the pairing: CR followed by LF is one break, but LF
    // followed by CR is two.
    QTest::newRow("CR LF is one break") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
    QTest::newRow("two CRs, an empty line") << QStringLiteral("a\r\rb") << QStringLiteral("a\n\nb");
    QTest::newRow("CR at the end") << QStringLiteral("a\r") << QStringLiteral("a\n");
    QTest::newRow("LF stays") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
}

void tst_QtServices::box_text()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // The text passes through std::string as UTF-8, so the "ä" is two bytes that must come out
    // unharmed.
    QCOMPARE(QString::fromStdString(QtServices::box_text(text.toStdString())), shown);
}

void tst_QtServices::message_box_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Press>("press");
    QTest::addColumn<QString>("shown_title");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("default_button");
    QTest::addColumn<bool>("stop_icon");
    QTest::addColumn<int>("answer");

    const QStringList ok { QStringLiteral("OK") };
    const QStringList yes_no { QStringLiteral("&Kyllä"), QStringLiteral("&Ei") };
    const QString game_over = QStringLiteral("Peli päättyi.\rPisteet: 12\rTaso: 5");
    const QString reset = QStringLiteral("Nollataanko ennätys?");
    // The flags are bits in one int. default_button2 moves the default from the first button, Yes,
    // to the second, No.
    const int reset_flags = msgbox::yes_no | msgbox::stop_icon | msgbox::default_button2;

    // An empty title in the call is expected to show as the program's name.
    QTest::newRow("game over, OK clicked, program title")
        << game_over << msgbox::ok_only << QString() << Press::ok << QStringLiteral("Vinkerpo")
        << ok << QStringLiteral("OK") << false << msgbox::answer_ok;
    QTest::newRow("information box, Return")
        << game_over << msgbox::ok_only << QStringLiteral("Ohjelmasta") << Press::key_return
        << QStringLiteral("Ohjelmasta") << ok << QStringLiteral("OK") << false << msgbox::answer_ok;
    // A lone OK button also serves as the escape button, so Escape gives the OK answer.
    QTest::newRow("information box, Escape")
        << game_over << msgbox::ok_only << QString() << Press::key_escape
        << QStringLiteral("Vinkerpo") << ok << QStringLiteral("OK") << false << msgbox::answer_ok;
    QTest::newRow("record reset, Yes clicked")
        << reset << reset_flags << QString() << Press::yes << QStringLiteral("Vinkerpo") << yes_no
        << QStringLiteral("&Ei") << true << msgbox::answer_yes;
    QTest::newRow("record reset, No clicked")
        << reset << reset_flags << QString() << Press::no << QStringLiteral("Vinkerpo") << yes_no
        << QStringLiteral("&Ei") << true << msgbox::answer_no;
    QTest::newRow("record reset, Return takes the default No")
        << reset << reset_flags << QString() << Press::key_return << QStringLiteral("Vinkerpo")
        << yes_no << QStringLiteral("&Ei") << true << msgbox::answer_no;
    QTest::newRow("record reset, Escape is No")
        << reset << reset_flags << QString() << Press::key_escape << QStringLiteral("Vinkerpo")
        << yes_no << QStringLiteral("&Ei") << true << msgbox::answer_no;
    QTest::newRow("record reset, window closed is No")
        << reset << reset_flags << QString() << Press::close_window << QStringLiteral("Vinkerpo")
        << yes_no << QStringLiteral("&Ei") << true << msgbox::answer_no;
    // The counterpart of the Return row above: without default_button2 the same key gives Yes
    // instead of No.
    QTest::newRow("yes/no without default 2, Return is Yes")
        << reset << msgbox::yes_no << QStringLiteral("Kysymys") << Press::key_return
        << QStringLiteral("Kysymys") << yes_no << QStringLiteral("&Kyllä") << false
        << msgbox::answer_yes;
    QTest::newRow("stop icon on an OK box")
        << QStringLiteral("Virhe") << (msgbox::ok_only | msgbox::stop_icon) << QString()
        << Press::ok << QStringLiteral("Vinkerpo") << ok << QStringLiteral("OK") << true
        << msgbox::answer_ok;
    // With Qt's automatic text format this string could be taken for rich text and lose its tags.
    QTest::newRow("text that looks like markup is shown as it is")
        << QStringLiteral("<b>1 < 2</b>") << msgbox::ok_only << QString() << Press::ok
        << QStringLiteral("Vinkerpo") << ok << QStringLiteral("OK") << false << msgbox::answer_ok;
}

void tst_QtServices::message_box()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QString, title);
    QFETCH(Press, press);
    QFETCH(QString, shown_title);
    QFETCH(QStringList, buttons);
    QFETCH(QString, default_button);
    QFETCH(bool, stop_icon);
    QFETCH(int, answer);

    QtServices services;
    SeenBox seen;
    // The watcher must be set before the call below, which does not return until the box is
    // answered. The leading colons are needed because the fetched variable `press` hides the
    // function of that name.
    when_box_opens(seen, [press](QMessageBox *box) { ::press(box, press); });
    const int got = services.message_box(text.toStdString(), flags, title.toStdString());

    QCOMPARE(got, answer);
    QCOMPARE(seen.text, QString::fromStdString(QtServices::box_text(text.toStdString())));
    // The comparison above would still pass if box_text() itself left a carriage return in; this
    // check does not depend on it.
    QVERIFY(!seen.text.contains(QLatin1Char('\r')));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.title, shown_title);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(seen.default_button, default_button);
    QCOMPARE(seen.icon, stop_icon ? QMessageBox::Critical : QMessageBox::NoIcon);
    QVERIFY(seen.modal);
    QVERIFY(seen.timers_held);
    // A fixed size, which a tiling window manager floats the box at.
    QVERIFY(!seen.size.isEmpty());
    QCOMPARE(seen.minimum, seen.size);
    QCOMPARE(seen.maximum, seen.size);
    // The hold must end with the box, or the timers would stay still after the call.
    QVERIFY(!QtTimer::held());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void tst_QtServices::timers_are_held_while_a_box_is_open()
{
    QtTimer Timer3(1, true); // the idle decoration keeps running during a box otherwise
    int ticks = 0;
    Timer3.on_tick([&] { ++ticks; });
    // The timer has to be seen running first; otherwise a count that stands still below would
    // prove nothing.
    QTRY_VERIFY(ticks > 0);

    QtServices services;
    SeenBox seen;
    // A tick count cannot be -1, so the comparisons fail if the box was never seen or its closing
    // code never ran.
    int at_open = -1;
    int at_close = -1;
    bool enabled_inside = false;
    when_box_opens(seen, [&](QMessageBox *box) {
        at_open = ticks;
        // Keep it open a while with the event loop running, then answer.
        QTimer::singleShot(80, box, [&, box] {
            // At 1 ms a tick, the 80 ms that have passed would leave plenty of room for ticks if
            // the timer were not held.
            at_close = ticks;
            // A hold is separate from the enabled flag, which must still read true while no ticks
            // come.
            enabled_inside = Timer3.enabled();
            box->accept();
        });
    });
    // No events run between this line and the call, so the count cannot move before the box takes
    // over.
    const int before = ticks;
    services.message_box("Peli päättyi.", msgbox::ok_only, "");
    QCOMPARE(at_open, before);
    QCOMPARE(at_close, before);
    QVERIFY(enabled_inside);
    QCOMPARE(Timer3.interval(), 1);
    QTRY_VERIFY(ticks > before + 2); // and it goes on afterwards
}

void tst_QtServices::key_code_data()
{
    QTest::addColumn<int>("qt_key");
    QTest::addColumn<int>("code");
    QTest::newRow("Up") << int(Qt::Key_Up) << 38;
    QTest::newRow("Down") << int(Qt::Key_Down) << 40;
    QTest::newRow("Left") << int(Qt::Key_Left) << 37;
    QTest::newRow("Right") << int(Qt::Key_Right) << 39;
    QTest::newRow("Ctrl starts a game") << int(Qt::Key_Control) << 17;
    QTest::newRow("Space toggles turbo") << int(Qt::Key_Space) << 32;
    // Letters and digits use their upper-case ASCII codes: P is 80.
    QTest::newRow("P pauses") << int(Qt::Key_P) << 80;
    QTest::newRow("A, first letter") << int(Qt::Key_A) << 65;
    QTest::newRow("Z, last letter") << int(Qt::Key_Z) << 90;
    QTest::newRow("0") << int(Qt::Key_0) << 48;
    QTest::newRow("9") << int(Qt::Key_9) << 57;
    QTest::newRow("F1") << int(Qt::Key_F1) << 112;
    // The function keys count up from F1 at 112, so F7 is 112 + 6 = 118.
    QTest::newRow("F7 ends the program") << int(Qt::Key_F7) << 118;
    QTest::newRow("F12") << int(Qt::Key_F12) << 123;
    QTest::newRow("Return") << int(Qt::Key_Return) << 13;
    // Qt tells the two Enter keys apart, but both must give 13.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 27;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << 16;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << 18;
    // The run ends at F12: counting on would give 124, but 0 is expected, which stands for no
    // code.
    QTest::newRow("F13, no code") << int(Qt::Key_F13) << 0;
    // Qt's value for this key is 196, its Latin-1 code, so a mapping that passed unknown keys
    // through would fail here.
    QTest::newRow("a-umlaut, no code") << int(Qt::Key_Adiaeresis) << 0;
    QTest::newRow("Tab, no code") << int(Qt::Key_Tab) << 0;
    QTest::newRow("Meta, no code") << int(Qt::Key_Meta) << 0;
}

void tst_QtServices::key_code()
{
    QFETCH(int, qt_key);
    QFETCH(int, code);
    QCOMPARE(vinkerpo::qt::key_code(qt_key), code);
}

void tst_QtServices::shift_mask_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("mask");
    QTest::newRow("none") << int(Qt::NoModifier) << 0;
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << 1;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << 2;
    QTest::newRow("Alt") << int(Qt::AltModifier) << 4;
    // The bits add up: 1 + 2 + 4 = 7.
    QTest::newRow("Shift+Ctrl+Alt")
        << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 7;
    QTest::newRow("Ctrl on the keypad") << int(Qt::ControlModifier | Qt::KeypadModifier) << 2;
    QTest::newRow("Meta alone") << int(Qt::MetaModifier) << 0;
}

void tst_QtServices::shift_mask()
{
    QFETCH(int, modifiers);
    QFETCH(int, mask);
    // The data column holds a plain int, so the flags are rebuilt from it for the call.
    QCOMPARE(vinkerpo::qt::shift_mask(Qt::KeyboardModifiers(modifiers)), mask);
}

void tst_QtServices::randomize_mixes_and_draws_stay_in_range()
{
    QtServices services;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const double r = services.rnd();
        // The range is half open: 0 may be drawn, 1 may not.
        QVERIFY(r >= 0.0 && r < 1.0);
        sum += r;
    }
    // The mean of 20000 even draws strays from 0.5 by about 0.002 (0.289 divided by the root of
    // 20000), so 0.02 is a wide margin that still catches a lopsided generator.
    QVERIFY(std::abs(sum / 20000 - 0.5) < 0.02);
    // Food placement re-seeds before each retry, far more often than the clock moves.
    services.randomize();
    // Each draw is compared with the one just before it, both made straight after a re-seed.
    double last = services.rnd();
    for (int i = 0; i < 1000; ++i) {
        services.randomize();
        const double next = services.rnd();
        QVERIFY(next != last);
        last = next;
    }
    // Two programs started alike draw differently once they have re-seeded.
    QtServices other;
    // Both instances are new and not re-seeded, so their first draws must be equal. This is what
    // gives the inequality below its meaning.
    QCOMPARE(QtServices().rnd(), other.rnd());
    other.randomize();
    QVERIFY(QtServices().rnd() != other.rnd());
}

void tst_QtServices::current_directory_data()
{
    QTest::addColumn<bool>("root");
    QTest::newRow("a folder with ä in its name, no separator at the end") << false;
    QTest::newRow("the root, which ends in its separator") << true;
}

void tst_QtServices::current_directory()
{
    QFETCH(bool, root);
    // The working directory belongs to the whole process, so it is noted here to be put back.
    const QString was = QDir::currentPath();
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = QDir(temp.path()).filePath(QStringLiteral("pelikansiö"));
    QVERIFY(QDir().mkpath(folder));
    // The canonical path has its symbolic links resolved, as the system reports a working
    // directory. It can only be had for a folder that exists, hence the mkpath() first.
    const QString target = root ? QStringLiteral("/") : QDir(folder).canonicalPath();
    QVERIFY(QDir::setCurrent(target));
    const std::string got = QtServices().current_directory();
    // Put back before the comparisons, because a failed one returns at once and would leave the
    // later tests in a folder that is being deleted.
    QDir::setCurrent(was);
    QCOMPARE(QString::fromStdString(got), target);
    // Checks both directions: the root must end in a separator and the other folder must not. The
    // comparison above has already ruled out an empty string.
    QCOMPARE(got.back() == '/', root);
}

void tst_QtServices::decimal_separator_follows_the_locale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("Finnish desktop") << QStringLiteral("fi_FI.UTF-8") << QStringLiteral(",");
    QTest::newRow("English desktop") << QStringLiteral("en_US.UTF-8") << QStringLiteral(".");
}

void tst_QtServices::decimal_separator_follows_the_locale()
{
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    int code = 0;
    // The locale comes from the environment, so each row gets a fresh process. LC_ALL overrides
    // the other locale variables the child inherits, and the offscreen platform needs no display.
    const QString out = probe_output({ QStringLiteral("separator") },
        { QStringLiteral("LC_ALL=") + locale, QStringLiteral("QT_QPA_PLATFORM=offscreen") }, &code);
    // Checked before the text, so that a crash or a failed wait shows up as -2 or -1.
    QCOMPARE(code, 0);
    QCOMPARE(out, separator);
    // In this process: whatever the user has, as Qt sees it.
    QCOMPARE(
        QString::fromStdString(QtServices().decimal_separator()), QLocale::system().decimalPoint());
}

void tst_QtServices::end_program_ends_at_once()
{
    int code = 0;
    const QString out = probe_output(
        { QStringLiteral("end") }, { QStringLiteral("QT_QPA_PLATFORM=offscreen") }, &code);
    // The match is exact: a handler that ran after the end and printed something would make the
    // output longer, and text left in a buffer would make it shorter.
    QCOMPARE(out, QStringLiteral("before"));
    QCOMPARE(code, 0);
}

void tst_QtServices::beep_never_waits_for_a_sound_device()
{
    // Without a sound server (as here, most likely) the beep must neither block nor fail.
    int code = 0;
    // The sound server's address points nowhere, so the result does not depend on the machine's
    // own server. A beep that blocked would use up the probe's time limit and return "(hung)" with
    // -1.
    const QString out = probe_output({ QStringLiteral("beep") },
        { QStringLiteral("QT_QPA_PLATFORM=offscreen"),
            QStringLiteral("PULSE_SERVER=/nonexistent") },
        &code);
    QCOMPARE(out, QStringLiteral("beeped"));
    QCOMPARE(code, 0);
}

// The generated main() creates the QApplication that the message boxes need and runs the slots.
// The moc output is included after it because the Q_OBJECT class is defined in a source file, not
// a header.
QTEST_MAIN(tst_QtServices)
#include "qt_services_test.moc"
