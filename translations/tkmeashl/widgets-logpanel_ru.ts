<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TkMeas::LogPanel</name>
    <message>
        <location filename="../../framework/widgets/logpanel.cpp" line="121"/>
        <source>Log</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <location filename="../../framework/widgets/logpanel.cpp" line="122"/>
        <source>Show log level</source>
        <translation>Показывать уровень журнала</translation>
    </message>
    <message>
        <location filename="../../framework/widgets/logpanel.cpp" line="123"/>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <location filename="../../framework/widgets/logpanel.cpp" line="124"/>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <location filename="../../framework/widgets/logpanel.cpp" line="125"/>
        <source>Recalculate rows size</source>
        <translation>Пересчитать высоту строк</translation>
    </message>
</context>
</TS>
