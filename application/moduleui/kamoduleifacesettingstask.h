#pragma once

#include "framework/tasks/hlbgsingleshottask.h"

#include <QSharedPointer>

#include <memory>

class HLDevicesOpenRequest;
class HLErrorTracker;

namespace TkMeas {
class DeviceRef;
class KaModule;
struct KaModuleIfaceSettings;
} // namespace TkMeas

// What the interface-settings read and write have in common: the module is
// opened through the device monitor, failures go to the error tracker, and
// with close-after set the module is closed again (when this task opened it
// and nobody else holds it).
class KaModuleIfaceSettingsTask : public HLBgSingleShotTask
{
    Q_OBJECT

public:
    // errors is not owned and must outlive the task.
    KaModuleIfaceSettingsTask(const TkMeas::DeviceRef *ref,
                              QSharedPointer<TkMeas::KaModuleIfaceSettings> settings,
                              bool closeAfter, HLErrorTracker *errors);
    ~KaModuleIfaceSettingsTask() override;

    // The referenced device is something else than a module.
    static TkError notAModule();

protected:
    void process(TkError &err) override;
    // Runs with the opened module; err is success on entry.
    virtual void processModule(TkMeas::KaModule &module, TkError &err) = 0;
    // After the module was closed (or left open), with the outcome.
    virtual void afterClose(const TkError &err) { Q_UNUSED(err) }
    virtual QString failureText() const = 0;

    const QSharedPointer<TkMeas::KaModuleIfaceSettings> &settings() const { return m_settings; }
    bool closeAfter() const { return m_closeAfter; }

private:
    std::unique_ptr<TkMeas::DeviceRef> m_ref;
    QSharedPointer<TkMeas::KaModuleIfaceSettings> m_settings;
    bool m_closeAfter;
    HLErrorTracker *m_errors;
};
