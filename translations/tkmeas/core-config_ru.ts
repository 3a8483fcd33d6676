<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TkMeas::DeviceConfig</name>
    <message>
        <location filename="../../measurement/core/deviceconfig.cpp" line="53"/>
        <source>Found configuration for invalid device type: expected %1, found %2</source>
        <translation>Найдена конфигурация для неверного типа устройства: ожидался %1, найден %2</translation>
    </message>
</context>
</TS>
