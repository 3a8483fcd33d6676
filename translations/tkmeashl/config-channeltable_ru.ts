<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLChannelsModel</name>
    <message>
        <source> (%1, Severity: %2)</source>
        <translation> (%1, важность: %2)</translation>
    </message>
    <message>
        <source>Stateless</source>
        <translation>Без состояния</translation>
    </message>
    <message>
        <source>Stateful</source>
        <translation>С состоянием</translation>
    </message>
    <message>
        <source> (Framed)</source>
        <translation> (кадрами)</translation>
    </message>
    <message>
        <source>Channel name</source>
        <translation>Имя канала</translation>
    </message>
    <message>
        <source>Data type</source>
        <translation>Тип данных</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Min value</source>
        <translation>Мин. значение</translation>
    </message>
    <message>
        <source>Max value</source>
        <translation>Макс. значение</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Единица</translation>
    </message>
    <message>
        <source>Data source</source>
        <translation>Источник данных</translation>
    </message>
</context>
</TS>
