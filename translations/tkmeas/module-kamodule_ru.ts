<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TkMeas::KaModule</name>
    <message>
        <location filename="../../measurement/module/kadevicerefnetsvc.cpp" line="90"/>
        <source>Net Name</source>
        <translation>Сетевое имя</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kadevicerefipaddr.cpp" line="107"/>
        <source>IP</source>
        <translation>IP</translation>
    </message>
</context>
</TS>
