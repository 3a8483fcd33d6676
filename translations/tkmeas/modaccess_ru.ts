<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TkMeas::KaAcqChannelConfig</name>
    <message>
        <location filename="../../measurement/config/kaacqchannelconfig.cpp"/>
        <source>Acquisition channel %1: the channel type offers no measurement group &quot;%2&quot;; its measurements were kept as unknown measurements without their settings</source>
        <translation>Канал сбора данных %1: тип канала не предусматривает группу измерений «%2»; её измерения сохранены как неизвестные, без их настроек</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaAcqConfig</name>
    <message>
        <location filename="../../measurement/config/kaacqconfig.cpp"/>
        <source>Acquisition channels %1 to %2 of the document were not loaded: a module has at most %3</source>
        <translation>Каналы сбора данных с %1 по %2 из документа не загружены: у модуля их не более %3</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaDinConfig</name>
    <message>
        <location filename="../../measurement/config/kadinconfig.cpp"/>
        <source>Discrete inputs %1 to %2 of the document were not loaded: a module has at most %3</source>
        <translation>Дискретные входы с %1 по %2 из документа не загружены: у модуля их не более %3</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaDoutConfig</name>
    <message>
        <location filename="../../measurement/config/kadoutconfig.cpp"/>
        <source>High-power relays %1 to %2 of the document were not loaded: a module has at most %3</source>
        <translation>Силовые реле с %1 по %2 из документа не загружены: у модуля их не более %3</translation>
    </message>
    <message>
        <location filename="../../measurement/config/kadoutconfig.cpp"/>
        <source>Low-power relays %1 to %2 of the document were not loaded: a module has at most %3</source>
        <translation>Маломощные реле с %1 по %2 из документа не загружены: у модуля их не более %3</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaErrors</name>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp"/>
        <source>Command data of %1 bytes exceeds the %2 bytes a command can carry; the request was not sent</source>
        <translation>Данные команды (%1 байт) больше %2 байт, которые вмещает команда; запрос не отправлен</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp"/>
        <source>Acquisition channel %1 is outside 0 to %2; the request was not sent</source>
        <translation>Канал сбора данных %1 вне диапазона от 0 до %2; запрос не отправлен</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp"/>
        <source>A waveform read of %1 samples is outside 1 to %2; the request was not sent</source>
        <translation>Чтение осциллограммы из %1 отсчётов вне диапазона от 1 до %2; запрос не отправлен</translation>
    </message>
</context>
<context>
    <name>TkMeas::StdErrors</name>
    <message>
        <location filename="../../measurement/core/stderrors.cpp"/>
        <source>Synchronous output did not stop within %1 ms</source>
        <translation>Синхронный вывод не остановился за %1 мс</translation>
    </message>
</context>
</TS>
