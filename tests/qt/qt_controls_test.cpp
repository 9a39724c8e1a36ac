// SPDX-License-Identifier: GPL-3.0-or-later
// Labels, menu check marks, scroll bars and windows of the Qt binding.
#include "paint_counter.hpp"
#include "platform/qt/qt_label.hpp"
#include "platform/qt/qt_menu_item.hpp"
#include "platform/qt/qt_scroll_bar.hpp"
#include "platform/qt/qt_window.hpp"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>
#include <memory>

using vinkerpo::qt::QtLabel;
using vinkerpo::qt::QtMenuItem;
using vinkerpo::qt::QtScrollBar;
using vinkerpo::qt::QtWindow;

namespace {

// A scroll bar that tells where its parts are.
class Bar final : public QScrollBar {
public:
    // The range 1 to 20 and page step 4 are what the expected values below rest on: a track click
    // from 5 gives 9, and the End key gives 20.
    Bar()
        : QScrollBar(Qt::Horizontal)
    {
        setRange(1, 20);
        setPageStep(4);
        resize(300, 20);
    }
    // Asks the current style for the part's rectangle, so clicks hit the arrow, track or thumb
    // whatever style the tests run under. The point is in the bar's own coordinates and depends on
    // its present value and size, so take it after setting both.
    QPoint centre_of(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this).center();
    }
};

// Delivers the event synchronously, so its effects can be checked on the next line. The argument
// held is the set of buttons down after the event: the left button for a press or a move, none for
// a release.
void send_mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(
        type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The adapters take and return UTF-8 std::string while Qt widgets use QString; expected texts are
// converted here before comparing.
std::string utf8(const QString &s)
{
    return s.toStdString();
}

} // namespace

// QtTest runs each private slot as a test, and one with a matching _data slot once per row of that
// table. Each test builds its own widgets and adapters, so no state passes between them. Tests
// that unload a window flush the deferred deletion themselves, because no event loop runs between
// their steps.
class tst_QtControls : public QObject {
    Q_OBJECT

private slots:
    // The trail label is hidden for the whole game and appended to every tick: its text must
    // stay in the adapter until the label is shown.
    void caption_reaches_the_label_only_while_shown_data();
    void caption_reaches_the_label_only_while_shown();
    void label_shown_by_the_window_itself_catches_up();
    void refresh_paints_at_once();
    void label_outlives_its_widget();

    void menu_check_mark_round_trip();

    // Change events come after a click, a key or the release of a dragged thumb, never while
    // the thumb moves.
    void scroll_bar_click_and_key_data();
    void scroll_bar_click_and_key();
    void scroll_bar_drag_fires_once_on_release();
    void scroll_bar_drag_back_to_start_fires_nothing();
    void scroll_bar_set_value_clamps_data();
    void scroll_bar_set_value_clamps();

    void window_loads_hidden_and_centred();
    void window_height_round_trip_data();
    void window_height_round_trip();
    void window_title_round_trip_data();
    void window_title_round_trip();
    void hiding_keeps_the_window_and_its_controls();
    void unload_destroys_and_load_makes_anew();
    void unload_from_the_window_own_slot();
    void existing_window_from_the_factory();
    void unloaded_window_reads_empty_and_loads_on_set();
};

void tst_QtControls::caption_reaches_the_label_only_while_shown_data()
{
    // The design column is the text the QLabel is created with, which the adapter must take over
    // as its first caption.
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("design");
    QTest::newRow("hidden trail label") << false << QStringLiteral("0700");
    QTest::newRow("shown score label") << true << QStringLiteral("0");
}

void tst_QtControls::caption_reaches_the_label_only_while_shown()
{
    QFETCH(bool, shown);
    QFETCH(QString, design);
    QWidget window;
    auto *label = new QLabel(design, &window);
    label->setVisible(shown);
    QtLabel adapter(label);
    QCOMPARE(adapter.caption(), utf8(design));
    // The parent window is not shown here, so QWidget::isVisible would be false in both rows. The
    // adapter reports whether the label itself is hidden, not whether it is on screen.
    QCOMPARE(adapter.visible(), shown);

    adapter.append_caption("0701");
    adapter.append_caption("0702");
    // The appended texts follow the design text without a separator: 0700 becomes 070007010702.
    QCOMPARE(adapter.caption(), utf8(design) + "07010702");
    // While hidden, the QLabel keeps its design text and the longer caption lives in the adapter
    // alone.
    QCOMPARE(label->text(), shown ? design + "07010702" : design);
    adapter.set_caption("Ennätys");
    QCOMPARE(adapter.caption(), std::string("Ennätys"));
    QCOMPARE(label->text(), shown ? QStringLiteral("Ennätys") : design);

    // Showing brings the label up to date; hiding leaves it as it was.
    adapter.set_visible(true);
    QVERIFY(adapter.visible());
    QCOMPARE(label->text(), QStringLiteral("Ennätys"));
    adapter.set_visible(false);
    QVERIFY(!adapter.visible());
    QVERIFY(label->isHidden());
    // Appending continues from the adapter's caption, so hiding again must not lose it; the widget
    // stays at the text it had when hidden.
    adapter.append_caption("0703");
    QCOMPARE(label->text(), QStringLiteral("Ennätys"));
    QCOMPARE(adapter.caption(), std::string("Ennätys0703"));
}

