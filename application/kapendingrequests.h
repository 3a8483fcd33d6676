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

    // The module the requests go to, as its column names it; with several
    // columns open an error must say which one it came from.
    void setModuleName(FailText moduleName);

    // A new reply object for one request, kept until it finishes; a failure then
    // goes to the error hub with failText() on the first line, the module
    // and target() (the channel or relay) on the second, and the error. The
    // texts are asked for at that time, so in the language of that moment.
    QSharedPointer<KaDeviceReqState> add(FailText failText, FailText target = FailText());

    // The message of a failure as add() reports it.
    QString failureMessage(const QString &failText, const QString &target) const;

    int pendingCount() const { return m_pending.size(); }

signals:
    void requestFinished(const TkError &err);

private:
    struct Pending
    {
        QSharedPointer<KaDeviceReqState> state;
        FailText failText;
        FailText target;
    };

    void onFinished(const KaDeviceReqState *state, const TkError &err);

    QHash<const KaDeviceReqState *, Pending> m_pending;
    FailText m_moduleName;
};
