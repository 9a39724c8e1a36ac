// SPDX-License-Identifier: GPL-3.0-or-later
// The help, difficulty and turbo windows on the real widgets, wired to the game end to end.
#include "core/design.h"
#include "ui/appearance.hpp"
#include "ui/dialogs.hpp"
#include "ui_test_support.hpp"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <memory>

using namespace vinkerpo;
using uitest::grab_image;
using uitest::pixel;

namespace {

constexpr QRgb black = 0xFF000000, white = 0xFFFFFFFF;

// Moves a scroll bar by key presses: positive steps to the right, negative to the left.
void step(QScrollBar *bar, int steps)
{
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(bar, steps > 0 ? Qt::Key_Right : Qt::Key_Left);
}

QPoint screen_centre()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

bool centred(const QWidget *w)
{
    const QPoint d = w->geometry().center() - screen_centre();
    return std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3;
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ui::GameWindows> windows;
    ui::MainWindow *main = nullptr;

    void open()
    {
        windows = std::make_unique<ui::GameWindows>();
        windows->start();
        main = windows->main_window();
        uitest::show_main_window_now(*windows);
    }

    // The settings window of a row: "difficulty" is Form3, "turbo" Form4.
    ui::SettingWindow *settings(const QString &which) const
    {
        return which == "difficulty" ? windows->difficulty_window() : windows->turbo_window();
    }
    QAction *menu_item(const QString &which) const
    {
        return which == "difficulty" ? main->action("Vai_keustaso")
            : which == "turbo"       ? main->action("Turbo_asetus")
                                     : main->action("Vinkerpon_ohje");
    }

    // The main window becomes the active window again, as after a click on it.
    void click_main_window()
    {
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
    }

private slots:
    void initTestCase() { uitest::silence_raise_warning(); }

    void cleanup()
    {
        windows.reset();
        main = nullptr;
    }

    void window_properties_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("type");
        QTest::newRow("help window Form2")
            << "help" << ui::text(design::form2_title) << QSize(309, 294) << int(Qt::Window);
        QTest::newRow("difficulty window Form3")
            << "difficulty" << ui::text(design::form3_title) << QSize(176, 56) << int(Qt::Window);
        QTest::newRow("turbo window Form4")
            << "turbo" << ui::text(design::form4_title) << QSize(176, 56) << int(Qt::Window);
    }