void tst_QtControls::label_shown_by_the_window_itself_catches_up()
{
    QWidget window;
    auto *label = new QLabel(QStringLiteral("0700"), &window);
    label->hide();
    QtLabel adapter(label);
    adapter.append_caption("0701");
    // The label is shown behind the adapter's back, so the adapter has to notice it from the
    // widget. The parent stays hidden, which means Qt sends the label no QShowEvent, just the
    // notice that it is now shown within its parent.
    label->show();
    QCOMPARE(label->text(), QStringLiteral("07000701"));
    QVERIFY(adapter.visible());
}

void tst_QtControls::refresh_paints_at_once()
{
    QWidget window;
    window.resize(200, 100);
    auto *label = new QLabel(QStringLiteral("5"), &window);
    label->setGeometry(10, 10, 60, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtLabel adapter(label);
    PaintCounter counter;
    // Installed after the window is exposed, so the paints of its first appearance are not
    // counted.
    label->installEventFilter(&counter);
    adapter.set_caption("4");
    adapter.refresh(); // no event loop in between
    QCOMPARE(counter.paints, 1);
    QCOMPARE(label->text(), QStringLiteral("4"));

    // A hidden label gets neither a paint nor the new text from a refresh; 3 waits in the adapter.
    adapter.set_visible(false);
    adapter.set_caption("3");
    adapter.refresh();
    QCOMPARE(counter.paints, 1);
    QCOMPARE(label->text(), QStringLiteral("4"));
}

void tst_QtControls::label_outlives_its_widget()
{
    auto *label = new QLabel(QStringLiteral("0"));
    QtLabel adapter(label);
    // The label has no parent, so the test deletes it. From then on the adapter must see a null
    // widget; the calls below would otherwise reach freed memory. It still keeps a caption of its
    // own.
    delete label;
    QVERIFY(adapter.widget() == nullptr);
    QVERIFY(!adapter.visible());
    adapter.set_caption("7");
    adapter.set_visible(true);
    adapter.refresh();
    QCOMPARE(adapter.caption(), std::string("7"));
}

void tst_QtControls::menu_check_mark_round_trip()
{
    QAction mine(QStringLiteral("Miina Mato"));
    QAction plain(QStringLiteral("Velmo Mato"));
    QtMenuItem Mii_na(&mine);
    QtMenuItem Velmon_malli(&plain);
    // A QAction is not checkable by default and the test does not change that, so the adapter must
    // have done it.
    QVERIFY(mine.isCheckable());
    Mii_na.set_checked(true);
    QVERIFY(Mii_na.checked());
    QVERIFY(mine.isChecked());
    QVERIFY(!Velmon_malli.checked());
    // Changed on the action directly: the adapter has to read the action's state and not a copy of
    // its own.
    plain.setChecked(true); // as a click would
    QVERIFY(Velmon_malli.checked());
    Velmon_malli.set_checked(false);
    QVERIFY(!plain.isChecked());
}

// The ways a user can move the bar. The metatype declaration below lets the enum serve as a column
// type in the data table.
enum class Step { right_arrow, left_arrow, track_right, key_right, key_left, key_end };
Q_DECLARE_METATYPE(Step)

void tst_QtControls::scroll_bar_click_and_key_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("changes");
    QTest::newRow("right arrow") << Step::right_arrow << 5 << 6 << 1;
    QTest::newRow("left arrow") << Step::left_arrow << 5 << 4 << 1;
    // At either end of the range the action leaves the value as it was, so no change event is
    // expected.
    QTest::newRow("left arrow at the minimum") << Step::left_arrow << 1 << 1 << 0;
    QTest::newRow("track right of the thumb") << Step::track_right << 5 << 9 << 1;
    QTest::newRow("key right") << Step::key_right << 5 << 6 << 1;
    QTest::newRow("key left") << Step::key_left << 5 << 4 << 1;
    QTest::newRow("key end") << Step::key_end << 5 << 20 << 1;
    QTest::newRow("key right at the maximum") << Step::key_right << 20 << 20 << 0;
}

