<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QSimplePlot</name>
    <message>
        <source>Показать все графики</source>
        <translation>Show All Graphs</translation>
    </message>
    <message>
        <source>Скрыть все графики</source>
        <translation>Hide All Graphs</translation>
    </message>
    <message>
        <source>Настройки осей...</source>
        <translation>Axis Settings...</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Graphs</translation>
    </message>
</context>
<context>
    <name>QSimplePlotConfigDialog</name>
    <message>
        <source>Настройки графика</source>
        <translation>Plot Settings</translation>
    </message>
    <message>
        <source>Ось X</source>
        <translation>X Axis</translation>
    </message>
    <message>
        <source>Ось Y</source>
        <translation>Y Axis</translation>
    </message>
    <message>
        <source>Автомасштаб</source>
        <translation>Auto-scale</translation>
    </message>
    <message>
        <source>Минимальное значение</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Максимальное значение</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Минимальное значение должно быть меньше максимального</source>
        <translation>The minimum must be less than the maximum</translation>
    </message>
</context>
</TS>
