#pragma once

#include <QHash>
#include <QObject>
#include <QSharedPointer>

#include <functional>

class KaDeviceReqState;
class TkError;

// The requests a view has sent to its module and not yet seen finish. Each
// reply object stays matched to its own request, so with several requests
// in flight every failure is reported, each with the text of its own kind.
class KaPendingRequests : public QObject
{
    Q_OBJECT

public:
    using FailText = std::function<QString()>;

    explicit KaPendingRequests(QObject *parent = nullptr);
    ~KaPendingRequests() override;

    // A new reply object for one request, kept until it finishes; a failure then
    // goes to the error hub with failText() (asked for at that time, so in
    // the language of that moment) and the error.
    QSharedPointer<KaDeviceReqState> add(FailText failText);

    int pendingCount() const { return m_pending.size(); }

signals:
    void requestFinished(const TkError &err);

private:
    struct Pending
    {
        QSharedPointer<KaDeviceReqState> state;
        FailText failText;
    };

    void onFinished(const KaDeviceReqState *state, const TkError &err);

    QHash<const KaDeviceReqState *, Pending> m_pending;
};
