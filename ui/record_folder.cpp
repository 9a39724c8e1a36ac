// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/record_folder.hpp"

#include "records/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vinkerpo::ui {

namespace {
const QString file_name = QStringLiteral("vinkerpo.ini");

// Carries a record that an earlier version left in the home folder over to `record`, which is
// not there yet. Only a regular file of that name is copied, never what a symbolic link there
// points to, and the copy is never readable by more users than the original.
void carry_over_old_record(const QString &record, QString &note)
{
    const QString old = QDir::homePath() + QLatin1Char('/') + file_name;
    std::string error;
    if (records::copy_to_new_file(
            QFile::encodeName(old).toStdString(), QFile::encodeName(record).toStdString(), error)
        == records::CopyResult::failed)
        note = QStringLiteral("vanhaa ennätystä ei kopioitu tiedostosta %1: %2; ennätys alkaa "
                              "nollasta")
                   .arg(old, QString::fromLocal8Bit(error.c_str()));
}
} // namespace

QString record_folder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/vinkerpo"));
}

bool enter_record_folder(QString &error, QString &note)
{
    const QString folder = record_folder();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("kansiota %1 ei voi luoda").arg(folder);
        return false;
    }
    const QFileInfo record(folder + QLatin1Char('/') + file_name);
    if (!record.exists() && !record.isSymLink())
        carry_over_old_record(record.filePath(), note);
    if (!QDir::setCurrent(folder)) {
        error = QStringLiteral("kansioon %1 ei voi siirtyä").arg(folder);
        return false;
    }
    return true;
}

} // namespace vinkerpo::ui
