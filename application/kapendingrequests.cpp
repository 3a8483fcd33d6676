/*
 * Tracks requests in flight by the address of their reply object. add creates the reply, links its
 * finished signal to onFinished and stores the entry. onFinished removes the entry, sends any
 * failure to the error hub with its own texts, then emits requestFinished.
 */
#include "application/kapendingrequests.h"

#include "application/kadevicereqstate.h"
#include "framework/errors/hlerrorindication.h"

KaPendingRequests::KaPendingRequests(QObject *parent)
    : QObject(parent)
{ }

KaPendingRequests::~KaPendingRequests() = default;

void KaPendingRequests::setModuleName(FailText moduleName)
{
    m_moduleName = std::move(moduleName);
}

QString KaPendingRequests::failureMessage(const QString &failText, const QString &target) const
{
    // Asked at failure time; it is empty when no name function was set.
    const QString module = m_moduleName ? m_moduleName() : QString();
    // For example, module "A3" and target "relay 2" give "Module A3, relay 2"; with neither text,
    // only failText is returned.
    QString where;
    if (!module.isEmpty() && !target.isEmpty())
        where = tr("Module %1, %2").arg(module, target);
    else if (!module.isEmpty())
        where = tr("Module %1").arg(module);
    else
        where = target;
    return where.isEmpty() ? failText : failText + QLatin1Char('\n') + where;
}

QSharedPointer<KaDeviceReqState> KaPendingRequests::add(FailText failText, FailText target)
{
    auto state = QSharedPointer<KaDeviceReqState>::create();
    // The raw address is a valid key as long as the hash holds the shared pointer.
    const KaDeviceReqState *key = state.data();
    // The reply object lives in this thread; the task finishes it in its own,
    // so the answer arrives queued.
    connect(state.data(), &KaDeviceReqState::finished, this,
            [this, key](const TkError &err) { onFinished(key, err); });
    m_pending.insert(key, Pending{state, std::move(failText), std::move(target)});
    return state;
}

void KaPendingRequests::onFinished(const KaDeviceReqState *state, const TkError &err)
{
    const auto it = m_pending.find(state);
    // A finish for an entry that was already removed is ignored, so each request is reported at
    // most once.
    if (it == m_pending.end())
        return;
    // The copy holds the shared pointer, so the reply object stays alive for the rest of this slot
    // after the erase.
    const Pending pending = it.value();
    m_pending.erase(it);
    if (!err.isSuccess())
        HLErrorIndication::instance()->showErrorMsg(
                failureMessage(pending.failText(), pending.target ? pending.target() : QString()),
                err);
    // Emitted on success and failure alike, after removal, so pendingCount already leaves this
    // request out.
    emit requestFinished(err);
}
