<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>KaModuleIfaceSettingsDialog</name>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingsdialog.cpp" line="109" />
        <source>Interface Settings</source>
        <translation>Настройки интерфейса</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingsdialog.cpp" line="110" />
        <source>Write settings</source>
        <translation>Записать настройки</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingsdialog.cpp" line="111" />
        <source>Read settings</source>
        <translation>Прочитать настройки</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingsdialog.cpp" line="112" />
        <source>Read interface settings</source>
        <translation>Прочитать настройки интерфейса</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingsdialog.cpp" line="160" />
        <source>Module interface settings are written successfully!</source>
        <translation>Настройки интерфейса модуля успешно записаны!</translation>
    </message>
</context>
<context>
    <name>KaModuleIfaceSettingsReadTask</name>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingsreadtask.cpp" line="13" />
        <source>Read module interface settings</source>
        <translation>Чтение настроек интерфейса модуля</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingsreadtask.cpp" line="32" />
        <source>Cannot read device interface settings</source>
        <translation>Не удаётся прочитать настройки интерфейса устройства</translation>
    </message>
</context>
<context>
    <name>KaModuleIfaceSettingsTask</name>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingstask.cpp" line="23" />
        <source>Specified device is not a module</source>
        <translation>Указанное устройство не является модулем</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingstask.cpp" line="31" />
        <location filename="../../application/moduleui/kamoduleifacesettingstask.cpp" line="38" />
        <source>Cannot open specified device</source>
        <translation>Не удаётся открыть указанное устройство</translation>
    </message>
</context>
<context>
    <name>KaModuleIfaceSettingsWidget</name>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingswidget.cpp" line="59" />
        <source>Device Network Name</source>
        <translation>Сетевое имя устройства</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingswidget.cpp" line="60" />
        <source>Auto get IP-parameters</source>
        <translation>Получать IP-параметры автоматически</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingswidget.cpp" line="61" />
        <source>Manual IP-parameters</source>
        <translation>IP-параметры вручную</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingswidget.cpp" line="62" />
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingswidget.cpp" line="63" />
        <source>IP Mask</source>
        <translation>Маска IP</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingswidget.cpp" line="64" />
        <source>IP Gate</source>
        <translation>IP-шлюз</translation>
    </message>
</context>
<context>
    <name>KaModuleIfaceSettingsWriteTask</name>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingswritetask.cpp" line="16" />
        <source>Write module interface settings</source>
        <translation>Запись настроек интерфейса модуля</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleifacesettingswritetask.cpp" line="44" />
        <source>Cannot write device interface settings</source>
        <translation>Не удаётся записать настройки интерфейса устройства</translation>
    </message>
</context>
<context>
    <name>KaModuleInfoWidget</name>
    <message>
        <location filename="../../application/moduleui/kamoduleinfowidget.cpp" line="8" />
        <source>Firmware version</source>
        <translation>Версия прошивки</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleinfowidget.cpp" line="9" />
        <source>Clock ID</source>
        <translation>Идентификатор часов</translation>
    </message>
</context>
<context>
    <name>KaModuleManualAddIpAddrConfigWidget</name>
    <message>
        <location filename="../../application/moduleui/kamodulemanualaddipaddrconfigwidget.cpp" line="47" />
        <source>IP Connection Parameters</source>
        <translation>Параметры подключения по IP</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamodulemanualaddipaddrconfigwidget.cpp" line="47" />
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
</context>
<context>
    <name>KaModuleManualAddNetSvcConfigWidget</name>
    <message>
        <location filename="../../application/moduleui/kamodulemanualaddnetsvcconfigwidget.cpp" line="51" />
        <source>Network Name Connection Parameters</source>
        <translation>Параметры подключения по сетевому имени</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamodulemanualaddnetsvcconfigwidget.cpp" line="51" />
        <source>Device network name</source>
        <translation>Сетевое имя устройства</translation>
    </message>
</context>
<context>
    <name>KaModuleManualAddParamsWidget</name>
    <message>
        <location filename="../../application/moduleui/kamodulemanualaddparamswidget.cpp" line="68" />
        <source>Connection timeout</source>
        <translation>Тайм-аут подключения</translation>
    </message>
</context>
<context>
    <name>KaModuleManualAddWidget</name>
    <message>
        <location filename="../../application/moduleui/kamodulemanualaddwidget.cpp" line="39" />
        <source>Network name</source>
        <translation>Сетевое имя</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamodulemanualaddwidget.cpp" line="75" />
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamodulemanualaddwidget.cpp" line="121" />
        <location filename="../../application/moduleui/kamodulemanualaddwidget.cpp" line="190" />
        <source>Connection Method</source>
        <translation>Способ подключения</translation>
    </message>
    <message>
        <location filename="../../application/moduleui/kamoduleeditingui.cpp" line="21" />
        <source>Module modifications</source>
        <translation>Модификации модуля</translation>
    </message>
</context>
<context>
    <name>KaModulePlugin</name>
    <message>
        <location filename="../../application/kamoduleplugin.cpp" line="179" />
        <source>Net name: %1</source>
        <translation>Сетевое имя: %1</translation>
    </message>
    <message>
        <location filename="../../application/kamoduleplugin.cpp" line="183" />
        <source>IP: %1</source>
        <translation>IP: %1</translation>
    </message>
</context>
</TS>
