// SPDX-License-Identifier: GPL-3.0-or-later
// The display chosen before Qt starts: what the environment and the command line choose, whether
// a platform the user chose can be opened, and the Wayland socket's path at the limit of what a
// socket address holds. Compositors here are sockets of the test's own that listen; no X server
// is started, so an X11 choice is always the one that is not there.
#include "platform/qt/qt_display.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace display = vinkerpo::qt::display;

Q_DECLARE_METATYPE(display::Platform)

namespace {

// A socket that listens at path, the whole of sun_path used when the path fills it (Linux binds
// such a name without its terminating zero); -1 when it cannot be made.
int listen_at(const std::string &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() > sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0
        || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The path dir/NAME of exactly length bytes.
std::string path_of_length(const QTemporaryDir &dir, std::size_t length)
{
    std::string path = dir.path().toStdString() + "/w";
    path.resize(length, 'x');
    return path;
}

} // namespace

class QtDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // What Qt will open, read as Qt reads it: the last -platform NAME wins over QT_QPA_PLATFORM,
    // a -platform without its name is none, and the X11 platform connects to -display's server.
    void session_of_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("display");
        QTest::newRow("nothing chosen") << QByteArray() << QStringList {} << ""
                                        << ":1";
        QTest::newRow("the variable")
            << QByteArray("wayland;xcb") << QStringList {} << "wayland;xcb"
            << ":1";
        QTest::newRow("-platform") << QByteArray() << QStringList { "-platform", "xcb" } << "xcb"
                                   << ":1";
        QTest::newRow("--platform")
            << QByteArray() << QStringList { "--platform", "wayland" } << "wayland"
            << ":1";
        QTest::newRow("-platform over the variable")
            << QByteArray("offscreen") << QStringList { "-platform", "xcb" } << "xcb"
            << ":1";
        QTest::newRow("the last -platform")
            << QByteArray() << QStringList { "-platform", "offscreen", "-platform", "wayland" }
            << "wayland"
            << ":1";
        QTest::newRow("-platform without a name")
            << QByteArray("wayland") << QStringList { "-style", "fusion", "-platform" } << "wayland"
            << ":1";
        QTest::newRow("-platform=xcb is no option of Qt's")
            << QByteArray() << QStringList { "-platform=xcb" } << ""
            << ":1";
        QTest::newRow("-display") << QByteArray() << QStringList { "-display", ":7" } << ""
                                  << ":7";
        QTest::newRow("--display with -platform")
            << QByteArray() << QStringList { "-platform", "xcb", "--display", ":7" } << "xcb"
            << ":7";
    }

    void session_of()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QStringList, arguments);
        QFETCH(QString, chosen);
        QFETCH(QString, display);
        const QByteArray old_platform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray old_display = qgetenv("DISPLAY");
        qputenv("QT_QPA_PLATFORM", variable);
        qputenv("DISPLAY", ":1");
        std::vector<std::string> strings { "vinkerpo" };
        for (const QString &argument : arguments)
            strings.push_back(argument.toStdString());
        std::vector<char *> argv;
        argv.reserve(strings.size() + 1);
        for (std::string &s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        const display::Session session
            = display::session_of(static_cast<int>(strings.size()), argv.data());
        qputenv("QT_QPA_PLATFORM", old_platform);
        qputenv("DISPLAY", old_display);
        QCOMPARE(QString::fromStdString(session.chosen), chosen);
        QCOMPARE(QString::fromStdString(session.display), display);
    }

    // A list is tried name by name, as Qt does; the program speaks only when every name is X11 or
    // Wayland and none is there. Anything else is Qt's to open or to report.
    void choose_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("compositor");
        QTest::addColumn<display::Platform>("platform");
        const auto chosen = display::Platform::chosen;
        const auto none = display::Platform::none;
        QTest::newRow("xcb, no X server") << "xcb" << true << none;
        QTest::newRow("XCB, no X server") << "XCB" << true << none;
        QTest::newRow("xcb with arguments") << "::xcb:foo" << true << none;
        QTest::newRow("wayland, nobody listens") << "wayland" << false << none;
        QTest::newRow("wayland, the compositor is there") << "wayland" << true << chosen;
        QTest::newRow("wayland-egl, nobody listens") << "wayland-egl" << false << none;
        QTest::newRow("wayland-egl, the compositor is there") << "wayland-egl" << true << chosen;
        QTest::newRow("a list, neither is there") << "wayland;;xcb;" << false << none;
        QTest::newRow("a list, its second is there") << "xcb;wayland" << true << chosen;
        QTest::newRow("a list ending in another platform")
            << "xcb;wayland;offscreen" << false << chosen;
        QTest::newRow("another platform") << "offscreen" << false << chosen;
        QTest::newRow("a platform Qt does not have") << "waylandx" << false << chosen;
        QTest::newRow("only separators") << ";:" << false << chosen;
    }

    void choose()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, compositor);
        QFETCH(display::Platform, platform);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string socket = dir.filePath(QStringLiteral("wayland-1")).toStdString();
        const int fd = compositor ? listen_at(socket) : -1;
        QVERIFY(!compositor || fd >= 0);
        display::Session session;
        session.chosen = chosen.toStdString();
        session.wayland_display = "wayland-1";
        session.runtime_dir = dir.path().toStdString();
        const display::Platform result = display::choose(session);
        if (fd >= 0)
            ::close(fd);
        QCOMPARE(result, platform);
    }

    // The program's own choice in a session that names its compositor only by the defaults, read
    // from the environment as libwayland reads it: WAYLAND_DISPLAY unset is wayland-0 in
    // XDG_RUNTIME_DIR, and WAYLAND_SOCKET is a connection the parent handed over, no socket to
    // look for.
    void wayland_found_data()
    {
        QTest::addColumn<QByteArray>("wayland_display"); // empty: unset
        QTest::addColumn<QString>("listening"); // the socket a compositor listens at, "" none
        QTest::addColumn<bool>("handed_over"); // WAYLAND_SOCKET set
        QTest::addColumn<display::Platform>("platform");
        const auto wayland = display::Platform::wayland;
        const auto none = display::Platform::none;
        QTest::newRow("unset, wayland-0 listens")
            << QByteArray() << "wayland-0" << false << wayland;
        QTest::newRow("unset, only wayland-1 listens")
            << QByteArray() << "wayland-1" << false << none;
        QTest::newRow("wayland-1, it listens")
            << QByteArray("wayland-1") << "wayland-1" << false << wayland;
        QTest::newRow("a connection handed over")
            << QByteArray("wayland-1") << "" << true << wayland;
    }

    void wayland_found()
    {
        QFETCH(QByteArray, wayland_display);
        QFETCH(QString, listening);
        QFETCH(bool, handed_over);
        QFETCH(display::Platform, platform);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const int fd = listening.isEmpty() ? -1 : listen_at(dir.filePath(listening).toStdString());
        QVERIFY(listening.isEmpty() || fd >= 0);
        const char *const names[] = { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
            "WAYLAND_SOCKET", "XDG_RUNTIME_DIR" };
        std::vector<std::pair<QByteArray, bool>> saved;
        for (const char *name : names) {
            saved.emplace_back(qgetenv(name), qEnvironmentVariableIsSet(name));
            qunsetenv(name);
        }
        if (!wayland_display.isEmpty())
            qputenv("WAYLAND_DISPLAY", wayland_display);
        if (handed_over)
            qputenv("WAYLAND_SOCKET", "3");
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
        char program[] = "vinkerpo";
        char *argv[] = { program, nullptr };
        const display::Platform result = display::choose(display::session_of(1, argv));
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].second)
                qputenv(names[i], saved[i].first);
            else
                qunsetenv(names[i]);
        }
        if (fd >= 0)
            ::close(fd);
        QCOMPARE(result, platform);
    }

    // libwayland connects only where the path and its terminating zero fit in sun_path (108
    // bytes): a compositor listening at a path of 108 bytes is out of its reach, and so of ours.
    void wayland_socket_length_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("107 bytes, absolute") << 107 << true << true;
        QTest::newRow("108 bytes, absolute") << 108 << true << false;
        QTest::newRow("107 bytes, in the runtime directory") << 107 << false << true;
        QTest::newRow("108 bytes, in the runtime directory") << 108 << false << false;
    }

    void wayland_socket_length()
    {
        QFETCH(int, length);
        QFETCH(bool, absolute);
        QFETCH(bool, reachable);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = path_of_length(dir, static_cast<std::size_t>(length));
        QCOMPARE(path.size(), static_cast<std::size_t>(length));
        const int fd = listen_at(path);
        QVERIFY2(fd >= 0, std::strerror(errno));
        display::Session session;
        if (absolute) {
            session.wayland_display = path;
        } else {
            session.runtime_dir = dir.path().toStdString();
            session.wayland_display = path.substr(session.runtime_dir.size() + 1);
        }
        QCOMPARE(display::wayland_socket_path(session), path);
        const bool result = display::wayland_reachable(session);
        ::close(fd);
        QCOMPARE(result, reachable);
    }
};

QTEST_GUILESS_MAIN(QtDisplayTest)
#include "qt_display_test.moc"
