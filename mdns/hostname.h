#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace Mdns {

class AbstractServer;
class HostnamePrivate;

// Claims a host name in the local domain (the machine's name with dots as
// dashes, "-2", "-3" ... on conflict) and answers address questions for it
// once claimed. Claims the name again now and then, so a name lost to a
// conflict comes back when the other host has gone.
class Hostname : public QObject
{
    Q_OBJECT

public:
    // Claims the machine's own host name at once.
    explicit Hostname(AbstractServer *server, QObject *parent = nullptr);
    // Claims localHostName instead of the machine's name.
    Hostname(AbstractServer *server, const QString &localHostName, QObject *parent = nullptr);
    ~Hostname() override;

    bool isRegistered() const;
    // The claimed name, full form ending in ".local."; empty until claimed.
    QByteArray hostname() const;

signals:
    void hostnameChanged(const QByteArray &hostname);

private:
    HostnamePrivate *const d;
};

} // namespace Mdns
