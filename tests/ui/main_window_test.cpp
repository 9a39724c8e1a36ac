// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as built: its layout, colours, menus and the events it hands to the game.
#include "core/design.h"
#include "ui/appearance.hpp"
#include "ui_test_support.hpp"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QTemporaryDir>

#include <memory>

using namespace vinkerpo;
using uitest::grab_image;
using uitest::pixel;

namespace {

constexpr QRgb black = 0xFF000000, white = 0xFFFFFFFF, red = 0xFFFF0000, blue = 0xFF0000FF,
               yellow = 0xFFFFFF00;

// A desktop whose palette would turn every default-coloured panel grey-green under pink text.
QPalette hostile_palette()
{
    QPalette p;
    for (auto role : { QPalette::Window, QPalette::Base, QPalette::Button })
        p.setColor(role, QColor(0x30, 0x50, 0x30));
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(role, QColor(0xFF, 0x80, 0xC0));
    return p;
}

// The labels the game writes, each with its number and its control, the number and the name
// written once.
struct GameLabel {
    int number;
    Label &(*of)(const Form1Controls &);
};
#define VINKERPO_GAME_LABEL(n) \
    { \
        n, [](const Form1Controls &c) -> Label & { return c.Label##n; } \
    }
constexpr GameLabel game_labels[] = { VINKERPO_GAME_LABEL(1), VINKERPO_GAME_LABEL(2),
    VINKERPO_GAME_LABEL(6), VINKERPO_GAME_LABEL(7), VINKERPO_GAME_LABEL(8), VINKERPO_GAME_LABEL(10),
    VINKERPO_GAME_LABEL(11) };
#undef VINKERPO_GAME_LABEL

QStringList captions(const QList<QAction *> &actions)
{
    QStringList list;
    for (const QAction *a : actions)
        list << a->text();
    return list;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ui::GameWindows> windows;
    ui::MainWindow *main = nullptr;

    void open(bool on_screen = true)
    {
        windows = std::make_unique<ui::GameWindows>();
        windows->start();
        main = windows->main_window();
        if (on_screen)
            uitest::show_main_window_now(*windows);
    }

private slots:
    void initTestCase() { uitest::silence_raise_warning(); }

    void cleanup()
    {
        windows.reset();
        main = nullptr;
        QApplication::setPalette(QPalette());
    }

    // The window as the player meets it: its title, its fixed client area, its buttons.
    void window_properties()
    {
        open();
        QCOMPARE(main->windowTitle(), ui::text(design::form1_title));
        QCOMPARE(main->windowTitle().size(), 38);
        QCOMPARE(main->centralWidget(), static_cast<QWidget *>(main->board()));
        QCOMPARE(main->board()->size(), QSize(321, 336));
        // The board lies right below the menu bar and fills the rest of the window.
        QCOMPARE(main->board()->y(), main->menuBar()->height());
        QCOMPARE(main->height(), main->menuBar()->height() + 336);
        QCOMPARE(main->minimumSize(), main->maximumSize());
        const Qt::WindowFlags flags = main->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(main->windowIcon().availableSizes().contains(QSize(32, 32)));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Centred when loaded, before the window system's frame was known.
        QVERIFY(std::abs(main->geometry().center().x() - screen.center().x()) <= 3);
        QVERIFY(std::abs(main->geometry().center().y() - screen.center().y()) <= 3);
    }

    void labels_data()
    {
        QTest::addColumn<bool>("dark_desktop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRgb>("back");
        QTest::addColumn<QRgb>("text");
        QTest::addColumn<bool>("border");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("caption");

        // Each label as the windows' description has it: its own row of the table, turned
        // into pixels here by the 15 twips a pixel of the desktop.
        for (bool dark : { false, true })
            for (const design::LabelDesign &r : design::form1.labels) {
                const int align = r.align == design::Align::left ? int(Qt::AlignLeft)
                    : r.align == design::Align::centre           ? int(Qt::AlignHCenter)
                                                                 : int(Qt::AlignRight);
                const QRect rect(
                    r.rect.left / 15, r.rect.top / 15, r.rect.width / 15, r.rect.height / 15);
                QTest::addRow("%s%s", std::string(r.name).c_str(), dark ? " on a dark desktop" : "")
                    << dark << QString::fromUtf8(r.name.data(), qsizetype(r.name.size())) << rect
                    << (0xFF000000 | r.back) << (0xFF000000 | r.text) << r.border << align
                    << r.visible << ui::text(r.caption);
            }
    }

    // Every label at its place with its colours, border, alignment and visibility, checked on
    // what the board really draws. A dark desktop palette changes none of it.
    void labels()
    {
        QFETCH(bool, dark_desktop);
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QRgb, back);
        QFETCH(QRgb, text);
        QFETCH(bool, border);
        QFETCH(int, align);
        QFETCH(bool, visible);
        QFETCH(QString, caption);
        if (dark_desktop)
            QApplication::setPalette(hostile_palette());
        open();

        QLabel *label = main->board()->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(label);
        QCOMPARE(label->parentWidget(), static_cast<QWidget *>(main->board()));
        QCOMPARE(label->geometry(), rect);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->wordWrap());
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), align);
        QCOMPARE(label->isVisibleTo(main), visible);
        QCOMPARE(label->palette().color(QPalette::Window).rgb(), back);
        QCOMPARE(label->palette().color(QPalette::WindowText).rgb(), text);
        if (!visible)
            return;

