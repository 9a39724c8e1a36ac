// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny program the services test runs as a child: what end_program, beep and the decimal
// separator do can only be seen from outside the process.
//
//   qt_services_probe end        prints "before", ends the program, would print "after"
//   qt_services_probe beep       beeps three times, runs the event loop a moment, prints
//                                "beeped" and returns
//   qt_services_probe separator  prints the decimal separator of the user's number format
#include "platform/qt/qt_services.hpp"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vinkerpo::qt::QtServices services;
    const char *mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "end") == 0) {
        std::atexit([] { std::cout << "atexit"; });
        // A handler queued before the end must not run either.
        QMetaObject::invokeMethod(
            &app, [] { std::cout << "queued"; }, Qt::QueuedConnection);
        std::cout << "before";
        services.end_program();
        std::cout << "after";
        return 3;
    }
    if (std::strcmp(mode, "beep") == 0) {
        for (int i = 0; i < 3; ++i)
            services.beep();
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
        app.exec();
        std::cout << "beeped";
        return 0;
    }
    if (std::strcmp(mode, "separator") == 0) {
        std::cout << services.decimal_separator();
        return 0;
    }
    return 2;
}
