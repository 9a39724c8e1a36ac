// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/record_folder.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vinkerpo::ui {

namespace {
const QString file_name = QStringLiteral("vinkerpo.ini");
}

QString record_folder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/vinkerpo"));
}

bool enter_record_folder(QString &error)
{
    const QString folder = record_folder();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("kansiota %1 ei voi luoda").arg(folder);
        return false;
    }
    const QString record = folder + QLatin1Char('/') + file_name;
    const QFileInfo old(QDir::homePath() + QLatin1Char('/') + file_name);
    if (!QFileInfo::exists(record) && old.isFile())
        QFile::copy(old.filePath(), record); // a failed copy leaves a record of 0, as a new file
    if (!QDir::setCurrent(folder)) {
        error = QStringLiteral("kansioon %1 ei voi siirtyä").arg(folder);
        return false;
    }
    return true;
}

} // namespace vinkerpo::ui