        const QImage board = grab_image(main->board());
        const QPoint inner_corner = rect.bottomRight() - QPoint(1, 1);
        QCOMPARE(pixel(board, inner_corner), back);
        // Text is drawn from the top, so the bottom corners show the frame or the background.
        QCOMPARE(pixel(board, rect.bottomLeft()), border ? text : back);
        QCOMPARE(pixel(board, rect.bottomRight()), border ? text : back);
        if (border)
            QCOMPARE(pixel(board, QPoint(rect.left(), rect.center().y())), text);
        const QRect contents = rect.adjusted(1, 1, -1, -1);
        QVERIFY2(uitest::has_ink(board, contents, text, back), "no text in the label's colour");
    }

    void board_pixels_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("food legend square") << QPoint(12, 292) << blue;
        QTest::newRow("mine legend square") << QPoint(12, 316) << yellow;
        QTest::newRow("left of the legend") << QPoint(4, 292) << black;
        QTest::newRow("Line1 at the left edge") << QPoint(0, 272) << white;
        QTest::newRow("Line1 in the middle") << QPoint(160, 272) << white;
        QTest::newRow("Line1 at its right end") << QPoint(319, 272) << white;
        QTest::newRow("right of Line1") << QPoint(320, 272) << black;
        QTest::newRow("last row above Line1") << QPoint(3, 270) << black;
        QTest::newRow("below Line1") << QPoint(100, 274) << black;
        QTest::newRow("top-right cell 41") << QPoint(316, 3) << black;
    }

    // The legend squares, the separator line and the empty board around them.
    void board_pixels()
    {
        QFETCH(QPoint, point);
        QFETCH(QRgb, colour);
        open();
        // The top-right cell is empty unless the first food happens to lie there.
        if (point == QPoint(316, 3) && main->board()->fill(41) != colour::black)
            main->board()->set_fill(41, colour::black);
        QCOMPARE(pixel(grab_image(main->board()), point), colour);
    }

    // The load sequence places one food; the board shows it blue at its cell, all else black.
    void one_food_on_the_board()
    {
        open();
        const QImage board = grab_image(main->board());
        int foods = 0;
        for (int n = 41; n <= 1400; ++n) {
            const QPoint centre = qt::QtBoard::cell_rect(n).center();
            const bool under_label6 = main->label(6)->geometry().contains(centre);
            const QRgb shown = pixel(board, centre);
            if (main->board()->fill(n) == colour::blue) {
                ++foods;
                if (!under_label6)
                    QCOMPARE(shown, blue);
            } else if (!under_label6) {
                QCOMPARE(shown, black);
            }
        }
        QCOMPARE(foods, 1);
    }

    void wrapping_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("instructions, a phrase a line")
            << QStringList { "Paina Ctrl aloittaaksesi peli.", "Ohjaa matoa nuolinäppäimillä",
                   "F7 lopettaa pelin", "Turbo välilyöntinäppäin", "Tauko P-näppäin" };
    }

    // The runs of blanks in Label6 break it into its five phrases, and the five lines are what
    // the label draws.
    void wrapping()
    {
        QFETCH(QStringList, lines);
        open();
        QLabel *label6 = main->label(6);
        QCOMPARE(uitest::wrapped_lines(label6), lines);
        const QImage image = grab_image(label6);
        QCOMPARE(uitest::ink_bands(image, label6->contentsRect(), black),
            static_cast<int>(lines.size()));
    }

    void menu_tree_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("menu bar") << "" << QStringList { "&Asetukset", "&Ohje" };
        QTest::newRow("Asetukset")
            << "&Asetukset"
            << QStringList { "Pelityyli", "Vaikeustaso", "Turbo", "Ennätyksen nollaus", "Lopetus" };
        QTest::newRow("Pelityyli") << "Pelityyli" << QStringList { "Miina Mato", "Velmo Mato" };
        QTest::newRow("Ohje") << "&Ohje" << QStringList { "Ohje", "Ohjelmasta" };
    }

    // Captions with their mnemonics, in order; no shortcut keys, nothing disabled or hidden.
    void menu_tree()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        open(false);
        QList<QAction *> actions = main->menuBar()->actions();
        if (!menu.isEmpty()) {
            QMenu *found = nullptr;
            for (QMenu *m : main->findChildren<QMenu *>())
                if (m->title() == menu)
                    found = m;
            QVERIFY(found);
            actions = found->actions();
        }
        QCOMPARE(captions(actions), items);
        for (const QAction *a : actions) {
            QVERIFY(a->shortcut().isEmpty());
            QVERIFY(a->isEnabled());
            QVERIFY(a->isVisible());
        }
    }

    void check_marks_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("mine_game");
        QTest::newRow("at start") << QStringList {} << true;
        QTest::newRow("Miina Mato twice") << QStringList { "Miina Mato", "Miina Mato" } << true;
        QTest::newRow("Velmo Mato once") << QStringList { "Velmo Mato" } << false;
        QTest::newRow("Velmo Mato twice") << QStringList { "Velmo Mato", "Velmo Mato" } << false;
        QTest::newRow("Velmo Mato, then Miina Mato twice")
            << QStringList { "Velmo Mato", "Miina Mato", "Miina Mato" } << true;
    }

    // Clicking a game style in the open submenu leaves exactly one check mark, on the style
    // clicked last, and the countdown labels follow it.
    void check_marks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, mine_game);
        open();
        for (const QString &caption : clicks) {
            QAction *item
                = caption == "Miina Mato" ? main->action("Mii_na") : main->action("Velmon_malli");
            main->menu("peli_tyyli")->popup(main->mapToGlobal(QPoint(40, 40)));
            QVERIFY(QTest::qWaitForWindowExposed(main->menu("peli_tyyli")));
            QTest::mouseClick(main->menu("peli_tyyli"), Qt::LeftButton, {},
                main->menu("peli_tyyli")->actionGeometry(item).center());
            QTRY_VERIFY(!main->menu("peli_tyyli")->isVisible());
        }
        QCOMPARE(main->action("Mii_na")->isChecked(), mine_game);
        QCOMPARE(main->action("Velmon_malli")->isChecked(), !mine_game);
        QCOMPARE(main->label(1)->isVisibleTo(main), mine_game);
        QCOMPARE(main->label(10)->isVisibleTo(main), mine_game);
    }

    void alt_opens_menu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+A") << int(Qt::Key_A) << "&Asetukset";
        QTest::newRow("Alt+O") << int(Qt::Key_O) << "&Ohje";
    }

    // The key preview leaves the menu accelerators working.
    void alt_opens_menu()
    {
        QFETCH(int, key);
        QFETCH(QString, menu);
        open();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QCOMPARE(popup->title(), menu);
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void keys_reach_the_game_data()
    {
        QTest::addColumn<QString>("receiver");
        QTest::newRow("sent to the window") << "window";
        QTest::newRow("sent to the board") << "board";
        QTest::newRow("sent to the instructions label") << "label";
    }

    // Ctrl, Space and P reach the game's key handler wherever in the window they land: the game
    // starts, switches turbo on and off, and pauses.
    void keys_reach_the_game()
    {
        QFETCH(QString, receiver);
        open();
        QWidget *target = receiver == "window" ? static_cast<QWidget *>(main)
            : receiver == "board"              ? static_cast<QWidget *>(main->board())
                                               : main->label(6);
        const Form1Controls &c = windows->toolkit().form1;

        QTest::keyClick(target, Qt::Key_Control);
        QVERIFY(!c.Label6.visible());
        QVERIFY(c.Timer1.enabled());
        QTest::keyClick(target, Qt::Key_Space);
        QCOMPARE(c.Timer1.interval(), 1);
        QVERIFY(main->label(11)->isVisibleTo(main));
        QTest::keyClick(target, Qt::Key_Space);
        QCOMPARE(c.Timer1.interval(), design::timer1_interval);
        QVERIFY(!main->label(11)->isVisibleTo(main));
        QTest::keyClick(target, Qt::Key_P);
        QVERIFY(!c.Timer1.enabled());
        QVERIFY(!c.Label6.visible());
    }

    // An arrow key turns the worm: the key handler gets the arrow's own code.
    void arrow_turns_the_worm()
    {
        open();
        QCOMPARE(windows->forms().form1.suunta, 1);
        QTest::keyClick(main, Qt::Key_Up);
        QCOMPARE(windows->forms().form1.suunta, -40);
    }

    void modifiers_change_nothing_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift held") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl held") << int(Qt::ControlModifier);
        QTest::newRow("Alt held") << int(Qt::AltModifier);
        QTest::newRow("Shift and Ctrl held") << int(Qt::ShiftModifier | Qt::ControlModifier);
        QTest::newRow("Shift, Ctrl and Alt held")
            << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    }

    // Shift, Ctrl and Alt held with a key change nothing: the arrow turns the worm, Ctrl starts
    // the game, Space switches turbo and P pauses, as without them.
    void modifiers_change_nothing()
    {
        QFETCH(int, modifiers);
        open();
        const auto held = Qt::KeyboardModifiers(modifiers);
        const Form1Controls &c = windows->toolkit().form1;
        QTest::keyClick(main, Qt::Key_Up, held);
        QCOMPARE(windows->forms().form1.suunta, -40);
        QTest::keyClick(main, Qt::Key_Control, held);
        QVERIFY(!c.Label6.visible());
        QVERIFY(c.Timer1.enabled());
        QTest::keyClick(main, Qt::Key_Left, held);
        QCOMPARE(windows->forms().form1.suunta, 1);
        QTest::keyClick(main, Qt::Key_Space, held);
        QCOMPARE(c.Timer1.interval(), 1);
        QVERIFY(main->label(11)->isVisibleTo(main));
        QTest::keyClick(main, Qt::Key_P, held);
        QVERIFY(!c.Timer1.enabled());
        QVERIFY(!c.Label6.visible());
        QVERIFY(!QApplication::activePopupWidget()); // no menu opened by Alt
    }

    void labels_wired_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < std::size(game_labels); ++i)
            QTest::addRow("Label%d", game_labels[i].number) << static_cast<int>(i);
    }

    // Each label the game writes reaches its own widget and no other: a score written to Label2
    // shows in the score box, a record written to Label8 in the record box.
    void labels_wired()
    {
        QFETCH(int, row);
        open();
        const Form1Controls &c = windows->toolkit().form1;
        const GameLabel &written = game_labels[row];
        const int number = written.number;
        Label &label = written.of(c);
        label.set_visible(true);
        label.set_caption("42");
        label.refresh();
        for (const GameLabel &other : game_labels) {
            const int n = other.number;
            QVERIFY2(main->label(n), qPrintable(QString::number(n)));
            if (n == number)
                QCOMPARE(main->label(n)->text(), QString("42"));
            else
                QVERIFY2(main->label(n)->text() != "42", qPrintable(QString::number(n)));
        }
        QVERIFY(main->label(number)->isVisibleTo(main));
    }

    // The session manager's save before a logout writes the record as it stands, over a lower one
    // in the file.
    void session_managers_save_writes_the_record()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString file = work.filePath(QStringLiteral("vinkerpo.ini"));
        const auto put = [&file](const QByteArray &bytes) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        };
        const auto bytes = [&file] {
            QFile in(file);
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        put("[Vinkerpo]\r\nEnn\xE4tys=15\r\n");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        open(false); // the path is fixed at load
        QVERIFY(QDir::setCurrent(before));
        windows->toolkit().form1.Label8.set_caption("20");
        put("[Vinkerpo]\r\nEnn\xE4tys=17\r\n"); // another game's lower record meanwhile

        auto *manager = qApp->findChild<QSessionManager *>();
        QVERIFY(manager);
        emit qApp->commitDataRequest(*manager);
        QCOMPARE(bytes(), QByteArray("[Vinkerpo]\r\nEnn\xE4tys=20\r\n"));
    }

    // The timers as the window is designed: the movement tick at the start level and stopped, the
    // mine countdown 1 s and stopped, the idle decoration 100 ms and running, the clock 1 s and
    // stopped, the splash's 15 ms and running.
    void timers_as_designed()
    {
        open(false);
        struct {
            qt::QtTimer &timer;
            int interval;
            bool enabled;
        } const rows[] = {
            { windows->Timer1(), design::timer1_interval, false },
            { windows->Timer2(), 1000, false },
            { windows->Timer3(), 100, true },
            { windows->Timer4(), 1000, false },
            { windows->splash_Timer1(), 15, true },
        };
        for (const auto &row : rows) {
            QCOMPARE(row.timer.interval(), row.interval);
            QCOMPARE(row.timer.enabled(), row.enabled);
        }
        // A game start leaves the countdown's and the clock's intervals alone.
        uitest::show_main_window_now(*windows);
        QTest::keyClick(main, Qt::Key_Control);
        QCOMPARE(windows->Timer2().interval(), 1000);
        QVERIFY(windows->Timer2().enabled());
        QCOMPARE(windows->Timer4().interval(), 1000);
        QCOMPARE(windows->Timer3().interval(), 100);
        QVERIFY(!windows->Timer3().enabled());
    }

    void activation_hides_dialogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("help window") << "Ohje";
        QTest::newRow("difficulty window") << "Vaikeustaso";
        QTest::newRow("turbo window") << "Turbo";
    }

    // A dialog opened from the menu goes away, without being destroyed, as soon as the main
    // window is the active window again.
    void activation_hides_dialogs()
    {
        QFETCH(QString, item);
        open();
        QAction *action = item == "Ohje" ? main->action("Vinkerpon_ohje")
            : item == "Vaikeustaso"      ? main->action("Vai_keustaso")
                                         : main->action("Turbo_asetus");
        qt::QtWindow &adapter = item == "Ohje" ? windows->form2_window()
            : item == "Vaikeustaso"            ? windows->form3_window()
                                               : windows->form4_window();
        action->trigger();
        QWidget *dialog = adapter.widget();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY(!main->isActiveWindow());

        main->activateWindow();
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(adapter.loaded());
        QCOMPARE(adapter.widget(), dialog);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
