// SPDX-License-Identifier: GPL-3.0-or-later
// The record's folder when the game is started from the desktop menu: where it is, that it is
// made, and that a record left in the home folder is carried over without being lost, while what a
// link there points to is not.
#include "ui/record_folder.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vinkerpo;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

int mode_of(const QString &path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0
        ? static_cast<int>(status.st_mode & 07777)
        : -1;
}

int umask_now()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<int>(mask);
}

// Runs `checks` where a folder's permissions hold the running user back: as root, in a child that
// has become the nobody user, as the end-to-end tests run the game. Gives what `checks` gives, or
// -1 when no such user could be had.
int as_unprivileged(const std::function<bool()> &checks)
{
    if (::geteuid() != 0)
        return checks() ? 0 : 1;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(checks() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class RecordFolderTest : public QObject {
    Q_OBJECT

private:
    QString start_dir_;

private slots:
    void init() { start_dir_ = QDir::currentPath(); }
    void cleanup()
    {
        QDir::setCurrent(start_dir_);
        qunsetenv("XDG_DATA_HOME");
    }

    void entered_data()
    {
        QTest::addColumn<QString>("xdg"); // XDG_DATA_HOME: unset, "abs" (home/data) or as given
        QTest::addColumn<QString>("folder"); // expected, below the home folder
        QTest::addColumn<QByteArray>("home_record"); // ~/vinkerpo.ini before, "" for none
        // What ~/vinkerpo.ini is: "file", "link" (to a file elsewhere) or "directory".
        QTest::addColumn<QString>("home_kind");
        QTest::addColumn<int>("home_mode"); // of the file, or the link's target
        QTest::addColumn<QByteArray>("folder_record"); // the folder's file before, "" for none
        QTest::addColumn<QByteArray>("expected"); // the folder's file after
        QTest::addColumn<bool>("noted"); // whether a copy not made is told

        const QByteArray old = "[Vinkerpo]\r\nEnn\xe4tys=15\r\n";
        const QByteArray newer = "[Vinkerpo]\r\nEnn\xe4tys=22\r\n";
        const QByteArray passwd = "root:x:0:0:root:/root:/bin/bash\n";
        const QByteArray key = "-----BEGIN OPENSSH PRIVATE KEY-----\n";
        const QByteArray none = "(missing)";
        const QString folder = ".local/share/vinkerpo";
        QTest::newRow("default folder, made")
            << "" << folder << QByteArray() << "file" << 0644 << QByteArray() << none << false;
        QTest::newRow("XDG_DATA_HOME")
            << "abs"
            << "data/vinkerpo" << QByteArray() << "file" << 0644 << QByteArray() << none << false;
        QTest::newRow("a relative XDG_DATA_HOME is not used")
            << "data" << folder << QByteArray() << "file" << 0644 << QByteArray() << none << false;
        QTest::newRow("the home folder's record carried over")
            << "" << folder << old << "file" << 0644 << QByteArray() << old << false;
        QTest::newRow("a private record carried over stays private")
            << "" << folder << old << "file" << 0600 << QByteArray() << old << false;
        QTest::newRow("the folder's own record wins")
            << "" << folder << old << "file" << 0644 << newer << newer << false;
        QTest::newRow("a link to a file everybody may read is not followed")
            << "" << folder << passwd << "link" << 0644 << QByteArray() << none << true;
        QTest::newRow("a link to a private file is not followed")
            << "" << folder << key << "link" << 0600 << QByteArray() << none << true;
        QTest::newRow("a directory in its place is not copied")
            << "" << folder << QByteArray("-") << "directory" << 0755 << QByteArray() << none
            << true;
    }

    void entered()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, folder);
        QFETCH(QByteArray, home_record);
        QFETCH(QString, home_kind);
        QFETCH(int, home_mode);
        QFETCH(QByteArray, folder_record);
        QFETCH(QByteArray, expected);
        QFETCH(bool, noted);
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QVERIFY(home.isValid() && elsewhere.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        if (xdg == "abs")
            qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        else if (!xdg.isEmpty())
            qputenv("XDG_DATA_HOME", xdg.toLocal8Bit());
        const QString want = home.path() + '/' + folder;
        const QString old = home.path() + "/vinkerpo.ini";
        const QString target = home_kind == "link" ? elsewhere.path() + "/secret" : old;
        if (home_kind == "directory") {
            QVERIFY(QDir().mkpath(old));
        } else if (!home_record.isEmpty()) {
            write(target, home_record);
            QVERIFY(::chmod(QFile::encodeName(target).constData(), home_mode) == 0);
            if (target != old)
                QVERIFY(QFile::link(target, old));
        }
        if (!folder_record.isEmpty()) {
            QVERIFY(QDir().mkpath(want));
            write(want + "/vinkerpo.ini", folder_record);
        }

        QCOMPARE(ui::record_folder(), want);
        QString error;
        QString note;
        QVERIFY2(ui::enter_record_folder(error, note), qPrintable(error));
        QCOMPARE(QDir::currentPath(), want);
        QCOMPARE(read(want + "/vinkerpo.ini"), expected);
        if (home_kind != "directory" && !home_record.isEmpty()) {
            QCOMPARE(read(target), home_record);
            QCOMPARE(mode_of(target), home_mode);
        }
        // A copy has no permission the original lacks.
        if (folder_record.isEmpty() && expected != "(missing)")
            QCOMPARE(mode_of(want + "/vinkerpo.ini"), home_mode & ~umask_now());
        // One line, in Finnish, naming the old file.
        QCOMPARE(!note.isEmpty(), noted);
        if (noted) {
            QVERIFY2(note.startsWith("vanhaa ennätystä ei kopioitu tiedostosta " + old + ": "),
                qPrintable(note));
            QVERIFY2(note.endsWith("; ennätys alkaa nollasta"), qPrintable(note));
            QVERIFY(!note.contains('\n'));
        }
    }

    // A link in the folder's place of the record that points at nothing is the player's own: the
    // old record is not copied through it to wherever it points.
    void a_dangling_link_is_not_copied_through()
    {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QVERIFY(home.isValid() && elsewhere.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        write(home.path() + "/vinkerpo.ini", "[Vinkerpo]\r\nEnn\xe4tys=15\r\n");
        const QString folder = home.path() + "/.local/share/vinkerpo";
        QVERIFY(QDir().mkpath(folder));
        const QString pointed = elsewhere.path() + "/planted.ini";
        QVERIFY(QFile::link(pointed, folder + "/vinkerpo.ini"));
        QString error;
        QString note;
        QVERIFY2(ui::enter_record_folder(error, note), qPrintable(error));
        QCOMPARE(QDir::currentPath(), folder);
        QVERIFY(!QFileInfo::exists(pointed));
        QCOMPARE(QFileInfo(folder + "/vinkerpo.ini").symLinkTarget(), pointed);
        QCOMPARE(note, QString());
    }

    // A folder that is there but cannot be entered fails the start with the reason, and the
    // working directory stays as it was.
    void cannot_be_entered()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
        qputenv("HOME", home.path().toLocal8Bit());
        const QString folder = home.path() + "/.local/share/vinkerpo";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0644) == 0);
        const int result = as_unprivileged([&] {
            QString error;
            QString note;
            const bool entered = ui::enter_record_folder(error, note);
            return !entered && error.contains(folder) && QDir::currentPath() == start_dir_;
        });
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        if (result < 0)
            QSKIP("cannot give up root here");
        QCOMPARE(result, 0);
        QCOMPARE(QDir::currentPath(), start_dir_);
    }

    // A folder that cannot be made leaves the working directory as it was, with the reason.
    void cannot_be_made()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        write(home.path() + "/data", "a file, not a folder");
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        QString error;
        QString note;
        QVERIFY(!ui::enter_record_folder(error, note));
        QVERIFY(error.contains(home.path() + "/data/vinkerpo"));
        QCOMPARE(QDir::currentPath(), start_dir_);
    }
};

QTEST_GUILESS_MAIN(RecordFolderTest)
#include "record_folder_test.moc"
