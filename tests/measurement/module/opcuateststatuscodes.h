#pragma once

#include <QHash>
#include <QMap>
#include <QString>

// The OPC UA standard's status codes as node-opcua, the test peer, tells
// them (tools/opcua-server/statuscodes.js): what the client's own names and
// values are held to, so that no test copies the client's table.
class OpcUaTestStatusCodes
{
public:
    // Asks node once; false with error() when it could not tell.
    bool load();
    QString error() const { return m_error; }

    bool contains(const QString &name) const { return m_byName.contains(name); }
    // The code of a name the standard has; 0xFFFFFFFF for one it has not,
    // which no status of the standard is.
    quint32 code(const QString &name) const { return m_byName.value(name, 0xFFFFFFFFu); }
    // Every code the standard names, with its name.
    const QMap<quint32, QString> &all() const { return m_byCode; }

private:
    QHash<QString, quint32> m_byName;
    QMap<quint32, QString> m_byCode;
    QString m_error;
};
