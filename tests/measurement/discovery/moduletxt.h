#pragma once

// The TXT record of an ACIN module (hardware row 7) as the module announces
// it, with all fifteen keys.

#include <QJsonObject>
#include <QString>

namespace ModuleTxt {

inline QJsonObject acin(const QString &family, const QString &serial)
{
    return {{"serial", serial},
            {"devname", family + "-ACIN"},
            {"modtype", family + "-ACIN"},
            {"devtype", "ACIN"},
            {"devrev", "1"},
            {"brdtype_id", "1"},
            {"brdtype", "ACIN-1"},
            {"fwver", "0.0.12"},
            {"hwtype", "ACIN"},
            {"hwrev", "1"},
            {"systype", family},
            {"clk_id", "0011223344556677"},
            {"devtype_id", "2"},
            {"devmod_id", "1"},
            {"system_id", "0"}};
}

} // namespace ModuleTxt
