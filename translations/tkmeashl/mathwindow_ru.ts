<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLConfigMathWindowTypes</name>
    <message>
        <source>Ractangle</source>
        <translation>Прямоугольное</translation>
    </message>
    <message>
        <source>Hann (Hanning)</source>
        <translation>Ханна (Хеннинга)</translation>
    </message>
    <message>
        <source>Hamming</source>
        <translation>Хэмминга</translation>
    </message>
    <message>
        <source>Exact Blackman</source>
        <translation>Точное Блэкмана</translation>
    </message>
    <message>
        <source>Blackman</source>
        <translation>Блэкмана</translation>
    </message>
    <message>
        <source>4-Term Blackman–Harris</source>
        <translation>4-членное Блэкмана–Харриса</translation>
    </message>
    <message>
        <source>7-Term Blackman–Harris</source>
        <translation>7-членное Блэкмана–Харриса</translation>
    </message>
    <message>
        <source>Blackman-Nuttall</source>
        <translation>Блэкмана–Наттолла</translation>
    </message>
</context>
</TS>