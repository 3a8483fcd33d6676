#include "framework/tasks/hlresponserequest.h"
#include "framework/tasks/hlresponserequestprocessor.h"

#include "stopwait.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(HLResponseRequest *)

namespace {

// Answers twice the question, in the thread it lives in.
class Doubler : public HLResponseRequestProcessor
{
    Q_OBJECT
public:
    std::atomic<QThread *> answeredIn{nullptr};

protected:
    void processRequest(HLResponseRequest *req) override
    {
        req->answer = req->question.toInt() * 2;
        answeredIn = QThread::currentThread();
    }
};

} // namespace

class tst_HLResponseRequestProcessor : public QObject
{
    Q_OBJECT
private slots:
    void workerGetsItsAnswer();
};

// A worker that holds the request's lock, asks the processor of this thread
// and waits on the request's condition is woken with the answer.
void tst_HLResponseRequestProcessor::workerGetsItsAnswer()
{
    qRegisterMetaType<HLResponseRequest *>("HLResponseRequest*");
    Doubler processor;
    connect(&processor, &HLResponseRequestProcessor::startRequest, &processor,
            &HLResponseRequestProcessor::onRequst);
    HLResponseRequest request;
    request.question = 21;
    std::atomic_bool woken{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QMutexLocker locker(&request.mutex);
        emit processor.startRequest(&request);
        woken = request.answered.wait(&request.mutex, QDeadlineTimer(stopWaitMs()));
    }));
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 2 * stopWaitMs());
    QVERIFY(worker->wait(5000));
    QVERIFY2(woken, "the worker was not woken: its wait ran out");
    QCOMPARE(request.answer.toInt(), 42);
    QCOMPARE(processor.answeredIn.load(), QThread::currentThread());
}

QTEST_GUILESS_MAIN(tst_HLResponseRequestProcessor)
#include "tst_hlresponserequestprocessor.moc"