    // Title, fixed client size, a title bar without any button, centred when first shown. The
    // help window is a dialog, which keeps it out of the task bar; the settings windows are
    // windows of their own and have an entry there.
    void window_properties()
    {
        QFETCH(QString, which);
        QFETCH(QString, title);
        QFETCH(QSize, client);
        QFETCH(int, type);
        open();
        menu_item(which)->trigger();
        QWidget *w = which == "help" ? windows->form2_window().widget() : settings(which);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->size(), client);
        QCOMPARE(w->minimumSize(), w->maximumSize());
        const Qt::WindowFlags flags = w->windowFlags();
        QCOMPARE(int(flags & Qt::WindowType_Mask), type);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        for (auto button : { Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                 Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint })
            QVERIFY(!(flags & button));
        QVERIFY(centred(w));
    }

    void user_cannot_close_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("help window") << "help";
        QTest::newRow("difficulty window") << "difficulty";
        QTest::newRow("turbo window") << "turbo";
    }

    // A close request (Alt+F4, a window manager's close) is refused.
    void user_cannot_close()
    {
        QFETCH(QString, which);
        open();
        menu_item(which)->trigger();
        QWidget *w = which == "help" ? windows->form2_window().widget() : settings(which);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->windowHandle()->close());
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
    }

    void difficulty_ok_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("interval");
        QTest::newRow("design level") << 0 << "5" << design::timer1_interval;
        QTest::newRow("one step up") << 1 << "6" << interval_for_level(6);
        QTest::newRow("down to the lower limit") << -10 << "1" << interval_for_level(1);
        QTest::newRow("up to the upper limit") << 30 << "20" << interval_for_level(20);
    }

    // The scroll bar rewrites the label at every step; OK sets the movement interval from the
    // label and hides the window.
    void difficulty_ok()
    {
        QFETCH(int, steps);
        QFETCH(QString, level);
        QFETCH(int, interval);
        open();
        main->action("Vai_keustaso")->trigger();
        ui::SettingWindow *form3 = windows->difficulty_window();
        QVERIFY(QTest::qWaitForWindowExposed(form3));
        step(form3->HScroll1, steps);
        QCOMPARE(form3->Label1->text(), level);
        QCOMPARE(windows->Timer1().interval(), design::timer1_interval);
        QTest::mouseClick(form3->Command1, Qt::LeftButton);
        QCOMPARE(windows->Timer1().interval(), interval);
        QVERIFY(!form3->isVisible());
    }

    void turbo_ok_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("turbo");
        QTest::newRow("two steps up") << 2 << 3;
        QTest::newRow("down against the lower limit") << -3 << 1;
        QTest::newRow("up to the upper limit") << 9 << 5;
    }

    // OK in the turbo window changes nothing at once; the next Space in a game uses the value.
    void turbo_ok()
    {
        QFETCH(int, steps);
        QFETCH(int, turbo);
        open();
        main->action("Turbo_asetus")->trigger();
        ui::SettingWindow *form4 = windows->turbo_window();
        QVERIFY(QTest::qWaitForWindowExposed(form4));
        step(form4->HScroll1, steps);
        QCOMPARE(form4->Label1->text(), QString::number(turbo));
        QTest::mouseClick(form4->Command1, Qt::LeftButton);
        QVERIFY(!form4->isVisible());
        QCOMPARE(windows->Timer1().interval(), design::timer1_interval);

        QTest::keyClick(main, Qt::Key_Control);
        QTest::keyClick(main, Qt::Key_Space);
        QCOMPARE(windows->Timer1().interval(), turbo);
        QTest::keyClick(main, Qt::Key_P);
    }

    void settings_kept_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("value");
        QTest::newRow("difficulty window") << "difficulty" << 3 << "8";
        QTest::newRow("turbo window") << "turbo" << 2 << "3";
    }

    // Hidden by a click on the main window without OK, a settings window keeps its value,
    // stays the same window and reopens where it was left.
    void settings_kept()
    {
        QFETCH(QString, which);
        QFETCH(int, steps);
        QFETCH(QString, value);
        open();
        ui::SettingWindow *w = settings(which);
        qt::QtWindow &adapter
            = which == "difficulty" ? windows->form3_window() : windows->form4_window();
        QCOMPARE(adapter.loads(), 1); // made at start, hidden
        QVERIFY(!w->isVisible());

        menu_item(which)->trigger();
        QVERIFY(QTest::qWaitForWindowActive(w));
        step(w->HScroll1, steps);
        w->move(100, 120);
        click_main_window();
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(windows->Timer1().interval(), design::timer1_interval);

        menu_item(which)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(adapter.widget(), static_cast<QWidget *>(w));
        QCOMPARE(adapter.loads(), 1);
        QCOMPARE(w->Label1->text(), value);
        QCOMPARE(QString::number(w->HScroll1->value()), value);
        QCOMPARE(w->pos(), QPoint(100, 120));
    }

    void settings_layout_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<bool>("bar_on_window");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("caption");
        QTest::newRow("difficulty window")
            << "difficulty" << QRect(72, 16, 33, 25) << false << 1 << 20 << "";
        QTest::newRow("turbo window")
            << "turbo" << QRect(80, 16, 33, 25) << true << 1 << 5 << "Turbon säätö";
    }

    // Frame, value label, scroll bar and OK at their places; both scroll bars come to the same
    // place on screen and step by one, whether by an arrow or by the track.
    void settings_layout()
    {
        QFETCH(QString, which);
        QFETCH(QRect, bar);
        QFETCH(bool, bar_on_window);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, caption);
        open();
        ui::SettingWindow *w = settings(which);
        QCOMPARE(w->Frame1->geometry(), QRect(8, 0, 161, 49));
        QCOMPARE(w->Frame1->caption(), caption);
        QCOMPARE(w->Label1->parentWidget(), static_cast<QWidget *>(w->Frame1));
        QCOMPARE(w->Label1->geometry(), QRect(16, 16, 49, 25));
        QCOMPARE(w->Command1->parentWidget(), static_cast<QWidget *>(w->Frame1));
        QCOMPARE(w->Command1->geometry(), QRect(112, 16, 41, 25));
        QCOMPARE(w->HScroll1->parentWidget(),
            bar_on_window ? static_cast<QWidget *>(w) : static_cast<QWidget *>(w->Frame1));
        QCOMPARE(w->HScroll1->geometry(), bar);
        QCOMPARE(w->HScroll1->mapTo(w, QPoint()), QPoint(80, 16));
        QCOMPARE(w->HScroll1->orientation(), Qt::Horizontal);
        QCOMPARE(w->HScroll1->minimum(), minimum);
        QCOMPARE(w->HScroll1->maximum(), maximum);
        QCOMPARE(w->HScroll1->singleStep(), 1);
        QCOMPARE(w->HScroll1->pageStep(), 1);
        QCOMPARE(w->Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(w->Label1->frameShape() == QFrame::Box);
        QVERIFY(w->Label1->font().pixelSize() >= 15);

        // On screen: black window, white value box with black digits.
        menu_item(which)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QImage image = grab_image(w);
        QCOMPARE(pixel(image, QPoint(2, 53)), black);
        const QRect box = w->Label1->geometry().translated(w->Frame1->pos());
        QCOMPARE(pixel(image, box.bottomRight() - QPoint(2, 2)), white);
        QVERIFY(uitest::has_ink(image, box.adjusted(2, 2, -2, -2), black, white));
        // The window system's colours stop at the frame: the window's own black background and
        // the white value box are the game's, and the frame has its etched line.
        QCOMPARE(pixel(image, QPoint(w->Frame1->x() + 4, 45)), black);
        QCOMPARE(pixel(image, QPoint(w->Frame1->x() + 1, 46)), white);
    }

    // The help window's OK destroys it; the next "Ohje" makes a new one, centred again. Hidden
    // by a click on the main window instead, it comes back as it was, where it was.
    void help_window_lifecycle()
    {
        open();
        qt::QtWindow &adapter = windows->form2_window();
        QVERIFY(!adapter.loaded());

        main->action("Vinkerpon_ohje")->trigger();
        QPointer<ui::HelpWindow> first = windows->help_window();
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowActive(first));
        QCOMPARE(adapter.loads(), 1);
        QVERIFY(centred(first));

        first->move(60, 70);
        click_main_window();
        QTRY_VERIFY(!first->isVisible());
        main->action("Vinkerpon_ohje")->trigger();
        QCOMPARE(windows->help_window(), first.data());
        QCOMPARE(adapter.loads(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QCOMPARE(first->pos(), QPoint(60, 70));

        QTest::mouseClick(first->Command1, Qt::LeftButton);
        QVERIFY(!adapter.loaded());
        QTRY_VERIFY(first.isNull());

        main->action("Vinkerpon_ohje")->trigger();
        ui::HelpWindow *second = windows->help_window();
        QVERIFY(second);
        QCOMPARE(adapter.loads(), 2);
        QVERIFY(QTest::qWaitForWindowExposed(second));
        QVERIFY(centred(second));
    }

    void help_texts_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("lines");
        QTest::newRow("plain-game heading Label3")
            << "Label3" << ui::text(design::form2_label3) << QRect(24, 8, 89, 17) << 1;
        QTest::newRow("plain-game text Label1")
            << "Label1" << ui::text(design::form2_label1) << QRect(24, 32, 225, 65) << 5;
        QTest::newRow("mine-game heading Label4")
            << "Label4" << ui::text(design::form2_label4) << QRect(24, 104, 73, 17) << 1;
        QTest::newRow("mine-game text Label2")
            << "Label2" << ui::text(design::form2_label2) << QRect(24, 120, 257, 41) << 3;
        QTest::newRow("key list heading Label5")
            << "Label5" << ui::text(design::form2_label5) << QRect(24, 168, 73, 17) << 1;
        QTest::newRow("key list Label6")
            << "Label6" << ui::text(design::form2_label6) << QRect(24, 192, 137, 57) << 4;
    }

    // The six texts at their places, white on black, each wrapped into as many lines as its
    // label has room for; the lines are what the window draws.
    void help_texts()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(int, lines);
        open();
        main->action("Vinkerpon_ohje")->trigger();
        ui::HelpWindow *w = windows->help_window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QLabel *l = label == "Label1" ? w->Label1
            : label == "Label2"             ? w->Label2
            : label == "Label3"             ? w->Label3
            : label == "Label4"             ? w->Label4
            : label == "Label5"             ? w->Label5
                                            : w->Label6;
        QCOMPARE(l->text(), text);
        QCOMPARE(l->geometry(), rect);
        QCOMPARE(uitest::wrapped_lines(l).size(), lines);
        QVERIFY(lines * QFontMetrics(l->font()).lineSpacing() <= rect.height());
        const QImage image = grab_image(w);
        QCOMPARE(uitest::ink_bands(image, rect, black), lines);
        QCOMPARE(pixel(image, rect.bottomRight()), black);
        QVERIFY(uitest::has_ink(image, rect, white, black));
        QCOMPARE(w->Command1->geometry(), QRect(112, 256, 81, 25));
        QCOMPARE(w->Command1->text(), QString("OK"));
    }

    // The key list is a table of four keys and their meanings, one a line.
    void help_key_table()
    {
        open();
        main->action("Vinkerpon_ohje")->trigger();
        QCOMPARE(uitest::wrapped_lines(windows->help_window()->Label6),
            (QStringList { "Ctrl           = Pelin käynnistys", "P             = Tauko",
                "Välilyönti  = Turbonäppäin", "F7            = Pelin lopetus" }));
    }

    void return_presses_ok_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char *which : { "help", "difficulty", "turbo" }) {
            QTest::addRow("Return in the %s window", which)
                << which << int(Qt::Key_Return) << int(Qt::NoModifier);
            QTest::addRow("keypad Enter in the %s window", which)
                << which << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        }
    }

    // Return and keypad Enter press OK wherever the focus lies in the window: the difficulty
    // window applies its level and hides, the turbo window hides, the help window goes.
    void return_presses_ok()
    {
        QFETCH(QString, which);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        open();
        menu_item(which)->trigger();
        if (which == "help") {
            QPointer<ui::HelpWindow> help = windows->help_window();
            QVERIFY(QTest::qWaitForWindowActive(help));
            QTest::keyClick(help->focusWidget() ? help->focusWidget() : help.data(), Qt::Key(key),
                Qt::KeyboardModifiers(modifiers));
            QVERIFY(!windows->form2_window().loaded());
            QTRY_VERIFY(help.isNull());
            return;
        }
        ui::SettingWindow *w = settings(which);
        QVERIFY(QTest::qWaitForWindowActive(w));
        step(w->HScroll1, 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->HScroll1));
        QTest::keyClick(w->HScroll1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!w->isVisible());
        QCOMPARE(windows->Timer1().interval(),
            which == "difficulty" ? interval_for_level(7) : design::timer1_interval);
        QVERIFY(w->Command1->isDefault());
    }

    void minimised_dialog_comes_back_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("help window") << "help";
        QTest::newRow("difficulty window") << "difficulty";
        QTest::newRow("turbo window") << "turbo";
    }

    // A dialog the user minimised, and that the main window then put away, is shown normal
    // again by its menu item, not minimised where it could not be found.
    void minimised_dialog_comes_back()
    {
        QFETCH(QString, which);
        open();
        menu_item(which)->trigger();
        QWidget *w = which == "help" ? windows->form2_window().widget() : settings(which);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());
        click_main_window();
        QTRY_VERIFY(!w->isVisible());
        menu_item(which)->trigger();
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    void no_window_stays_maximised_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("main window") << "main";
        QTest::newRow("help window") << "help";
        QTest::newRow("difficulty window") << "difficulty";
        QTest::newRow("turbo window") << "turbo";
    }

    // Maximised, as by the maximise button that Qt's own title bar on Wayland gives every
    // window, a window is back to its normal state and size at once.
    void no_window_stays_maximised()
    {
        QFETCH(QString, which);
        open();
        QWidget *w = main;
        if (which != "main") {
            menu_item(which)->trigger();
            w = which == "help" ? windows->form2_window().widget() : settings(which);
        }
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QSize size = w->size();
        w->windowHandle()->setWindowStates(Qt::WindowMaximized);
        QCOMPARE(w->windowHandle()->windowStates(), Qt::WindowMaximized);
        QTRY_COMPARE(w->windowHandle()->windowStates(), Qt::WindowNoState);
        QTRY_VERIFY(!w->isMaximized());
        QCOMPARE(w->size(), size);
        QVERIFY(w->isVisible());
    }

    // Keys pressed in a settings window stay there: arrows move its scroll bar, and neither
    // they nor Ctrl reach the game.
    void keys_stay_in_dialog()
    {
        open();
        main->action("Vai_keustaso")->trigger();
        ui::SettingWindow *form3 = windows->difficulty_window();
        QVERIFY(QTest::qWaitForWindowActive(form3));
        // Up steps a horizontal scroll bar as Right does.
        QTest::keyClick(form3->HScroll1, Qt::Key_Up);
        QTest::keyClick(form3->HScroll1, Qt::Key_Control);
        QTest::keyClick(form3, Qt::Key_Control);
        QTest::keyClick(form3->HScroll1, Qt::Key_Right);
        QCOMPARE(form3->Label1->text(), QString("7"));
        QCOMPARE(windows->forms().form1.suunta, 1);
        QVERIFY(windows->toolkit().form1.Label6.visible());
        QVERIFY(!windows->Timer1().enabled());
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