void tst_QtControls::scroll_bar_click_and_key()
{
    QFETCH(Step, step);
    QFETCH(int, start);
    QFETCH(int, value);
    QFETCH(int, changes);
    Bar bar;
    // Set before the adapter and its handler exist, so the starting value is not counted as a
    // change.
    bar.setValue(start);
    bar.show();
    // The bar must be on screen before it is clicked, so that its parts have their final places.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QtScrollBar adapter(&bar);
    int fired = 0;
    int seen = 0;
    adapter.on_change([&] {
        ++fired;
        seen = adapter.value();
    });
    switch (step) {
    case Step::right_arrow:
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.centre_of(QStyle::SC_ScrollBarAddLine));
        break;
    case Step::left_arrow:
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.centre_of(QStyle::SC_ScrollBarSubLine));
        break;
    case Step::track_right:
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.centre_of(QStyle::SC_ScrollBarAddPage));
        break;
    case Step::key_right:
        QTest::keyClick(&bar, Qt::Key_Right);
        break;
    case Step::key_left:
        QTest::keyClick(&bar, Qt::Key_Left);
        break;
    case Step::key_end:
        QTest::keyClick(&bar, Qt::Key_End);
        break;
    }
    QCOMPARE(adapter.value(), value);
    QCOMPARE(fired, changes);
    // When nothing changed the handler did not run and seen is still 0, so it is compared just for
    // rows with a change.
    if (changes)
        QCOMPARE(seen, value); // the handler reads the new value
}

void tst_QtControls::scroll_bar_drag_fires_once_on_release()
{
    Bar bar;
    bar.setValue(5);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QtScrollBar adapter(&bar);
    int fired = 0;
    adapter.on_change([&] { ++fired; });

    QPoint at = bar.centre_of(QStyle::SC_ScrollBarSlider);
    send_mouse(&bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    // Eight moves of 10 pixels carry the thumb 80 pixels to the right, enough to pass several
    // values.
    for (int i = 0; i < 8; ++i) {
        at.rx() += 10;
        send_mouse(&bar, QEvent::MouseMove, at, Qt::LeftButton);
    }
    // During the drag the thumb position runs ahead of the value: the slider has moved, yet the
    // adapter still reads 5 and has fired nothing.
    QVERIFY(bar.sliderPosition() > 5);
    QCOMPARE(fired, 0);
    QCOMPARE(adapter.value(), 5);
    send_mouse(&bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCOMPARE(fired, 1);
    QCOMPARE(adapter.value(), bar.sliderPosition());
    QVERIFY(adapter.value() > 5);
    // Lets queued events run, to catch a second change event arriving late.
    QCoreApplication::processEvents();
    QCOMPARE(fired, 1);
}

void tst_QtControls::scroll_bar_drag_back_to_start_fires_nothing()
{
    Bar bar;
    bar.setValue(5);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QtScrollBar adapter(&bar);
    int fired = 0;
    adapter.on_change([&] { ++fired; });
    const QPoint start = bar.centre_of(QStyle::SC_ScrollBarSlider);
    send_mouse(&bar, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Goes 60 pixels out and back to the starting point before the release. The value at release
    // equals the one at the press, so there is no change to report.
    send_mouse(&bar, QEvent::MouseMove, start + QPoint(60, 0), Qt::LeftButton);
    send_mouse(&bar, QEvent::MouseMove, start, Qt::LeftButton);
    send_mouse(&bar, QEvent::MouseButtonRelease, start, Qt::NoButton);
    QCOMPARE(fired, 0);
    QCOMPARE(adapter.value(), 5);
}

void tst_QtControls::scroll_bar_set_value_clamps_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("changes");
    QTest::newRow("inside the range") << 12 << 12 << 1;
    QTest::newRow("above the maximum") << 100 << 20 << 1;
    // Values outside 1 to 20 are moved to the nearer limit and count as one change, since the
    // result differs from the starting 5.
    QTest::newRow("below the minimum") << -3 << 1 << 1;
    QTest::newRow("the value it has") << 5 << 5 << 0;
}

void tst_QtControls::scroll_bar_set_value_clamps()
{
    QFETCH(int, given);
    QFETCH(int, value);
    QFETCH(int, changes);
    Bar bar;
    bar.setValue(5);
    QtScrollBar adapter(&bar);
    int fired = 0;
    adapter.on_change([&] { ++fired; });
    // Setting the value from code fires the handler just as a user's action does, unless the
    // clamped value is the current one.
    adapter.set_value(given);
    QCOMPARE(adapter.value(), value);
    QCOMPARE(fired, changes);
}

void tst_QtControls::window_loads_hidden_and_centred()
{
    int made = 0;
    // The factory runs at load, not at construction. Counting its calls shows that a second load
    // of a loaded window makes nothing.
    QtWindow window([&] {
        ++made;
        auto *w = new QWidget;
        w->setFixedSize(321, 219);
        return w;
    });
    QVERIFY(!window.loaded());
    QVERIFY(window.widget() == nullptr);
    window.load();
    QVERIFY(window.loaded());
    QVERIFY(!window.visible());
    QVERIFY(window.widget()->isHidden());
    window.load();
    QCOMPARE(made, 1);
    QCOMPARE(window.loads(), 1);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The outer frame is centred in the area left free by panels, not in the whole screen. A
    // distance of up to 2 pixels allows for rounding of the two centres.
    const QPoint off = window.widget()->frameGeometry().center() - screen.center();
    QVERIFY2(
        off.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));

    window.show();
    QVERIFY(window.visible());
    QVERIFY(QTest::qWaitForWindowExposed(window.widget()));
    delete window.widget();
}

void tst_QtControls::window_height_round_trip_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("pixels"); // outer height the window gets
    // Heights are in twips, 15 to a pixel, and go to the nearest pixel: 3007 / 15 is 200.47 and
    // gives 200, 3008 / 15 is 200.53 and gives 201, 35 / 15 is 2.33 and gives 2.
    QTest::newRow("whole pixels") << false << 3000 << 200;
    QTest::newRow("rounded down to the nearest pixel") << false << 3007 << 200;
    QTest::newRow("rounded up to the nearest pixel") << false << 3008 << 201;
    QTest::newRow("fixed-size splash, one shrinking step") << true << 3275 << 218;
    QTest::newRow("fixed-size splash, closing height") << true << 35 << 2;
}

