#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

namespace TkMeas {
class Unit;

// One diagnostic ADC channel a module reports.
class KaDiagnosticAdcChInfo
{
public:
    virtual quint8 number() const = 0;
    virtual QString displayName() const = 0;
    virtual const Unit &unit() const = 0;
    virtual ~KaDiagnosticAdcChInfo() = default;

protected:
    constexpr KaDiagnosticAdcChInfo() = default;
    KaDiagnosticAdcChInfo(const KaDiagnosticAdcChInfo &) = delete;
    KaDiagnosticAdcChInfo &operator=(const KaDiagnosticAdcChInfo &) = delete;
};

// The channels every module has.
class KaDiagnosticAdcStdChsInfo
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaDiagnosticAdcStdChsInfo)

public:
    static const KaDiagnosticAdcChInfo *vref();
    static const KaDiagnosticAdcChInfo *tmcu();
    static const KaDiagnosticAdcChInfo *upow();
};

// The voltage of high-power relay i, channel number i + 8.
class KaDiagnosticAdcHpRelChInfo : public KaDiagnosticAdcChInfo
{
public:
    static constexpr int count = 8;

    // Relay i of 0 .. count - 1; null for an index outside.
    static const KaDiagnosticAdcHpRelChInfo *channel(int i);

    int relayIndex() const { return m_index; }
    quint8 number() const override { return quint8(m_index + 8); }
    QString displayName() const override;
    const Unit &unit() const override;

private:
    explicit constexpr KaDiagnosticAdcHpRelChInfo(int index)
        : m_index(index)
    { }

    qint32 m_index;
};

} // namespace TkMeas
