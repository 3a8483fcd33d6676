<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QLineEdit</name>
    <message>
        <location filename="../../framework/widgets/hltexteditactionsfabric.cpp" line="38" />
        <source>Cu&amp;t</source>
        <translation>В&amp;ырезать</translation>
    </message>
    <message>
        <location filename="../../framework/widgets/hltexteditactionsfabric.cpp" line="44" />
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <location filename="../../framework/widgets/hltexteditactionsfabric.cpp" line="50" />
        <source>&amp;Paste</source>
        <translation>Вст&amp;авить</translation>
    </message>
    <message>
        <location filename="../../framework/widgets/hltexteditactionsfabric.cpp" line="56" />
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <location filename="../../framework/widgets/hltexteditactionsfabric.cpp" line="62" />
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
</context>
</TS>