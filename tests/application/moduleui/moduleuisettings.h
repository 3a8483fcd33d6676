/*
 * Points the test program's settings at a temporary folder in INI format and empties stored widget
 * groups, so the tests read none of the user's own settings and leave none behind.
 */
#pragma once

#include "framework/uistate/hluistatewidgetsettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

// Settings in a temporary folder for the whole test program.
inline void useTemporarySettings(const QTemporaryDir &dir)
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Orbeta"));
    QCoreApplication::setApplicationName(QStringLiteral("KA View"));
}

// Removing the empty key drops every entry of the settings object each named group returns, so
// widgets start from no saved state.
inline void clearWidgetSettings(const QStringList &groups)
{
    for (const QString &group : groups)
        HLUiStateWidgetSettings(group).settings()->remove(QString());
}
