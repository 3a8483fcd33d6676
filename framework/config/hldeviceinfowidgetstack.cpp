/*
 * Shows one information page per detected device in a stacked widget. Index 0 is a blank
 * placeholder page, and each device page is made by the device's plugin and cached in m_pages
 * under the reference key. showFor hides the current page, then either falls back to the
 * placeholder or shows a cached or newly made page, calling the pageShown and pageHidden hooks
 * around each switch. keepOnly removes and deletes the pages whose keys are not among the given
 * records.
 */
#include "framework/config/hldeviceinfowidgetstack.h"

#include "framework/config/hlconfigdevicestateref.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldeviceplugins.h"
#include "framework/deviceui/hldeviceinfowidget.h"
#include "measurement/core/deviceref.h"

#include <QSet>

HLDeviceInfoWidgetStack::HLDeviceInfoWidgetStack(QWidget *parent)
    : QStackedWidget(parent)
{
    // Index 0 is the blank page that every empty or pageless case goes back to; it is never
    // entered in m_pages, so keepOnly never removes it.
    addWidget(new QWidget(this));
}

HLDeviceInfoWidgetStack::~HLDeviceInfoWidgetStack() = default;

QString HLDeviceInfoWidgetStack::keyOf(const HLConfigDeviceStateRef &record)
{
    return record.ref() ? record.ref()->key() : QString();
}

QWidget *HLDeviceInfoWidgetStack::createPage(const HLConfigDeviceStateRef &record)
{
    HLDevicePlugin *plugin = HLDevicePlugins::findForRef(record.ref());
    // Gives null when no plugin matches the reference, and showFor treats that the same as a
    // plugin that made no page.
    return plugin ? plugin->createDeviceInfoWidget(record.ref()->info()) : nullptr;
}

void HLDeviceInfoWidgetStack::pageShown(QWidget *) { }

void HLDeviceInfoWidgetStack::pageHidden(QWidget *) { }

void HLDeviceInfoWidgetStack::showFor(const QSharedPointer<HLConfigDeviceStateRef> &record)
{
    // The old page is hidden and forgotten before anything else, so each return below leaves
    // either no current page or exactly the one just shown.
    if (m_currentPage) {
        pageHidden(m_currentPage);
        m_currentPage = nullptr;
    }
    m_currentKey.clear();
    const QString key = record ? keyOf(*record) : QString();
    if (key.isEmpty()) {
        setCurrentIndex(0);
        return;
    }
    auto it = m_pages.find(key);
    if (it == m_pages.end()) {
        Page page;
        page.record = record;
        page.widget = createPage(*record);
        if (page.widget)
            addWidget(page.widget);
        // Also a device without a page is remembered, so it is not asked again.
        it = m_pages.insert(key, page);
    }
    // A cached null widget means the plugin gave no page: the blank page is shown and currentKey
    // stays empty.
    if (!it->widget) {
        setCurrentIndex(0);
        return;
    }
    pageShown(it->widget);
    setCurrentWidget(it->widget);
    m_currentPage = it->widget;
    m_currentKey = key;
}

void HLDeviceInfoWidgetStack::keepOnly(const QList<QSharedPointer<HLConfigDeviceStateRef>> &records)
{
    QSet<QString> keys;
    for (const QSharedPointer<HLConfigDeviceStateRef> &record : records) {
        if (record)
            keys.insert(keyOf(*record));
    }
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        QWidget *widget = it->widget;
        // The visible page is hidden and the stack switched to the blank page before the widget is
        // deleted, so the stack never shows a deleted widget.
        if (widget && widget == m_currentPage) {
            pageHidden(widget);
            m_currentPage = nullptr;
            m_currentKey.clear();
            setCurrentIndex(0);
        }
        if (widget) {
            removeWidget(widget);
            delete widget;
        }
        it = m_pages.erase(it);
    }
}
