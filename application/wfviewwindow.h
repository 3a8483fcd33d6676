#pragma once

#include <QList>
#include <QMainWindow>
#include <QSharedPointer>

class WfViewChannelInfo;
class WfViewWidget;

// The waveform window of the chosen channels. Closing it stops the
// modules' waveform reads and any stream it started; its owner deletes it
// on closed().
class WfViewWindow : public QMainWindow
{
    Q_OBJECT

public:
    WfViewWindow(QWidget *parent, QList<QSharedPointer<WfViewChannelInfo>> channels);
    ~WfViewWindow() override;

    WfViewWidget *widget() const { return m_widget; }

signals:
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    WfViewWidget *m_widget;
};
