/*
 * Declares the unfiltered reference over one source. channels() and its notices come straight from
 * the source, and baseRef() is the reference itself. It has no plugin and stores nothing of its
 * own on load or save.
 */
#pragma once

#include "framework/config/hlconfigchannelsref.h"

class HLConfigChannelsSource;

// All channels of one source, in the source's order.
class HLConfigChannelsRefFromSource : public HLConfigChannelsRef
{
    Q_OBJECT

public:
    explicit HLConfigChannelsRefFromSource(HLConfigChannelsSource *source);
    ~HLConfigChannelsRefFromSource() override;

    HLConfigChannelsSource *source() const { return m_source; }

    HLConfigChannelsRefPlugin *plugin() const override { return nullptr; }
    QList<HLConfigChannel *> channels() const override;
    HLConfigChannelsRef *clone() const override;
    HLConfigChannelsRef *baseRef() override { return this; }
    bool isFiltered() const override { return false; }

protected:
    void refLoad(const QJsonObject &, TkError &) override { }
    void refSave(QJsonObject &) override { }

private:
    // Not owned; the source is this reference's parent.
    HLConfigChannelsSource *m_source;
};
