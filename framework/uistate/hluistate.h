#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

class HLUiStateSettingsStoreIface;
class HLUiStateWidgetSettings;
class QMainWindow;
class QSplitter;
class QWidget;
class TableParamsView;

// Save and restore helpers for window, dialog, splitter and table layouts,
// and the shared key names all views spell the same way.
namespace HLUiState {

const QString &keyWinFullScreen();
const QString &keyWinMaximized();
const QString &keyWinPos();
const QString &keyWinSize();
const QString &keyWinState();
const QString &keyDialogSize();
const QString &keySplitterState();
const QString &keyTableView();
const QString &keyChannelsView();
const QString &keyLanguage();
const QString &keyUnit();

void restoreMainWindow(QMainWindow *window, HLUiStateSettingsStoreIface &store,
                       const QPoint &defaultPos, const QSize &defaultSize,
                       Qt::WindowStates defaultState);
void saveMainWindow(QMainWindow *window, HLUiStateSettingsStoreIface &store);
void restoreDialogSize(QWidget *dialog, HLUiStateSettingsStoreIface &store, const QString &key,
                       const QSize &defaultSize);
void saveDialogSize(QWidget *dialog, HLUiStateSettingsStoreIface &store, const QString &key);
void restoreSplitter(QSplitter *splitter, HLUiStateSettingsStoreIface &store, const QString &key,
                     const QList<int> &defaultSizes);
void saveSplitter(QSplitter *splitter, HLUiStateSettingsStoreIface &store, const QString &key);
void restoreTableView(TableParamsView *view, HLUiStateWidgetSettings &store, const QString &key);
void saveTableView(TableParamsView *view, HLUiStateWidgetSettings &store, const QString &key);

// A name from outside (a module's network name, a reference key) as one
// settings key: "/" and "\" would open sub-groups, so they are escaped, and
// "%" too, so that no two names give the same key. Other text stays as it is.
QString escapedKey(const QString &name);

// Whether a stored size is one a window can sensibly take on this desktop.
bool isSensibleSize(const QSize &size);
// Whether a window at this place shows enough of itself on some screen to be
// reached with the mouse.
bool isOnSomeScreen(const QPoint &pos, const QSize &size);

} // namespace HLUiState
