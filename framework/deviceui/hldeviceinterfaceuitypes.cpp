/*
 * Keeps one icon entry per interface kind that has a picture. Each entry is a function-local
 * static, built on first call and then returned by address for the rest of the program. Every
 * entry pairs the interface object with an icon loaded from the compiled resources, so the
 * resource bundle is registered before the icon is read. all() lists the four entries in a fixed
 * order, and find() searches them by interface equality.
 */
#include "framework/deviceui/hldeviceinterfaceuitypes.h"

#include "framework/deviceui/hldeviceinterfaceui.h"
#include "measurement/core/deviceinterface.h"
#include "measurement/core/deviceinterfaces.h"

#include <QIcon>

// Outside any namespace, as the resource macro needs.
static void initDeviceUiIcons()
{
    Q_INIT_RESOURCE(hlcommonicons);
}

namespace {

class IfaceUI : public HLDeviceInterfaceUI
{
public:
    IfaceUI(const TkMeas::DeviceInterface &iface, const QString &iconPath)
        : m_iface(iface)
    {
        // Registers the resources before QIcon reads the colon path, without which it would find
        // no image.
        initDeviceUiIcons();
        m_icon = QIcon(iconPath);
    }
    const TkMeas::DeviceInterface &iface() const override { return m_iface; }
    const QIcon &icon() const override { return m_icon; }

private:
    // A reference, so the object returned by DeviceInterfaces must outlive the entry.
    const TkMeas::DeviceInterface &m_iface;
    QIcon m_icon;
};

} // namespace

const HLDeviceInterfaceUI *HLDeviceInterfaceUITypes::usb()
{
    static const IfaceUI ui(TkMeas::DeviceInterfaces::usb(),
                            QStringLiteral(":/hlicons/devifaces/usb.png"));
    return &ui;
}

const HLDeviceInterfaceUI *HLDeviceInterfaceUITypes::pci()
{
    static const IfaceUI ui(TkMeas::DeviceInterfaces::pci(),
                            QStringLiteral(":/hlicons/devifaces/pci.png"));
    return &ui;
}

const HLDeviceInterfaceUI *HLDeviceInterfaceUITypes::pcie()
{
    static const IfaceUI ui(TkMeas::DeviceInterfaces::pcie(),
                            QStringLiteral(":/hlicons/devifaces/pci.png"));
    return &ui;
}

const HLDeviceInterfaceUI *HLDeviceInterfaceUITypes::ethernet()
{
    static const IfaceUI ui(TkMeas::DeviceInterfaces::ethernet(),
                            QStringLiteral(":/hlicons/devifaces/ethernet.png"));
    return &ui;
}

QList<const HLDeviceInterfaceUI *> HLDeviceInterfaceUITypes::all()
{
    return {usb(), pci(), pcie(), ethernet()};
}

const HLDeviceInterfaceUI *HLDeviceInterfaceUITypes::find(const TkMeas::DeviceInterface &iface)
{
    for (const HLDeviceInterfaceUI *ui : all()) {
        // The first equal interface wins, and an interface without an entry falls through to null.
        if (ui->iface() == iface)
            return ui;
    }
    return nullptr;
}
