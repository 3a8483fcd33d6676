/*
 * Restores and saves window, dialog, splitter and table layouts through a settings store. Stored
 * sizes are checked against the desktop and positions against the screens, so a damaged or
 * out-of-date value falls back to the caller's defaults. Main-window state counts only when its
 * key was saved, and the maximized flag wins over full screen. Table views read and write the
 * store's QSettings themselves under their key.
 */
#include "framework/uistate/hluistate.h"

#include "framework/uistate/hluistatesettingsstoreiface.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsview.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

namespace HLUiState {

// Each accessor builds its QString once, on its first call, and returns a reference to that same
// string afterwards.
#define HL_UISTATE_KEY(accessor, text)                                                             \
    const QString &accessor()                                                                      \
    {                                                                                              \
        static const QString key(QStringLiteral(text));                                            \
        return key;                                                                                \
    }

HL_UISTATE_KEY(keyWinFullScreen, "WinFullScreen")
HL_UISTATE_KEY(keyWinMaximized, "WinMaximized")
HL_UISTATE_KEY(keyWinPos, "WinPos")
HL_UISTATE_KEY(keyWinSize, "WinSize")
HL_UISTATE_KEY(keyWinState, "WinState")
HL_UISTATE_KEY(keyDialogSize, "DialogSize")
HL_UISTATE_KEY(keySplitterState, "SplitterState")
HL_UISTATE_KEY(keyTableView, "TableView")
HL_UISTATE_KEY(keyChannelsView, "ChannelsView")
HL_UISTATE_KEY(keyLanguage, "Language")
HL_UISTATE_KEY(keyUnit, "Unit")

#undef HL_UISTATE_KEY

// How much of a window must lie on a screen for it to count as reachable.
static constexpr int minVisibleWidth = 48;
static constexpr int minVisibleHeight = 24;

// The union of all screen geometries; with no screens it stays a null QRect, which reports itself
// empty.
static QRect desktopRect()
{
    QRect desktop;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        desktop = desktop.united(screen->geometry());
    return desktop;
}

bool isSensibleSize(const QSize &size)
{
    // Invalid, zero or negative sizes fail, and so do sizes beyond the widget maximum, whatever
    // the desktop.
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return false;
    if (size.width() > QWIDGETSIZE_MAX || size.height() > QWIDGETSIZE_MAX)
        return false;
    const QRect desktop = desktopRect();
    // With no screen geometry known, the size cannot be compared and is accepted.
    if (desktop.isEmpty())
        return true;
    // A window may be somewhat larger than the desktop, never many times so.
    return size.width() <= 2 * desktop.width() && size.height() <= 2 * desktop.height();
}

bool isOnSomeScreen(const QPoint &pos, const QSize &size)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With no screens known, the placement cannot be judged and is accepted.
    if (screens.isEmpty())
        return true;
    const QRect window(pos, size);
    // A window smaller than the minimum needs only its own extent shown: one 30 wide needs 30
    // visible pixels, not 48.
    const int needWidth = std::min(minVisibleWidth, size.width());
    const int needHeight = std::min(minVisibleHeight, size.height());
    for (const QScreen *screen : screens) {
        // The available geometry leaves out the areas the desktop reserves, so a window hidden
        // behind a taskbar does not count.
        const QRect visible = window.intersected(screen->availableGeometry());
        if (visible.width() >= needWidth && visible.height() >= needHeight)
            return true;
    }
    return false;
}

// The stored value when it has the expected type, else the default: a
// damaged entry of the settings file reads as absent.
template<typename T>
static T storedValue(HLUiStateSettingsStoreIface &store, const QString &key, const T &defaultValue)
{
    const QVariant value = store.value(key);
    if (!value.isValid() || !value.canConvert<T>())
        return defaultValue;
    return value.value<T>();
}

QString escapedKey(const QString &name)
{
    QString key = name;
    // '%' goes first, or the '%' added for '/' would be escaped again; this way "a/b" gives
    // "a%2Fb" and "a%2Fb" gives "a%252Fb", two different keys.
    key.replace(QLatin1Char('%'), QLatin1String("%25"));
    key.replace(QLatin1Char('/'), QLatin1String("%2F"));
    key.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return key;
}

void restoreMainWindow(QMainWindow *window, HLUiStateSettingsStoreIface &store,
                       const QPoint &defaultPos, const QSize &defaultSize,
                       Qt::WindowStates defaultState)
{
    // The size is settled first because the screen check below uses the final size.
    QSize size = storedValue(store, keyWinSize(), defaultSize);
    if (!isSensibleSize(size))
        size = defaultSize;
    QPoint pos = storedValue(store, keyWinPos(), defaultPos);
    if (!isOnSomeScreen(pos, size))
        pos = defaultPos;
    window->resize(size);
    window->move(pos);

    Qt::WindowStates state = defaultState;
    // Without a saved state key the caller's default state applies, and the maximized and
    // full-screen flags are not read.
    if (store.contains(keyWinState())) {
        // Version 0 matches the version that saveMainWindow passes to saveState.
        window->restoreState(store.value(keyWinState()).toByteArray(), 0);
        if (store.value(keyWinMaximized()).toBool())
            state = Qt::WindowMaximized;
        else if (store.value(keyWinFullScreen()).toBool())
            state = Qt::WindowFullScreen;
        else
            state = Qt::WindowNoState;
    }
    // The state is set after resize and move, so the size and place come from the store or the
    // defaults either way.
    window->setWindowState(state);
}

void saveMainWindow(QMainWindow *window, HLUiStateSettingsStoreIface &store)
{
    store.setValue(keyWinState(), window->saveState(0));
    store.setValue(keyWinSize(), window->size());
    store.setValue(keyWinPos(), window->pos());
    store.setValue(keyWinMaximized(), window->isMaximized());
    store.setValue(keyWinFullScreen(), window->isFullScreen());
}

void restoreDialogSize(QWidget *dialog, HLUiStateSettingsStoreIface &store, const QString &key,
                       const QSize &defaultSize)
{
    // Only the size is checked here; dialogs get no stored position.
    QSize size = storedValue(store, key, defaultSize);
    if (!isSensibleSize(size))
        size = defaultSize;
    dialog->resize(size);
}

void saveDialogSize(QWidget *dialog, HLUiStateSettingsStoreIface &store, const QString &key)
{
    store.setValue(key, dialog->size());
}

void restoreSplitter(QSplitter *splitter, HLUiStateSettingsStoreIface &store, const QString &key,
                     const QList<int> &defaultSizes)
{
    // An absent key gives an empty byte array, which falls through to the defaults.
    const QByteArray state = store.value(key).toByteArray();
    // A damaged state is refused by the splitter, which then keeps its sizes;
    // the defaults serve as for an absent one.
    if (!state.isEmpty() && splitter->restoreState(state))
        return;
    // Empty defaults leave the splitter's current sizes as they are.
    if (!defaultSizes.isEmpty())
        splitter->setSizes(defaultSizes);
}

void saveSplitter(QSplitter *splitter, HLUiStateSettingsStoreIface &store, const QString &key)
{
    store.setValue(key, splitter->saveState());
}

void restoreTableView(TableParamsView *view, HLUiStateWidgetSettings &store, const QString &key)
{
    // The view reads the store's QSettings itself, under key.
    view->restoreState(store.settings(), key);
}

void saveTableView(TableParamsView *view, HLUiStateWidgetSettings &store, const QString &key)
{
    view->saveState(store.settings(), key);
}

} // namespace HLUiState
