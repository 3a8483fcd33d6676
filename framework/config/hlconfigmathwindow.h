#pragma once

#include "framework/config/hlconfigobject.h"

#include <QList>

class HLConfigMathWindowType;

// A stored choice of one FFT window type among the allowed ones. Types are
// held and compared as the catalogue's singletons.
class HLConfigMathWindow : public HLConfigObject
{
    Q_OBJECT

public:
    explicit HLConfigMathWindow(HLConfig *config, QObject *parent = nullptr);
    HLConfigMathWindow(const HLConfigMathWindow &other);
    HLConfigMathWindow &operator=(const HLConfigMathWindow &other);
    ~HLConfigMathWindow() override;

    const HLConfigMathWindowType *type() const { return m_type; }
    const HLConfigMathWindowType *defaultType() const { return m_defaultType; }
    const QList<const HLConfigMathWindowType *> &types() const { return m_types; }
    void setDefaultType(const HLConfigMathWindowType *type) { m_defaultType = type; }
    void setTypes(const QList<const HLConfigMathWindowType *> &types) { m_types = types; }

public slots:
    // Nothing when type is the current one or not among the allowed types.
    void setType(const HLConfigMathWindowType *type);

protected:
    void configLoad(const QJsonObject &json, TkError &err) override;
    void configSave(QJsonObject &json) override;

private:
    const HLConfigMathWindowType *m_defaultType;
    const HLConfigMathWindowType *m_type;
    QList<const HLConfigMathWindowType *> m_types;
};
