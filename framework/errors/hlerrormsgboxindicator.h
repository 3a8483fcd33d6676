#pragma once

#include "framework/errors/hlerrordescription.h"

#include <QList>
#include <QObject>

// Shows every reported error in a modal message box titled "Error" over the
// current top window. Errors that arrive while a box is open wait and are
// shown one after another; an error identical to one already open or waiting
// is dropped, so a burst of the same failure gives one box.
class HLErrorMsgBoxIndicator : public QObject
{
    Q_OBJECT

public:
    HLErrorMsgBoxIndicator(const QList<QObject *> &sources, QObject *parent = nullptr);

public slots:
    void showError(QSharedPointer<const HLErrorDescription> errDescr);
    void showErrorMsg(QString msg, TkError err);
    void showCaptionError(QString text, QString caption);
    void showCaptionError(QString text);

private:
    struct Box
    {
        QString caption;
        QString text;
        bool operator==(const Box &other) const
        {
            return caption == other.caption && text == other.text;
        }
    };
    void enqueue(const Box &box);

    QList<Box> m_waiting;
    Box m_shown;
    bool m_showing = false;
};
