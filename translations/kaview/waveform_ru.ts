<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QSimplePlot</name>
    <message>
        <source>Показать все графики</source>
        <translation>Показать все графики</translation>
    </message>
    <message>
        <source>Скрыть все графики</source>
        <translation>Скрыть все графики</translation>
    </message>
    <message>
        <source>Настройки осей...</source>
        <translation>Настройки осей...</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Графики</translation>
    </message>
</context>
<context>
    <name>QSimplePlotConfigDialog</name>
    <message>
        <source>Настройки графика</source>
        <translation>Настройки графика</translation>
    </message>
    <message>
        <source>Ось X</source>
        <translation>Ось X</translation>
    </message>
    <message>
        <source>Ось Y</source>
        <translation>Ось Y</translation>
    </message>
    <message>
        <source>Автомасштаб</source>
        <translation>Автомасштаб</translation>
    </message>
    <message>
        <source>Минимальное значение</source>
        <translation>Минимальное значение</translation>
    </message>
    <message>
        <source>Максимальное значение</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Минимальное значение должно быть меньше максимального</source>
        <translation>Минимальное значение должно быть меньше максимального</translation>
    </message>
</context>
</TS>
