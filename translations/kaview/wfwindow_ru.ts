<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>WfViewChannelSelectionDialog</name>
    <message>
        <location filename="../../application/wfviewchannelselectiondialog.cpp" line="58"/>
        <location filename="../../application/wfviewchannelselectiondialog.cpp" line="98"/>
        <source>Clear selection</source>
        <translation>Снять выбор</translation>
    </message>
    <message>
        <location filename="../../application/wfviewchannelselectiondialog.cpp" line="59"/>
        <location filename="../../application/wfviewchannelselectiondialog.cpp" line="99"/>
        <source>Select All</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <location filename="../../application/wfviewchannelselectiondialog.cpp" line="97"/>
        <source>Waveform Channels Selection</source>
        <translation>Выбор каналов осциллограмм</translation>
    </message>
</context>
<context>
    <name>WfViewChannelSelectionModel</name>
    <message>
        <location filename="../../application/wfviewchannelselectionmodel.cpp" line="36"/>
        <source>En</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <location filename="../../application/wfviewchannelselectionmodel.cpp" line="76"/>
        <source>Module</source>
        <translation>Модуль</translation>
    </message>
    <message>
        <location filename="../../application/wfviewchannelselectionmodel.cpp" line="86"/>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
</context>
<context>
    <name>WfViewDeviceProgressWidget</name>
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="24"/>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="77"/>
        <source>Module</source>
        <translation>Модуль</translation>
    </message>
</context>
<context>
    <name>WfViewWidget</name>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="454"/>
        <source>Data stream receive error</source>
        <translation>Ошибка приёма потока данных</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="470"/>
        <source>The module %1 refused the waveform request</source>
        <translation>Модуль %1 отклонил запрос осциллограммы</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="558"/>
        <location filename="../../application/wfviewwidget.cpp" line="560"/>
        <source>Request waveform</source>
        <translation>Запросить осциллограмму</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="563"/>
        <source>Receive data stream</source>
        <translation>Принимать поток данных</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="564"/>
        <location filename="../../application/wfviewwidget.cpp" line="570"/>
        <source>Autorequest</source>
        <translation>Автозапрос</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="565"/>
        <location filename="../../application/wfviewwidget.cpp" line="571"/>
        <source>Read by events</source>
        <translation>Чтение по событиям</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="566"/>
        <source>Marks</source>
        <translation>Метки</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="567"/>
        <source>View Progress</source>
        <translation>Показывать ход чтения</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="568"/>
        <source>Window Type</source>
        <translation>Тип окна</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="569"/>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="577"/>
        <source>On</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="578"/>
        <source>Off</source>
        <translation>Выкл</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="581"/>
        <source>Time, ms</source>
        <translation>Время, мс</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="582"/>
        <source>Amplitude, V</source>
        <translation>Амплитуда, В</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="583"/>
        <source>Frequency, Hz</source>
        <translation>Частота, Гц</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="584"/>
        <source>Spectrum, dB</source>
        <translation>Спектр, дБ</translation>
    </message>
</context>
<context>
    <name>WfViewWindow</name>
    <message>
        <location filename="../../application/wfviewwindow.cpp" line="20"/>
        <source>Waveforms View</source>
        <translation>Просмотр осциллограмм</translation>
    </message>
</context>
</TS>
