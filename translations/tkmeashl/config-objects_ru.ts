<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLChannelDataTypes</name>
    <message>
        <source>Discrete Samples</source>
        <translation>Дискретные отсчёты</translation>
    </message>
</context>
<context>
    <name>HLConfigChannelDirections</name>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Выход</translation>
    </message>
</context>
<context>
    <name>HLDeviceStdClasses</name>
    <message>
        <source>Ka Module</source>
        <translation>Модуль Ka</translation>
    </message>
</context>
</TS>
