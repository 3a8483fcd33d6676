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
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="96"/>
        <source>The connection to the module was lost</source>
        <translation>Соединение с модулем потеряно</translation>
    </message>
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="120"/>
        <source>Not received (%1)</source>
        <translation>Не получена (%1)</translation>
    </message>
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="123"/>
        <source>The waveform was not received</source>
        <translation>Осциллограмма не получена</translation>
    </message>
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="124"/>
        <source>The waveform was not received: %1</source>
        <translation>Осциллограмма не получена: %1</translation>
    </message>
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="169"/>
        <source>Refused, next request at %1</source>
        <translation>Отклонён, следующий запрос в %1</translation>
    </message>
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="170"/>
        <source>Refused</source>
        <translation>Запрос отклонён</translation>
    </message>
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="172"/>
        <source>The module refused the waveform request</source>
        <translation>Модуль отклонил запрос осциллограммы</translation>
    </message>
    <message>
        <location filename="../../application/wfviewdeviceprogresswidget.cpp" line="173"/>
        <source>The module refused the waveform request: %1</source>
        <translation>Модуль отклонил запрос осциллограммы: %1</translation>
    </message>
</context>
<context>
    <name>WfViewWidget</name>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="411"/>
        <source>The module&apos;s configuration holds no ADC sample frequency</source>
        <translation>Конфигурация модуля не содержит частоты дискретизации АЦП</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="414"/>
        <source>The module&apos;s ADC sample frequency (%1 Hz) gives no usable number of samples for a waveform of %2 ms</source>
        <translation>Частота дискретизации АЦП модуля (%1 Гц) не даёт допустимого числа отсчётов для осциллограммы длительностью %2 мс</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="430"/>
        <source>No waveform can be requested from the module %1</source>
        <translation>Осциллограмму нельзя запросить у модуля %1</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="460"/>
        <source>Data stream receive error</source>
        <translation>Ошибка приёма потока данных</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="476"/>
        <source>The module %1 refused the waveform request</source>
        <translation>Модуль %1 отклонил запрос осциллограммы</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="567"/>
        <source>The module %1 refused the waveform request as it stands; automatic requests go on without it until the duration is changed, the module connects again or a waveform is requested by hand</source>
        <translation>Модуль %1 отклонил запрос осциллограммы в таком виде; автозапрос продолжается без этого модуля, пока не изменится длительность, модуль не подключится заново или осциллограмма не будет запрошена вручную</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="572"/>
        <source>The module %1 refused the waveform request; automatic requests go on, and it is asked again with the first round after %2</source>
        <translation>Модуль %1 отклонил запрос осциллограммы; автозапрос продолжается, и модуль будет запрошен снова в первом цикле запросов после %2</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="487"/>
        <source>The waveform requested from the module %1 was not received</source>
        <translation>Осциллограмма, запрошенная у модуля %1, не получена</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="576"/>
        <location filename="../../application/wfviewwidget.cpp" line="578"/>
        <source>Request waveform</source>
        <translation>Запросить осциллограмму</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="581"/>
        <source>Receive data stream</source>
        <translation>Приём потока</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="582"/>
        <location filename="../../application/wfviewwidget.cpp" line="588"/>
        <source>Autorequest</source>
        <translation>Автозапрос</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="583"/>
        <location filename="../../application/wfviewwidget.cpp" line="589"/>
        <source>Read by events</source>
        <translation>Чтение по событиям</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="584"/>
        <source>Marks</source>
        <translation>Метки</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="585"/>
        <source>View Progress</source>
        <translation>Ход чтения</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="586"/>
        <source>Window Type</source>
        <translation>Тип окна</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="587"/>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="595"/>
        <source>On</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="596"/>
        <source>Off</source>
        <translation>Выкл</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="599"/>
        <source>Time, ms</source>
        <translation>Время, мс</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="600"/>
        <source>Amplitude, V</source>
        <translation>Амплитуда, В</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="601"/>
        <source>Frequency, Hz</source>
        <translation>Частота, Гц</translation>
    </message>
    <message>
        <location filename="../../application/wfviewwidget.cpp" line="602"/>
        <source>Spectrum, dB</source>
        <translation>Спектр, дБ</translation>
    </message>
    <message>
        <source>0 dB is half of the channel&apos;s full scale: a full-scale sine shows at +6 dB</source>
        <translation>0 дБ — половина полной шкалы канала: синус на всю шкалу виден на +6 дБ</translation>
    </message>
</context>
<context>
    <name>WfViewWindow</name>
    <message>
        <location filename="../../application/wfviewwindow.cpp" line="21"/>
        <source>Waveforms View</source>
        <translation>Просмотр осциллограмм</translation>
    </message>
</context>
</TS>
