#pragma once

#include <QByteArray>
#include <QObject>

namespace Mdns {

class AbstractServer;
class ProberPrivate;
class Record;

// Makes sure no other host holds a record's name before it is taken: asks
// for the name for 2 s and, on each conflict, tries the name with "-2",
// "-3" and so on after its first label.
class Prober : public QObject
{
    Q_OBJECT

public:
    // Probes at once.
    Prober(AbstractServer *server, const Record &record, QObject *parent = nullptr);
    ~Prober() override;

signals:
    void nameConfirmed(const QByteArray &name);

private:
    ProberPrivate *const d;
};

} // namespace Mdns
