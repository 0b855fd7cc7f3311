// SPDX-License-Identifier: MIT
#pragma once
// What the drivers of the Windows program share: Wine's own drive C: and the zip unpacked on it,
// and a Windows program run there to its end.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// A Linux path below the prefix's drive_c as Wine's program sees it.
inline QString onDriveC(const QString &prefix, const QString &path)
{
    QString relative = QDir(prefix + "/drive_c").relativeFilePath(path);
    return QStringLiteral("C:\\") + relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Runs a Windows program under Wine to its end, from `workingDir` when one is given; its exit
// code, or -1. Its standard output goes to *output where one is given.
inline int runWine(const QStringList &arguments, QByteArray *output = nullptr,
                   const QString &workingDir = {})
{
    QProcess wine;
    wine.setProcessChannelMode(output ? QProcess::ForwardedErrorChannel
                                      : QProcess::ForwardedChannels);
    if (!workingDir.isEmpty())
        wine.setWorkingDirectory(workingDir);
    wine.start(QStringLiteral("wine"), arguments);
    if (!wine.waitForFinished(120000) || wine.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = wine.readAllStandardOutput();
    return wine.exitCode();
}

// The zip unpacked into `fresh`; the program's folder, or empty.
inline QString unpackZip(const QString &zip, const QString &fresh)
{
    QProcess unpack;
    unpack.setWorkingDirectory(fresh);
    unpack.start(QStringLiteral(VASTREL_CMAKE), {"-E", "tar", "xf", zip});
    if (!unpack.waitForFinished(60000) || unpack.exitCode() != 0)
        return {};
    return fresh + "/" + QFileInfo(zip).completeBaseName();
}
