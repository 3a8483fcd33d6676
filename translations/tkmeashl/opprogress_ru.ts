<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLDevCheckConnectionTask</name>
    <message>
        <location filename="../../framework/devices/hldevcheckconnectiontask.cpp" line="15" />
        <source>Check device connection</source>
        <translation>Проверка связи с устройством</translation>
    </message>
    <message>
        <location filename="../../framework/devices/hldevcheckconnectiontask.cpp" line="42" />
        <source>Cannot open specified device</source>
        <translation>Не удаётся открыть указанное устройство</translation>
    </message>
</context>
<context>
    <name>HLOpProgressIndication</name>
    <message>
        <location filename="../../framework/opprogress/hlopprogressindication.cpp" line="124" />
        <source>Operation finished successfully</source>
        <translation>Операция успешно завершена</translation>
    </message>
    <message>
        <location filename="../../framework/opprogress/hlopprogressindication.cpp" line="127" />
        <source>Operation finished with error</source>
        <translation>Операция завершена с ошибкой</translation>
    </message>
</context>
<context>
    <name>HLTaskErrors</name>
    <message>
        <location filename="../../framework/tasks/hltaskerrors.cpp" line="7" />
        <source>Operation cancelled</source>
        <translation>Операция отменена</translation>
    </message>
</context>
</TS>
