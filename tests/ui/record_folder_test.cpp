// SPDX-License-Identifier: GPL-3.0-or-later
// The record's folder when the game is started from the desktop menu: where it is, that it is
// made, and that a record left in the home folder is carried over without being lost.
#include "ui/record_folder.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::addColumn<QByteArray>("folder_record"); // the folder's file before, "" for none
        QTest::addColumn<QByteArray>("expected"); // the folder's file after

        const QByteArray old = "[Vinkerpo]\r\nEnn\xe4tys=15\r\n";
        const QByteArray newer = "[Vinkerpo]\r\nEnn\xe4tys=22\r\n";
        QTest::newRow("default folder, made")
            << ""
            << ".local/share/vinkerpo" << QByteArray() << QByteArray() << QByteArray("(missing)");
        QTest::newRow("XDG_DATA_HOME")
            << "abs"
            << "data/vinkerpo" << QByteArray() << QByteArray() << QByteArray("(missing)");
        QTest::newRow("a relative XDG_DATA_HOME is not used")
            << "data"
            << ".local/share/vinkerpo" << QByteArray() << QByteArray() << QByteArray("(missing)");
        QTest::newRow("the home folder's record carried over")
            << ""
            << ".local/share/vinkerpo" << old << QByteArray() << old;
        QTest::newRow("the folder's own record wins")
            << ""
            << ".local/share/vinkerpo" << old << newer << newer;
    }

    void entered()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, folder);
        QFETCH(QByteArray, home_record);
        QFETCH(QByteArray, folder_record);
        QFETCH(QByteArray, expected);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        if (xdg == "abs")
            qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        else if (!xdg.isEmpty())
            qputenv("XDG_DATA_HOME", xdg.toLocal8Bit());
        const QString want = home.path() + '/' + folder;
        if (!home_record.isEmpty())
            write(home.path() + "/vinkerpo.ini", home_record);
        if (!folder_record.isEmpty()) {
            QVERIFY(QDir().mkpath(want));
            write(want + "/vinkerpo.ini", folder_record);
        }

        QCOMPARE(ui::record_folder(), want);
        QString error;
        QVERIFY2(ui::enter_record_folder(error), qPrintable(error));
        QCOMPARE(QDir::currentPath(), want);
        QCOMPARE(read(want + "/vinkerpo.ini"), expected);
        if (!home_record.isEmpty())
            QCOMPARE(read(home.path() + "/vinkerpo.ini"), home_record);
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
        QVERIFY(!ui::enter_record_folder(error));
        QVERIFY(error.contains(home.path() + "/data/vinkerpo"));
        QCOMPARE(QDir::currentPath(), start_dir_);
    }
};

QTEST_GUILESS_MAIN(RecordFolderTest)
#include "record_folder_test.moc"
