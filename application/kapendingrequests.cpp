#include "application/kapendingrequests.h"

#include "application/kadevicereqstate.h"
#include "framework/errors/hlerrorindication.h"

KaPendingRequests::KaPendingRequests(QObject *parent)
    : QObject(parent)
{ }

KaPendingRequests::~KaPendingRequests() = default;

QSharedPointer<KaDeviceReqState> KaPendingRequests::add(FailText failText)
{
    auto state = QSharedPointer<KaDeviceReqState>::create();
    const KaDeviceReqState *key = state.data();
    // The reply object lives in this thread; the task finishes it in its own,
    // so the answer arrives queued.
    connect(state.data(), &KaDeviceReqState::finished, this,
            [this, key](const TkError &err) { onFinished(key, err); });
    m_pending.insert(key, Pending{state, std::move(failText)});
    return state;
}

void KaPendingRequests::onFinished(const KaDeviceReqState *state, const TkError &err)
{
    const auto it = m_pending.find(state);
    if (it == m_pending.end())
        return;
    const Pending pending = it.value();
    m_pending.erase(it);
    if (!err.isSuccess())
        HLErrorIndication::instance()->showErrorMsg(pending.failText(), err);
    emit requestFinished(err);
}
