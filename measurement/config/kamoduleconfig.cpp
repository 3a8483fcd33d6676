/*
 * Owns the KaConfig root of one module. The default constructor creates an empty root, clone()
 * deep-copies it through KaConfig's copy constructor, and the destructor deletes it.
 */
#include "measurement/config/kamoduleconfig.h"

#include "measurement/config/kaconfig.h"

namespace TkMeas {

KaModuleConfig::KaModuleConfig()
    : KaModuleConfig(new KaConfig)
{ }

KaModuleConfig::KaModuleConfig(KaConfig *root)
    : m_root(root)
{
    init();
}

KaModuleConfig::~KaModuleConfig()
{
    delete m_root;
}

DeviceConfigIface *KaModuleConfig::devSpecificConfig() const
{
    return m_root;
}

QString KaModuleConfig::devTypeName() const
{
    static const QString name = QStringLiteral("KA");
    return name;
}

DeviceConfig *KaModuleConfig::clone() const
{
    return new KaModuleConfig(new KaConfig(*m_root));
}

} // namespace TkMeas
