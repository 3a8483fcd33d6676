<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLDeviceManualAddDialog</name>
    <message>
        <location filename="../../framework/deviceui/hldevicemanualadddialog.cpp" line="129" />
        <source>Add Device</source>
        <translation>Добавление устройства</translation>
    </message>
    <message>
        <location filename="../../framework/deviceui/hldevicemanualadddialog.cpp" line="132" />
        <source>Device series</source>
        <translation>Серия устройств</translation>
    </message>
    <message>
        <location filename="../../framework/deviceui/hldevicemanualadddialog.cpp" line="134" />
        <source>Device type</source>
        <translation>Тип устройства</translation>
    </message>
    <message>
        <location filename="../../framework/deviceui/hldevicemanualadddialog.cpp" line="135" />
        <source>Check connection</source>
        <translation>Проверить связь</translation>
    </message>
    <message>
        <location filename="../../framework/deviceui/hldevicemanualadddialog.cpp" line="136" />
        <source>Interface settings...</source>
        <translation>Настройки интерфейса...</translation>
    </message>
    <message>
        <location filename="../../framework/deviceui/hldevicemanualadddialog.cpp" line="216" />
        <source>Connection check done successfully!</source>
        <translation>Проверка связи успешно выполнена!</translation>
    </message>
</context>
<context>
    <name>HLDeviceManualAddStdWidget</name>
    <message>
        <location filename="../../framework/deviceui/hldevicemanualaddstdwidget.cpp" line="67" />
        <location filename="../../framework/deviceui/hldevicemanualaddstdwidget.cpp" line="177" />
        <source>Serial Number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <location filename="../../framework/deviceui/hldevicemanualaddstdwidget.cpp" line="86" />
        <location filename="../../framework/deviceui/hldevicemanualaddstdwidget.cpp" line="174" />
        <source>Device type</source>
        <translation>Тип устройства</translation>
    </message>
</context>
<context>
    <name>HLDeviceStdInfoWidget</name>
    <message>
        <location filename="../../framework/deviceui/hldevicestdinfowidget.cpp" line="13" />
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <location filename="../../framework/deviceui/hldevicestdinfowidget.cpp" line="14" />
        <source>Serial Number</source>
        <translation>Серийный номер</translation>
    </message>
</context>
</TS>
