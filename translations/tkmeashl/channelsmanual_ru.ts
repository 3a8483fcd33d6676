<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLChannelsRefManualMultipleParamsWidget</name>
    <message>
        <source>Add...</source>
        <translation>Добавить...</translation>
    </message>
    <message>
        <source>Add channels after the selected rows</source>
        <translation>Добавить каналы после выделенных строк</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Remove the selected channels</source>
        <translation>Удалить выделенные каналы</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Переместить вверх</translation>
    </message>
    <message>
        <source>Move the selected channels one row up</source>
        <translation>Переместить выделенные каналы на строку вверх</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Переместить вниз</translation>
    </message>
    <message>
        <source>Move the selected channels one row down</source>
        <translation>Переместить выделенные каналы на строку вниз</translation>
    </message>
</context>
<context>
    <name>HLChannelsSelectionDialog</name>
    <message>
        <source>Channels Addition</source>
        <translation>Добавление каналов</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
</context>
</TS>