void tst_QtControls::window_height_round_trip()
{
    QFETCH(bool, fixed);
    QFETCH(int, given);
    QFETCH(int, pixels);
    QtWindow window([fixed] {
        auto *w = new QWidget;
        if (fixed)
            w->setFixedSize(321, 219);
        else
            w->resize(321, 219);
        return w;
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.widget()));
    QWidget *w = window.widget();
    // The height in twips covers the title bar and borders, so their share is measured here; it
    // may be 0 where windows have no frame. Without one, 219 pixels read as 3285.
    const int frame = w->frameGeometry().height() - w->height();
    QCOMPARE(window.height(), (219 + frame) * 15);
    const int top = w->frameGeometry().top();

    // A window is never lower than its own frame.
    const int outer = std::max(pixels, frame);
    window.set_height(given);
    QCOMPARE(window.height(), outer * 15);
    QCOMPARE(w->frameGeometry().height(), outer);
    // The top edge stays put, so a shrinking window loses height at the bottom.
    QCOMPARE(w->frameGeometry().top(), top);
    if (fixed) {
        // A fixed-size window has equal minimum and maximum heights, which would block a plain
        // resize. Both have to move together, leaving the window fixed at its new height.
        QCOMPARE(w->minimumHeight(), w->maximumHeight());
        QCOMPARE(w->width(), 321);
    }
    // What it reads is what the next step works from, as the splash does.
    window.set_height(window.height() - 10);
    // Ten twips below a whole pixel rounds to one pixel less: 3000 - 10 = 2990 is 199.33 pixels,
    // which gives 199, or 2985.
    QCOMPARE(window.height(), std::max(outer - 1, frame) * 15);
    delete w;
}

void tst_QtControls::window_title_round_trip_data()
{
    QTest::addColumn<QString>("title");
    // The trailing blanks are part of the title and must come back untrimmed; the row with ä and ö
    // checks letters that take two bytes in UTF-8.
    QTest::newRow("design title with 26 blanks")
        << QStringLiteral("Vinkerpo 1.3") + QString(26, QLatin1Char(' '));
    QTest::newRow("title with the clock") << QStringLiteral("Vinkerpo 1.3  Peliaika: 00:01:05");
    QTest::newRow("letters ä and ö") << QStringLiteral("Ennätys ja pöytä");
    QTest::newRow("empty") << QString();
}

