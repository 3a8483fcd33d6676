/*
 * Runs statuscodes.js in a node process of its own and reads each output line of a hex code and a
 * name into two maps, one by name and one by code. An END line carrying a count closes the output.
 * load() succeeds only when that END line arrived and its count equals the number of names taken,
 * so a cut-off or partly unreadable listing is reported rather than used.
 */
#include "opcuateststatuscodes.h"

#include "opcuatestserver.h"

#include "tests/peers/peerwait.h"

#include <QProcess>

bool OpcUaTestStatusCodes::load()
{
    // Cleared first so that a second load() never mixes in entries from an earlier one.
    m_byName.clear();
    m_byCode.clear();
    m_error.clear();
    if (!OpcUaTestServer::ensureInstalled(&m_error))
        return false;
    QProcess node;
    node.setWorkingDirectory(OpcUaTestServer::peerDir());
    node.start(QStringLiteral("node"), {QStringLiteral("statuscodes.js")});
    node.closeWriteChannel();
    QByteArray out;
    const bool ended = PeerWait::waitFor(node, QProcess::StandardOutput, out,
                                         [](const QByteArray &o) { return o.contains("\nEND "); });
    const QList<QByteArray> lines = out.split('\n');
    int told = -1;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        // END is checked before the hex parse, so its count is never taken as a code.
        if (words.first() == "END") {
            told = words.last().toInt();
            continue;
        }
        bool ok = false;
        const quint32 code = words.first().toUInt(&ok, 16);
        if (!ok)
            continue;
        const QString name = QString::fromLatin1(words.last());
        m_byName.insert(name, code);
        m_byCode.insert(code, name);
    }
    node.waitForFinished(5000);
    // Counted by name: a name printed twice counts once here, so the totals would differ and
    // load() fails.
    if (!ended || told < 0 || told != m_byName.size()) {
        m_error = PeerWait::report(QStringLiteral("node statuscodes.js (%1 codes read, %2 told)")
                                           .arg(m_byName.size())
                                           .arg(told),
                                   node, out);
        return false;
    }
    return true;
}
