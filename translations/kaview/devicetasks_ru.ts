<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>KaDeviceTaskErrors</name>
    <message>
        <location filename="../../application/kadevicetaskerrors.cpp" line="9"/>
        <source>Waveform %1 announces an invalid number of samples per channel: %2</source>
        <translation>Осциллограмма %1 сообщает недопустимое число отсчётов на канал: %2</translation>
    </message>
    <message>
        <location filename="../../application/kadevicetaskerrors.cpp" line="17"/>
        <source>Stream frame time of %1 ms is out of range</source>
        <translation>Длительность кадра потока %1 мс вне допустимого диапазона</translation>
    </message>
    <message>
        <location filename="../../application/kadevicetaskerrors.cpp" line="22"/>
        <source>The request carries no request data</source>
        <translation>Запрос не содержит данных запроса</translation>
    </message>
    <message>
        <location filename="../../application/kadevicetaskerrors.cpp" line="27"/>
        <source>The module did not announce the requested waveform</source>
        <translation>Модуль не объявил запрошенную осциллограмму</translation>
    </message>
</context>
</TS>
