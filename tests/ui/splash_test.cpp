// SPDX-License-Identifier: GPL-3.0-or-later
// The splash window: its picture, and the real run that shrinks it away and shows the main
// window.
#include "core/design.h"
#include "ui/appearance.hpp"
#include "ui/splash_window.hpp"
#include "ui_test_support.hpp"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <vector>

using namespace vinkerpo;
using uitest::grab_image;
using uitest::pixel;

namespace {
constexpr QRgb black = 0xFF000000, white = 0xFFFFFFFF;
}

class SplashTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ui::GameWindows> windows;

    ui::SplashWindow *start()
    {
        windows = std::make_unique<ui::GameWindows>();
        windows->start();
        return windows->splash_window();
    }

private slots:
    void initTestCase() { uitest::silence_raise_warning(); }
    void cleanup() { windows.reset(); }

    // The load sequence shows the splash, centred, without a title bar, and keeps the main window
    // hidden. It takes no focus. The window manager gives it no frame; it draws its own dialog
    // frame around the 4815 x 3285 twip client area, so its outer height is the same on every
    // desktop and leaves the close on tick 106.
    void shown_first()
    {
        ui::SplashWindow *splash = start();
        QVERIFY(splash);
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(!windows->main_window()->isVisible());
        constexpr int b = ui::SplashWindow::border;
        QVERIFY(b >= 1 && b <= 5);
        QCOMPARE(splash->size(), QSize(321 + 2 * b, 219 + 2 * b));
        QCOMPARE(splash->client()->geometry(), QRect(b, b, 321, 219));
        const Qt::WindowFlags flags = splash->windowFlags();
        QCOMPARE(int(flags & Qt::WindowType_Mask), int(Qt::Dialog));
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(splash->windowTitle().isEmpty());
        const int outer = windows->splash_window_adapter().height();
        QCOMPARE(outer, (219 + 2 * b) * 15);
        QCOMPARE(splash->frameGeometry(), splash->geometry());
        // Its size is fixed, so that a tiling window manager floats it at that size.
        QVERIFY(splash->windowHandle());
        QCOMPARE(splash->windowHandle()->minimumSize(), splash->size());
        QCOMPARE(splash->windowHandle()->maximumSize(), splash->size());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(std::abs(splash->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(std::abs(splash->geometry().center().y() - screen.center().y()) <= 1);
        QVERIFY(windows->splash_Timer1().enabled());
        QCOMPARE(windows->splash_Timer1().interval(), 15);
    }

    // The frame: light above and left, dark below and right, the face colour innermost; its
    // bottom edge goes up with the window's as the window gets lower, over the cut client area.
    void own_frame_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("full size") << 0;
        QTest::newRow("lower, the logo cut") << 1500;
        QTest::newRow("a sliver") << 150;
    }

    void own_frame()
    {
        QFETCH(int, height);
        ui::SplashWindow *splash = start();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        if (height > 0)
            windows->splash_window_adapter().set_height(height);
        const QImage image = grab_image(splash);
        const int w = image.width(), h = image.height(), y = h / 2;
        if (height > 0)
            QCOMPARE(h, height / 15);
        constexpr QRgb face = 0xFFC0C0C0, shadow = 0xFF808080;
        const struct {
            QPoint at;
            QRgb colour;
        } expected[] = {
            { { 0, y }, face },
            { { 1, y }, white },
            { { 2, y }, face },
            { { w - 1, y }, black },
            { { w - 2, y }, shadow },
            { { w - 3, y }, face },
            { { w / 2, 0 }, face },
            { { w / 2, 1 }, white },
            { { w / 2, h - 1 }, black },
            { { w / 2, h - 2 }, shadow },
            { { w / 2, h - 3 }, face },
        };
        for (const auto &e : expected)
            QCOMPARE(pixel(image, e.at), e.colour);
        if (h > 8)
            QCOMPARE(pixel(image, QPoint(4, y)), black); // the client area inside
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Frame1 on the window") << "Frame1" << QRect(10, 4, 303, 205);
        QTest::newRow("imgLogo in the frame") << "imgLogo" << QRect(16, 32, 121, 159);
        QTest::newRow("lblCopyright in the frame") << "lblCopyright" << QRect(152, 136, 129, 17);
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        ui::SplashWindow *splash = start();
        QWidget *w = name == "Frame1" ? static_cast<QWidget *>(splash->Frame1)
            : name == "imgLogo"       ? static_cast<QWidget *>(splash->imgLogo)
                                      : static_cast<QWidget *>(splash->lblCopyright);
        QCOMPARE(w->geometry(), rect);
    }

    // The picture is stretched into its box, taller than wide; the texts stand right of it on
    // black, white and large, the name above the version above the credit line.
    void picture_and_texts()
    {
        ui::SplashWindow *splash = start();
        QVERIFY(splash->imgLogo->hasScaledContents());
        QCOMPARE(splash->imgLogo->pixmap().size(), QSize(149, 109));

        QCOMPARE(splash->lblProductName->text(), ui::text(design::splash_product));
        QCOMPARE(splash->lblPlatform->text(), ui::text(design::splash_platform));
        QCOMPARE(splash->lblCopyright->text(), ui::text(design::splash_credit));
        QCOMPARE(splash->lblProductName->pos(), QPoint(144, 40));
        QCOMPARE(splash->lblPlatform->pos(), QPoint(168, 96));
        QVERIFY(splash->lblProductName->font().bold());
        QVERIFY(splash->lblPlatform->font().bold());
        QVERIFY(!splash->lblCopyright->font().bold());
        QVERIFY(
            splash->lblProductName->font().pixelSize() > splash->lblPlatform->font().pixelSize());
        QVERIFY(splash->lblPlatform->font().pixelSize() > splash->lblCopyright->font().pixelSize());
        QCOMPARE(splash->lblPlatform->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(splash->lblCopyright->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The self-sizing texts fit inside the frame.
        const QRect inside = splash->Frame1->rect().adjusted(2, 2, -2, -2);
        QVERIFY(inside.contains(splash->lblProductName->geometry()));
        QVERIFY(inside.contains(splash->lblPlatform->geometry()));

        const QImage image = grab_image(splash);
        const QPoint frame = splash->Frame1->mapTo(splash, QPoint());
        QCOMPARE(pixel(image, frame - QPoint(6, 2)), black); // the client area
        QCOMPARE(pixel(image, frame + QPoint(10, 16)), black); // the frame
        QCOMPARE(pixel(image, frame + QPoint(1, 96)), white); // the frame's etched line
        for (QLabel *label :
            { splash->lblProductName, splash->lblPlatform, splash->lblCopyright }) {
            const QRect r = label->geometry().translated(frame);
            QCOMPARE(pixel(image, r.bottomLeft()), black);
            QVERIFY(uitest::has_ink(image, r, white, black));
        }
        // The picture's own colours show in its box: the worm is red.
        const QRect logo = splash->imgLogo->geometry().translated(frame);
        QVERIFY(uitest::has_ink(image, logo, 0xFFFF0000, black));
    }

    // Clicks and keys neither close nor speed the splash, and keys reach no game.
    void deaf_to_clicks_and_keys()
    {
        ui::SplashWindow *splash = start();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseClick(splash->imgLogo, Qt::LeftButton);
        for (auto key : { Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_Control })
            QTest::keyClick(splash, key);
        QVERIFY(!splash->close());
        QVERIFY(splash->isVisible());
        QCOMPARE(windows->splash_window(), splash);
        QVERIFY(windows->forms().splash.splash_laskuri < 80);
        QVERIFY(windows->toolkit().form1.Label6.visible());
        QVERIFY(!windows->Timer1().enabled());
    }

    // The real run: the splash waits at full size for 80 ticks, then shrinks from the bottom
    // with its top edge fixed, each height fixed in turn, and tick 106, the one that finds it low
    // enough, destroys it and shows the main window.
    void real_run()
    {
        struct Sample {
            int ticks;
            QRect geometry;
            bool main_visible;
            QSize minimum, maximum; // as the window system was told
        };
        std::vector<Sample> samples;
        ui::SplashWindow *splash = start();
        QVERIFY(splash);
        QTimer watch;
        watch.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *w = windows->splash_window_adapter().widget();
            QWindow *window = w ? w->windowHandle() : nullptr;
            samples.push_back({ windows->forms().splash.splash_laskuri, w ? w->geometry() : QRect(),
                windows->main_window()->isVisible(), window ? window->minimumSize() : QSize(),
                window ? window->maximumSize() : QSize() });
        });
        watch.start(2);
        QTRY_VERIFY_WITH_TIMEOUT(windows->main_window()->isVisible(), 15000);
        watch.stop();

        QVERIFY(!windows->splash_window_adapter().loaded());
        QVERIFY(!windows->splash_Timer1().enabled());
        const int last_tick = windows->forms().splash.splash_laskuri;
        QCOMPARE(last_tick, 106);

        QVERIFY(!samples.empty());
        const QRect first = samples.front().geometry;
        const int full = 219 + 2 * ui::SplashWindow::border;
        QCOMPARE(first.height(), full);
        int previous = first.height();
        bool shrank = false;
        for (const Sample &s : samples) {
            if (s.geometry.isNull()) {
                QVERIFY(s.main_visible); // destroyed and main window shown in one tick
                continue;
            }
            QVERIFY(!s.main_visible);
            QCOMPARE(s.geometry.top(), first.top());
            QCOMPARE(s.geometry.width(), first.width());
            QVERIFY(s.geometry.height() <= previous);
            QCOMPARE(s.minimum, s.geometry.size());
            QCOMPARE(s.maximum, s.geometry.size());
            if (s.ticks <= 80)
                QCOMPARE(s.geometry.height(), full);
            shrank = shrank || s.geometry.height() < full;
            previous = s.geometry.height();
        }
        QVERIFY(shrank);
        QVERIFY(previous <= 30);
    }
};

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
