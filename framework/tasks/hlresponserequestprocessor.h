#pragma once

#include "framework/tasks/hlresponserequest.h"

#include <QObject>

// Answers HLResponseRequests in the thread it lives in.
class HLResponseRequestProcessor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void startRequest(HLResponseRequest *req);

public slots:
    void onRequst(HLResponseRequest *req);

protected:
    virtual void processRequest(HLResponseRequest *req) = 0;
};
