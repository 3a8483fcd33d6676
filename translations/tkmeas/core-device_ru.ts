<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TkMeas::Device</name>
    <message>
        <location filename="../../measurement/core/device.cpp" line="147"/>
        <source>Device opened successfully</source>
        <translation>Устройство успешно открыто</translation>
    </message>
    <message>
        <location filename="../../measurement/core/device.cpp" line="150"/>
        <source>Device open error</source>
        <translation>Ошибка открытия устройства</translation>
    </message>
    <message>
        <location filename="../../measurement/core/device.cpp" line="172"/>
        <source>Device closed successfully</source>
        <translation>Устройство успешно закрыто</translation>
    </message>
    <message>
        <location filename="../../measurement/core/device.cpp" line="174"/>
        <source>Device close error</source>
        <translation>Ошибка закрытия устройства</translation>
    </message>
</context>
<context>
    <name>TkMeas::DeviceInterfaces</name>
    <message>
        <location filename="../../measurement/core/deviceinterfaces.cpp" line="11"/>
        <source>Unknown</source>
        <translation>Неизвестный</translation>
    </message>
    <message>
        <location filename="../../measurement/core/deviceinterfaces.cpp" line="23"/>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <location filename="../../measurement/core/deviceinterfaces.cpp" line="35"/>
        <source>PCI</source>
        <translation>PCI</translation>
    </message>
    <message>
        <location filename="../../measurement/core/deviceinterfaces.cpp" line="47"/>
        <source>PCI-Express</source>
        <translation>PCI-Express</translation>
    </message>
    <message>
        <location filename="../../measurement/core/deviceinterfaces.cpp" line="59"/>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <location filename="../../measurement/core/deviceinterfaces.cpp" line="71"/>
        <source>MOX module</source>
        <translation>Модуль MOX</translation>
    </message>
    <message>
        <location filename="../../measurement/core/deviceinterfaces.cpp" line="83"/>
        <source>Local</source>
        <translation>Локальный</translation>
    </message>
</context>
<context>
    <name>TkMeas::DeviceRefMethods</name>
    <message>
        <location filename="../../measurement/core/devicerefmethods.cpp" line="11"/>
        <source>Serial Number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <location filename="../../measurement/core/devicerefmethods.cpp" line="23"/>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <location filename="../../measurement/core/devicerefmethods.cpp" line="35"/>
        <source>Network name</source>
        <translation>Сетевое имя</translation>
    </message>
    <message>
        <location filename="../../measurement/core/devicerefmethods.cpp" line="47"/>
        <source>Crate slot</source>
        <translation>Слот крейта</translation>
    </message>
</context>
<context>
    <name>TkMeas::DeviceTypeStdSeries</name>
    <message>
        <location filename="../../measurement/core/devicetypestdseries.cpp" line="11"/>
        <source>Unspecified</source>
        <translation>Не указана</translation>
    </message>
    <message>
        <location filename="../../measurement/core/devicetypestdseries.cpp" line="24"/>
        <source>Tessal</source>
        <translation>Tessal</translation>
    </message>
    <message>
        <location filename="../../measurement/core/devicetypestdseries.cpp" line="25"/>
        <source>Tessal System</source>
        <translation>Система Tessal</translation>
    </message>
    <message>
        <location filename="../../measurement/core/devicetypestdseries.cpp" line="37"/>
        <source>NOLA</source>
        <translation>NOLA</translation>
    </message>
    <message>
        <location filename="../../measurement/core/devicetypestdseries.cpp" line="38"/>
        <source>NOLA System</source>
        <translation>Система NOLA</translation>
    </message>
</context>
<context>
    <name>TkMeas::Log</name>
    <message>
        <location filename="../../measurement/core/log.cpp" line="35"/>
        <source>Critical Errors</source>
        <translation>Критические ошибки</translation>
    </message>
    <message>
        <location filename="../../measurement/core/log.cpp" line="35"/>
        <source>Errors</source>
        <translation>Ошибки</translation>
    </message>
    <message>
        <location filename="../../measurement/core/log.cpp" line="35"/>
        <source>Warnings</source>
        <translation>Предупреждения</translation>
    </message>
    <message>
        <location filename="../../measurement/core/log.cpp" line="36"/>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <location filename="../../measurement/core/log.cpp" line="36"/>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <location filename="../../measurement/core/log.cpp" line="36"/>
        <source>Debug 1</source>
        <translation>Отладка 1</translation>
    </message>
    <message>
        <location filename="../../measurement/core/log.cpp" line="37"/>
        <source>Debug 2</source>
        <translation>Отладка 2</translation>
    </message>
    <message>
        <location filename="../../measurement/core/log.cpp" line="37"/>
        <source>Debug 3</source>
        <translation>Отладка 3</translation>
    </message>
</context>
<context>
    <name>TkMeas::LogModel</name>
    <message>
        <location filename="../../measurement/core/logmodel.cpp" line="71"/>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <location filename="../../measurement/core/logmodel.cpp" line="73"/>
        <source>Level</source>
        <translation>Уровень</translation>
    </message>
    <message>
        <location filename="../../measurement/core/logmodel.cpp" line="75"/>
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
</context>
</TS>
