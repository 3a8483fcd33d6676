<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLChannelDataTypesKa</name>
    <message>
        <source>Acquisition Channel</source>
        <translation>Канал сбора данных</translation>
    </message>
    <message>
        <source>Measurement Channel</source>
        <translation>Канал измерения</translation>
    </message>
    <message>
        <source>Event Channel</source>
        <translation>Канал события</translation>
    </message>
    <message>
        <source>Waveform Source Channel</source>
        <translation>Канал источника осциллограмм</translation>
    </message>
</context>
<context>
    <name>HLConfigChannelKaAcq</name>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
</context>
<context>
    <name>HLConfigChannelKaRefAcq</name>
    <message>
        <source>AIN %1</source>
        <translation>AIN %1</translation>
    </message>
</context>
<context>
    <name>HLConfigChannelKaRefDin</name>
    <message>
        <source>DIN %1</source>
        <translation>DIN %1</translation>
    </message>
</context>
<context>
    <name>HLConfigChannelKaRefEvent</name>
    <message>
        <source>Event %1</source>
        <translation>Событие %1</translation>
    </message>
</context>
</TS>
