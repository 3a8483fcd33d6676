<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>TkMeas::KaModuleOpcUaErrors</name>
    <message>
        <location filename="../../measurement/module/kamoduleopcuaerrors.cpp" line="24"/>
        <source>Acquisition channel paramaeters read request failed</source>
        <translation>Не удалось выполнить запрос чтения параметров канала сбора данных</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamoduleopcuaerrors.cpp" line="29"/>
        <source>Acquisition channels raw data subscription create request failed</source>
        <translation>Не удалось создать подписку на исходные данные каналов сбора данных</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamoduleopcuaerrors.cpp" line="35"/>
        <source>Acquisition channels monitored items create request failed</source>
        <translation>Не удалось создать отслеживаемые элементы каналов сбора данных</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamoduleopcuaerrors.cpp" line="41"/>
        <source>Acquisition channels data receive error</source>
        <translation>Ошибка приёма данных каналов сбора данных</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamoduleopcuaerrors.cpp" line="47"/>
        <source>Acquisition channel %1 sample rate %2 Hz is not valid</source>
        <translation>Недопустимая частота дискретизации канала сбора данных %1: %2 Гц</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamoduleopcuaerrors.cpp" line="53"/>
        <source>Acquisition channel %1 precise sample rate %2 Hz disagrees with its sample rate %3 Hz</source>
        <translation>Точная частота дискретизации канала сбора данных %1 (%2 Гц) не согласуется с его частотой дискретизации %3 Гц</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamoduleopcuaerrors.cpp" line="63"/>
        <source>Invalid acquisition channel stream index %1</source>
        <translation>Недопустимый индекс потока канала сбора данных %1</translation>
    </message>
</context>
</TS>
