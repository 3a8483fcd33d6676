#pragma once

#include "framework/config/hlconfigref.h"

#include <QList>
#include <QObject>

class HLConfigChannel;
class HLConfigChannelsRefEnabled;
class HLConfigChannelsRefFromSource;

// The ordered, owning list of the channels of one source (a configured
// device), with a reference to all of them and one to the enabled ones.
class HLConfigChannelsSource : public QObject, public HLConfigRef
{
    Q_OBJECT

public:
    HLConfigChannelsSource(HLConfig *cfg, QObject *parent);
    // Announces the removal of the channels still listed, then deletes them.
    ~HLConfigChannelsSource() override;

    virtual bool isEnabled() const = 0;
    virtual QString typePrefix() const = 0;
    virtual QString instanceText() const = 0;
    virtual QString displayText() const;
    virtual QString defaultName() const;
    virtual QString name() const = 0;
    // Whether sourceId() is final; channel keys are made only then.
    virtual bool hasValidId() const;

    // typePrefix() + "_" + instanceText().
    QString sourceId() const;
    const QList<HLConfigChannel *> &channels() const { return m_channels; }
    HLConfigChannelsRefFromSource *allChannelsRef() const { return m_allChannelsRef; }
    HLConfigChannelsRefEnabled *enabledChannelsRef() const { return m_enabledChannelsRef; }

signals:
    void channelsAppend(QList<HLConfigChannel *> chs);
    void channelsRemoved(QList<HLConfigChannel *> chs);
    void channelsMoved(QList<HLConfigChannel *> chs);
    void enabledStateChanged(bool en);
    void displayTextChanged(QString text);

public slots:
    // Takes ownership; an index outside the list appends. A channel already
    // listed is left where it is.
    void addChannel(HLConfigChannel *ch, int idx);
    void addChannel(HLConfigChannel *ch);
    // Deletes the channel later; nothing for a channel not listed.
    void removeChannel(HLConfigChannel *ch);

protected slots:
    void notifyEnabledStateChanged();
    void notifyDisplayTextChanged();

protected:
    // Announces the removal of every channel and deletes them at once. A
    // derived source calls it from its own destructor, while its virtual
    // operations still answer for the listeners.
    void clearChannels();

private:
    QList<HLConfigChannel *> m_channels;
    HLConfigChannelsRefFromSource *m_allChannelsRef;
    HLConfigChannelsRefEnabled *m_enabledChannelsRef;
};
