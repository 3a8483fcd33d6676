#include "framework/errors/hlerrormsgboxindicator.h"

#include "framework/errors/hlerrorindication.h"
#include "framework/widgets/hlmainwindowtracker.h"

#include <QMessageBox>
#include <QPointer>

HLErrorMsgBoxIndicator::HLErrorMsgBoxIndicator(const QList<QObject *> &sources, QObject *parent)
    : QObject(parent)
{
    for (QObject *source : sources) {
        if (auto *hub = qobject_cast<HLErrorIndication *>(source)) {
            connect(hub, &HLErrorIndication::error, this, &HLErrorMsgBoxIndicator::showError);
        } else if (source) {
            connect(source, SIGNAL(error(QSharedPointer<const HLErrorDescription>)), this,
                    SLOT(showError(QSharedPointer<const HLErrorDescription>)));
        }
    }
}

void HLErrorMsgBoxIndicator::showError(QSharedPointer<const HLErrorDescription> errDescr)
{
    if (errDescr)
        enqueue({tr("Error"), errDescr->text()});
}

void HLErrorMsgBoxIndicator::showErrorMsg(QString msg, TkError err)
{
    // With a success error the description's text is the message alone.
    enqueue({tr("Error"), HLErrorDescription(msg, err).text()});
}

void HLErrorMsgBoxIndicator::showCaptionError(QString text, QString caption)
{
    enqueue({caption, text});
}

void HLErrorMsgBoxIndicator::showCaptionError(QString text)
{
    showCaptionError(text, tr("Error"));
}

void HLErrorMsgBoxIndicator::enqueue(const Box &box)
{
    if ((m_showing && box == m_shown) || m_waiting.contains(box))
        return;
    m_waiting.append(box);
    // A box is open further up this thread's stack: it shows the rest when it
    // closes, instead of nesting another modal box inside it.
    if (m_showing)
        return;
    m_showing = true;
    const QPointer<HLErrorMsgBoxIndicator> alive(this);
    while (!m_waiting.isEmpty()) {
        m_shown = m_waiting.takeFirst();
        QPointer<QMessageBox> box
                = new QMessageBox(QMessageBox::Critical, m_shown.caption, m_shown.text,
                                  QMessageBox::Ok, HLMainWindowTracker::instance()->topWindow());
        // The texts name modules as they came from the network or their
        // configuration: shown as they stand, never read as markup.
        box->setTextFormat(Qt::PlainText);
        box->exec();
        // Unless the window under it took it along.
        delete box.data();
        // The owner may have gone while the box was open.
        if (!alive)
            return;
    }
    m_showing = false;
}
