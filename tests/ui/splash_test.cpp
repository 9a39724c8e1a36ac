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

    // The load sequence shows the splash, centred, in a frame without a title bar, and keeps the
    // main window hidden. It takes no focus. Its outer height, frame included, is 3285 twips
    // where the window system gives it no frame.
    void shown_first()
    {
        ui::SplashWindow *splash = start();
        QVERIFY(splash);
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(!windows->main_window()->isVisible());
        QCOMPARE(splash->size(), QSize(321, 219));
        const Qt::WindowFlags flags = splash->windowFlags();
        QCOMPARE(int(flags & Qt::WindowType_Mask), int(Qt::Dialog));
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);
        for (auto hint :
            { Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint, Qt::FramelessWindowHint })
            QVERIFY(!(flags & hint));
        QVERIFY(splash->windowTitle().isEmpty());
        // The frame counts in the height the animation shrinks; any frame up to 165 twips (11
        // pixels) in all leaves the close on tick 106.
        const int outer = windows->splash_window_adapter().height();
        QCOMPARE(outer, splash->frameGeometry().height() * 15);
        QVERIFY2(outer >= 3285 && outer <= 3450, qPrintable(QString::number(outer)));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(std::abs(splash->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(std::abs(splash->geometry().center().y() - screen.center().y()) <= 1);
        QVERIFY(windows->splash_Timer1().enabled());
        QCOMPARE(windows->splash_Timer1().interval(), 15);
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
        QCOMPARE(pixel(image, QPoint(4, 2)), black); // the window
        QCOMPARE(pixel(image, QPoint(20, 20)), black); // the frame
        QCOMPARE(pixel(image, QPoint(11, 100)), white); // the frame's etched line
        for (QLabel *label :
            { splash->lblProductName, splash->lblPlatform, splash->lblCopyright }) {
            const QRect r = label->geometry().translated(splash->Frame1->pos());
            QCOMPARE(pixel(image, r.bottomLeft()), black);
            QVERIFY(uitest::has_ink(image, r, white, black));
        }
        // The picture's own colours show in its box: the worm is red.
        const QRect logo = splash->imgLogo->geometry().translated(splash->Frame1->pos());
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
    // with its top edge fixed, and tick 106, the one that finds it low enough, destroys it and
    // shows the main window.
    void real_run()
    {
        struct Sample {
            int ticks;
            QRect geometry;
            bool main_visible;
        };
        std::vector<Sample> samples;
        ui::SplashWindow *splash = start();
        QVERIFY(splash);
        QTimer watch;
        watch.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *w = windows->splash_window_adapter().widget();
            samples.push_back({ windows->forms().splash.splash_laskuri, w ? w->geometry() : QRect(),
                windows->main_window()->isVisible() });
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
        QCOMPARE(first.height(), 219);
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
            if (s.ticks <= 80)
                QCOMPARE(s.geometry.height(), 219);
            shrank = shrank || s.geometry.height() < 219;
            previous = s.geometry.height();
        }
        QVERIFY(shrank);
        QVERIFY(previous <= 30);
    }
};

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