void tst_QtControls::window_title_round_trip()
{
    QFETCH(QString, title);
    QtWindow window([] { return new QWidget; });
    window.set_title(title.toStdString());
    // Setting a title on a window not yet loaded loads it first.
    QVERIFY(window.loaded());
    QCOMPARE(window.title(), title.toStdString());
    QCOMPARE(window.widget()->windowTitle(), title);
    delete window.widget();
}

void tst_QtControls::hiding_keeps_the_window_and_its_controls()
{
    QLineEdit *edit = nullptr;
    QtWindow window([&] {
        auto *w = new QWidget;
        // The factory hands out a pointer to a child of the window, valid as long as that window
        // is not destroyed. Text typed before hiding can therefore show that the same controls
        // return.
        edit = new QLineEdit(w);
        return w;
    });
    window.show();
    edit->setText(QStringLiteral("12"));
    window.hide();
    QVERIFY(!window.visible());
    QVERIFY(window.loaded());
    window.set_visible(true);
    QVERIFY(window.visible());
    QCOMPARE(window.loads(), 1);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    window.set_visible(false);
    QVERIFY(!window.visible());
    delete window.widget();
}

void tst_QtControls::unload_destroys_and_load_makes_anew()
{
    QtWindow window([] {
        auto *w = new QWidget;
        w->setWindowTitle(QStringLiteral("Ohje"));
        return w;
    });
    window.show();
    window.set_title("changed");
    // A QPointer turns null when its object is destroyed, which tells hidden and waiting for
    // deletion from really gone.
    QPointer<QWidget> first = window.widget();
    window.unload();
    QVERIFY(!window.loaded());
    QVERIFY(!window.visible());
    QVERIFY(first && first->isHidden());
    // Unloading hides the window at once but deletes it later. Without a running event loop the
    // deletion has to be flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    window.load();
    QCOMPARE(window.loads(), 2);
    QCOMPARE(window.title(), std::string("Ohje")); // a new window has its design title
    window.unload();
    window.unload(); // nothing the second time
    QVERIFY(!window.loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_QtControls::unload_from_the_window_own_slot()
{
    // The help window's OK destroys its own window.
    std::unique_ptr<QtWindow> window;
    // Starts as true so that the test fails if the slot does not run at all.
    bool loaded_inside = true;
    // The slot refers to the adapter through the pointer, which is already assigned when show
    // calls the factory.
    window = std::make_unique<QtWindow>([&] {
        auto *w = new QWidget;
        auto *ok = new QPushButton(QStringLiteral("OK"), w);
        QObject::connect(ok, &QPushButton::clicked, w, [&] {
            // The button is still emitting clicked while its own window is unloaded. Deleting at
            // once would destroy the sender in the middle of its signal, so the adapter must count
            // as unloaded while the widget lives on until the flush below.
            window->unload();
            loaded_inside = window->loaded();
        });
        return w;
    });
    window->show();
    QPointer<QWidget> w = window->widget();
    w->findChild<QPushButton *>()->click();
    QVERIFY(!loaded_inside);
    QVERIFY(!window->loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

void tst_QtControls::existing_window_from_the_factory()
{
    // The main window exists before its adapter; the factory hands it over.
    auto *main = new QWidget;
    main->setFixedSize(321, 356);
    QtWindow form([main] { return main; });
    form.load();
    // The adapter wraps the very widget it was given; loading makes no second window and does not
    // show this one.
    QCOMPARE(form.widget(), main);
    QVERIFY(!form.visible());
    form.set_visible(true);
    QVERIFY(main->isVisible());
    QCOMPARE(form.height(), (main->frameGeometry().height()) * 15);
    delete main;
    QVERIFY(!form.loaded()); // destroyed by someone else: no longer loaded
}

void tst_QtControls::unloaded_window_reads_empty_and_loads_on_set()
{
    QtWindow window([] {
        auto *w = new QWidget;
        w->setWindowTitle(QStringLiteral("Vaikeustaso"));
        w->resize(300, 100);
        return w;
    });
    QCOMPARE(window.title(), std::string());
    // Reading must not load: an unloaded window gives an empty title and height 0.
    QCOMPARE(window.height(), 0);
    QVERIFY(!window.visible());
    // Setting a height loads the window first and then applies the value, so 1500, or 100 pixels,
    // has to survive the factory's own sizing.
    window.set_height(1500);
    QVERIFY(window.loaded());
    QCOMPARE(window.height(), 1500);
    QCOMPARE(window.title(), std::string("Vaikeustaso"));
    delete window.widget();
}

// Supplies a main function that creates the QApplication the widgets need and runs the tests. The
// moc file included after it is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_QtControls)
#include "qt_controls_test.moc"
