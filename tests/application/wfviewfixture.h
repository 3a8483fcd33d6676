#pragma once

#include "tests/application/kamodulecolumnfixture.h"

#include "application/kadevicewfchdata.h"
#include "framework/errors/hlerrordescription.h"
#include "framework/errors/hlerrorindication.h"
#include "measurement/module/kawfinfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QStringList>

// Helpers of the waveform window tests: a module configuration with named
// channels, frames as the poll task hands them on, the time a text tells,
// and the errors the program shows.
namespace WfViewFixture {

inline QSharedPointer<TkMeas::KaModuleConfig>
config(const TkMeas::KaModuleTypeInfo *type, int channels = 4,
       const QString &namePrefix = QStringLiteral("Bearing"))
{
    KaSimCfg::Records r;
    for (quint16 ch = 0; ch < channels; ++ch) {
        KaSimCfg::Channel c;
        c.ch = ch;
        r.channel(c);
        r.channelName(ch, QStringLiteral("%1 %2").arg(namePrefix).arg(ch + 1));
    }
    return KaColumnFixture::decodeConfig(r, type);
}

// A frame of id with one empty block per channel of the mask.
inline QList<QSharedPointer<KaDeviceWfChData>> frame(quint16 id, quint32 chMask,
                                                     quint32 samples = 0)
{
    auto info = QSharedPointer<TkMeas::KaWfInfo>::create();
    info->id = id;
    info->chMask = chMask;
    info->samplesPerCh = samples;
    QList<QSharedPointer<KaDeviceWfChData>> blocks;
    for (int ch = 0; ch < 32; ++ch) {
        if (chMask & (quint32(1) << ch))
            blocks << QSharedPointer<KaDeviceWfChData>::create(
                    info, QSharedPointer<TkMeas::KaWfChInfo>::create());
    }
    return blocks;
}

// The one clock time hh:mm:ss a text gives, today; null when it gives none.
inline QDateTime clockTimeIn(const QString &text)
{
    const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("\\b(\\d\\d:\\d\\d:\\d\\d)\\b")).match(text);
    if (!m.hasMatch())
        return QDateTime();
    return QDateTime(QDate::currentDate(),
                     QTime::fromString(m.captured(1), QStringLiteral("HH:mm:ss")));
}

// The texts of the errors the program shows, in their order, while this
// lives.
class ShownErrors : public QObject
{
public:
    ShownErrors()
    {
        connect(HLErrorIndication::instance(), &HLErrorIndication::error, this,
                [this](QSharedPointer<const HLErrorDescription> e) { m_texts << e->text(); });
    }
    const QStringList &texts() const { return m_texts; }

private:
    QStringList m_texts;
};

} // namespace WfViewFixture
