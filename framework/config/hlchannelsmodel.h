#pragma once

#include "framework/config/hlconfigchannelsref.h"
#include "framework/config/hlmodelrowchannelprovider.h"
#include "tableview/tableparamsmodel.h"

#include <QList>
#include <QPointer>

class HLConfigChannel;
class HLConfigChannelDataDescr;

// The channels of one channel reference as table rows, in the reference's
// order, kept in step with the reference and with each listed channel's
// settings and value description. The columns are a subclass's.
class HLChannelsModel : public TableParamsModel<HLConfigChannel>, public HLModelRowChannelProvider
{
    Q_OBJECT

public:
    explicit HLChannelsModel(QObject *parent = nullptr);
    ~HLChannelsModel() override;

    const HLConfigChannelsRef *ref() const { return m_ref; }
    HLConfigChannel *channel(int row) const override;
    int channelRow(const HLConfigChannel *ch) const;

public slots:
    void setRef(const HLConfigChannelsRef *ref);

protected:
    virtual void connectChannel(HLConfigChannel *ch);
    virtual void disconnectChannel(HLConfigChannel *ch);
    // The lowest row that leaving a reference takes away.
    virtual int firstChannelRow() const { return 0; }

    int rowOfDataDescr(const HLConfigChannelDataDescr *descr) const;

private slots:
    void addChannels(QList<HLConfigChannel *> chs);
    void removeChannels(QList<HLConfigChannel *> chs);
    void moveChannels(QList<HLConfigChannel *> chs);
    void onChannelConfigChanged();
    void onChannelDataParamsChanged();

private:
    void followRef(bool follow);
    int refIndex(HLConfigChannel *ch) const;
    // A row to another place, both inside the rows; the channel stays
    // followed.
    void moveRow(int from, int to);
    // The held reference's rows of its notice when they fit it, else empty.
    HLConfigChannelsRefRows noticeRows(const QList<HLConfigChannel *> &chs) const;

    QPointer<const HLConfigChannelsRef> m_ref;
};
