#pragma once

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QStackedWidget>

class HLConfigDeviceStateRef;

// The identity form of the detected device chosen in a list: one page per
// device, made on first use and kept while the device stays detected. Pages
// are found by the device reference's key, which stays the same when the
// device is detected again, and hold their record, so that a page never
// outlives the identity it shows.
class HLDeviceInfoWidgetStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit HLDeviceInfoWidgetStack(QWidget *parent = nullptr);
    ~HLDeviceInfoWidgetStack() override;

    // Null (or a record without reference) shows the empty page.
    void showFor(const QSharedPointer<HLConfigDeviceStateRef> &record);
    // Drops the pages of devices that are not among the records any more.
    void keepOnly(const QList<QSharedPointer<HLConfigDeviceStateRef>> &records);

    // The key shown now; empty on the empty page.
    QString currentKey() const { return m_currentKey; }
    int pageCount() const { return m_pages.size(); }
    bool hasPageFor(const QString &key) const { return m_pages.contains(key); }

    static QString keyOf(const HLConfigDeviceStateRef &record);

protected:
    // A new page for the record, or null; the device's plugin makes it.
    virtual QWidget *createPage(const HLConfigDeviceStateRef &record);
    virtual void pageShown(QWidget *page);
    virtual void pageHidden(QWidget *page);

private:
    struct Page
    {
        QSharedPointer<HLConfigDeviceStateRef> record;
        QWidget *widget = nullptr;
    };

    QHash<QString, Page> m_pages;
    QString m_currentKey;
    QWidget *m_currentPage = nullptr;
};
