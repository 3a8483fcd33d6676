<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TkMeas::KaDinChannelConfig</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kadinchannelconfig.cpp" line="23"/>
        <source>DIN</source>
        <translation>DIN</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaEventConfig</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kaeventconfig.cpp" line="39"/>
        <source>Event</source>
        <translation>Событие</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaAcqChannelConfig</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchanneltype.cpp" line="61"/>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchanneltype.cpp" line="83"/>
        <source>Vibroacceleration</source>
        <translation>Виброускорение</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchanneltype.cpp" line="149"/>
        <source>Radial vibration</source>
        <translation>Радиальная вибрация</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchanneltype.cpp" line="176"/>
        <source>Phase trigger</source>
        <translation>Фазовая отметка</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchanneltype.cpp" line="195"/>
        <source>Axial Position</source>
        <translation>Осевое положение</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaAcqChannelPhaseTrigPolarities</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchannelphasetrigpolarity.cpp" line="14"/>
        <source>Projection</source>
        <translation>Выступ</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchannelphasetrigpolarity.cpp" line="20"/>
        <source>Notch</source>
        <translation>Паз</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaAcqChannelPositionNormalDirections</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchannelpositionnormaldirection.cpp" line="14"/>
        <source>Toward Probe</source>
        <translation>К датчику</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqchannelpositionnormaldirection.cpp" line="20"/>
        <source>Away from Probe</source>
        <translation>От датчика</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaAcqSensorConfig</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqsensortype.cpp" line="117"/>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqsensortype.cpp" line="152"/>
        <source>Accelerometer</source>
        <translation>Акселерометр</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kaacqsensortype.cpp" line="179"/>
        <source>Proximeter</source>
        <translation>Датчик перемещения</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaDoutChannelTypes</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kadoutchanneltype.cpp" line="28"/>
        <source>Low Power Relay</source>
        <translation>Маломощное реле</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kadoutchanneltype.cpp" line="29"/>
        <source>Low Power Relays</source>
        <translation>Маломощные реле</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kadoutchanneltype.cpp" line="36"/>
        <source>High Power Relay</source>
        <translation>Силовое реле</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kadoutchanneltype.cpp" line="37"/>
        <source>High Power Relays</source>
        <translation>Силовые реле</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaDoutNormalOpStates</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kadoutnormalopstate.cpp" line="14"/>
        <source>Normally De-Energized</source>
        <translation>Нормально обесточено</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kadoutnormalopstate.cpp" line="20"/>
        <source>Normally Energized</source>
        <translation>Нормально под током</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaLogicElementConfigAnd</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kalogicelementconfiggate.cpp" line="21"/>
        <source>AND</source>
        <translation>И</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaLogicElementConfigDin</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kalogicelementconfigleaf.cpp" line="133"/>
        <source>Discrete input state</source>
        <translation>Состояние дискретного входа</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaLogicElementConfigEvent</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kalogicelementconfigleaf.cpp" line="164"/>
        <source>Event state</source>
        <translation>Состояние события</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaLogicElementConfigMeasCond</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kalogicelementconfigleaf.cpp" line="90"/>
        <source>Measurement Condition</source>
        <translation>Состояние измерения</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaLogicElementConfigNot</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kalogicelementconfiggate.cpp" line="47"/>
        <source>NOT</source>
        <translation>НЕ</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaLogicElementConfigOr</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kalogicelementconfiggate.cpp" line="34"/>
        <source>OR</source>
        <translation>ИЛИ</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaMeasCondTypes</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kameascondtype.cpp" line="15"/>
        <source>Alert</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameascondtype.cpp" line="22"/>
        <source>Danger</source>
        <translation>Опасность</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameascondtype.cpp" line="29"/>
        <source>Failure</source>
        <translation>Неисправность</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameascondtype.cpp" line="36"/>
        <source>Change Threshold</source>
        <translation>Порог изменения</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaMeasConfig</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="167"/>
        <source>Displacement</source>
        <translation>Виброперемещение</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="190"/>
        <source>DC Voltage</source>
        <translation>Постоянное напряжение</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="208"/>
        <source>Gap</source>
        <translation>Зазор</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="270"/>
        <source>Acceleration</source>
        <translation>Виброускорение</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="278"/>
        <source>Acceleration (HF)</source>
        <translation>Виброускорение (ВЧ)</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="286"/>
        <source>Velocity</source>
        <translation>Виброскорость</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="300"/>
        <source>Rotational speed </source>
        <translation>Частота вращения </translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="320"/>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="329"/>
        <source>Max displacement from average (Smax)</source>
        <translation>Макс. отклонение от среднего (Smax)</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="338"/>
        <source>nX Amplitude of Acceleration</source>
        <translation>Амплитуда nX виброускорения</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="345"/>
        <source>nX Phase of Acceleration</source>
        <translation>Фаза nX виброускорения</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="353"/>
        <source>nX Amplitude of Velocity</source>
        <translation>Амплитуда nX виброскорости</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="361"/>
        <source>nX Phase of Velocity</source>
        <translation>Фаза nX виброскорости</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="370"/>
        <source>nX Amplitude of Displacement</source>
        <translation>Амплитуда nX виброперемещения</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="378"/>
        <source>nX Phase of Displacement</source>
        <translation>Фаза nX виброперемещения</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameastype.cpp" line="384"/>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaMeasParameterTypes</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kameasparametertype.cpp" line="15"/>
        <source>RMS</source>
        <translation>СКЗ</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameasparametertype.cpp" line="22"/>
        <source>Peak-to-peak</source>
        <translation>Размах</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kameasparametertype.cpp" line="29"/>
        <source>Peak</source>
        <translation>Пик</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaSetpointConditionTypes</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kasetpointconditiontype.cpp" line="31"/>
        <source>Disabled</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kasetpointconditiontype.cpp" line="39"/>
        <source>Above</source>
        <translation>Выше</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kasetpointconditiontype.cpp" line="47"/>
        <source>Below</source>
        <translation>Ниже</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kasetpointconditiontype.cpp" line="55"/>
        <source>Out of Band</source>
        <translation>Вне диапазона</translation>
    </message>
    <message>
        <location filename="../work/wt/config/measurement/config/kasetpointconditiontype.cpp" line="63"/>
        <source>In Band</source>
        <translation>В диапазоне</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaWaveformSrcConfig</name>
    <message>
        <location filename="../work/wt/config/measurement/config/kawaveformsrcconfig.cpp" line="64"/>
        <source>Waveform source</source>
        <translation>Источник осциллограмм</translation>
    </message>
</context>
</TS>
