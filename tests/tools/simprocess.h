#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QVector>

#include <modbus/modbus.h>

#include <memory>

// Runs tools/kamodule-sim on loopback for one test, with a libmodbus client
// connected to it and its control socket at hand.
class SimProcess
{
public:
    ~SimProcess();
    bool start(const QStringList &args = {});
    void stop();
    int port() const { return m_port; }
    QString control(const QString &line); // the reply line

    // A libmodbus client with the given response time-out.
    modbus_t *connect(int timeoutMs = 2000);
    void disconnect();
    modbus_t *ctx() const { return m_ctx; }

    // Reads count registers at register number reg (counting from 1).
    QByteArray readRegs(int reg, int count, int *rc = nullptr);
    // One mailbox exchange: request image (header + payload), 118-register response.
    QByteArray mailbox(quint16 cmd, quint16 seq, const QByteArray &payload, int *rc = nullptr);
    // Selects (id, ch, offset) at 0xF00C and reads count registers of a window.
    QByteArray wfWindow(quint16 id, quint16 ch, quint32 offset, int reg, int count,
                        int *rc = nullptr);

    static QString program();

private:
    QProcess m_proc;
    QTcpSocket m_control;
    int m_port = 0;
    int m_controlPort = 0;
    modbus_t *m_ctx = nullptr;
};
