<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DiagnAdcChWidget</name>
    <message>
        <source>Not reported by the module</source>
        <translation>Модуль не сообщает значение</translation>
    </message>
    <message>
        <source>Valid value</source>
        <translation>Значение достоверно</translation>
    </message>
    <message>
        <source>Fault</source>
        <translation>Неисправность</translation>
    </message>
    <message>
        <source>No valid value</source>
        <translation>Нет достоверного значения</translation>
    </message>
    <message>
        <source>Reading %1 is outside the range %2 to %3</source>
        <translation>Показание %1 вне диапазона от %2 до %3</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
</context>
<context>
    <name>DiagnAdcViewWidget</name>
    <message>
        <source>Diagnostic ADCs</source>
        <translation>Диагностические АЦП</translation>
    </message>
</context>
<context>
    <name>KaAcqChannelsStateView</name>
    <message>
        <source>%1:
%2</source>
        <translation>%1:
%2</translation>
    </message>
    <message>
        <source>  %1
  %2
  %3</source>
        <translation>  %1
  %2
  %3</translation>
    </message>
    <message>
        <source>Off - no data</source>
        <translation>Не горит - нет данных</translation>
    </message>
    <message>
        <source>Green - not bypassed</source>
        <translation>Зелёный - шунтирование выключено</translation>
    </message>
    <message>
        <source>Red - bypassed</source>
        <translation>Красный - шунтирование включено</translation>
    </message>
    <message>
        <source>Green - alarm inhibit is off</source>
        <translation>Зелёный - блокировка сигнализации выключена</translation>
    </message>
    <message>
        <source>Red - alarm inhibit is on</source>
        <translation>Красный - блокировка сигнализации включена</translation>
    </message>
    <message>
        <source>Green - trip multiply is off</source>
        <translation>Зелёный - умножение уставок выключено</translation>
    </message>
    <message>
        <source>Red - trip multiply is on</source>
        <translation>Красный - умножение уставок включено</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Channel number/Measurement number</source>
        <translation>Номер канала/номер измерения</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>База</translation>
    </message>
    <message>
        <source>Baseline value in full-scale percent</source>
        <translation>Базовое значение в процентах от полной шкалы</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Откл.</translation>
    </message>
    <message>
        <source>Baseline deviation in full-scale percent</source>
        <translation>Отклонение от базового значения в процентах от полной шкалы</translation>
    </message>
    <message>
        <source>FS %</source>
        <translation>% ПШ</translation>
    </message>
    <message>
        <source>Full-scale percent</source>
        <translation>Процент полной шкалы</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Measurement value</source>
        <translation>Значение измерения</translation>
    </message>
    <message>
        <source>Green - False</source>
        <translation>Зелёный - нет</translation>
    </message>
    <message>
        <source>Red - True</source>
        <translation>Красный - да</translation>
    </message>
    <message>
        <source>Off - Z</source>
        <translation>Не горит - Z (нет данных)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Set channel state flag failed</source>
        <translation>Не удалось установить флаг состояния канала</translation>
    </message>
    <message>
        <source>Change bypass state</source>
        <translation>Изменить состояние шунтирования</translation>
    </message>
    <message>
        <source>Change channel trip multiply state</source>
        <translation>Изменить состояние умножения уставок канала</translation>
    </message>
    <message>
        <source>Change alarm inhibit state</source>
        <translation>Изменить состояние блокировки сигнализации</translation>
    </message>
    <message>
        <source>channel %1</source>
        <extracomment>A channel and its number, joined by a no-break space.</extracomment>
        <translation>канал %1</translation>
    </message>
</context>
<context>
    <name>KaDinStateView</name>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>S</source>
        <translation>С</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Discrete input number</source>
        <translation>Номер дискретного входа</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Discrete input custom name</source>
        <translation>Пользовательское имя дискретного входа</translation>
    </message>
</context>
<context>
    <name>KaDoutTypeStateView</name>
    <message>
        <source>Green - No alarm</source>
        <translation>Зелёный - нет тревоги</translation>
    </message>
    <message>
        <source>Red - Alarm</source>
        <translation>Красный - тревога</translation>
    </message>
    <message>
        <source>Off - No data</source>
        <translation>Не горит - нет данных</translation>
    </message>
    <message>
        <source>Green - Energized</source>
        <translation>Зелёный - под напряжением</translation>
    </message>
    <message>
        <source>Off   - De-energized</source>
        <translation>Не горит - обесточено</translation>
    </message>
    <message>
        <source>%1:
%2</source>
        <translation>%1:
%2</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Output number</source>
        <translation>Номер выхода</translation>
    </message>
    <message>
        <source>S</source>
        <translation>Л</translation>
    </message>
    <message>
        <source>%1:
  %2
  %3
  %4</source>
        <translation>%1:
  %2
  %3
  %4</translation>
    </message>
    <message>
        <source>Output logical state</source>
        <translation>Логическое состояние выхода</translation>
    </message>
    <message>
        <source>E</source>
        <translation>Э</translation>
    </message>
    <message>
        <source>%1:
  %2
  %3</source>
        <translation>%1:
  %2
  %3</translation>
    </message>
    <message>
        <source>Output electrical state</source>
        <translation>Электрическое состояние выхода</translation>
    </message>
    <message>
        <source>F</source>
        <translation>Н</translation>
    </message>
    <message>
        <source>Output fault</source>
        <translation>Неисправность выхода</translation>
    </message>
    <message>
        <source>A</source>
        <translation>У</translation>
    </message>
    <message>
        <source>Output control event state</source>
        <translation>Состояние управляющего события выхода</translation>
    </message>
    <message>
        <source>R</source>
        <translation>С</translation>
    </message>
    <message>
        <source>Output reset event state</source>
        <translation>Состояние события сброса выхода</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Output custom name</source>
        <translation>Пользовательское имя выхода</translation>
    </message>
    <message>
        <source>Discrete output manual change request failed</source>
        <translation>Не удалось выполнить запрос ручного изменения дискретного выхода</translation>
    </message>
    <message>
        <source>Discrete output reset request failed</source>
        <translation>Не удалось выполнить запрос сброса дискретного выхода</translation>
    </message>
    <message>
        <source>Output state change</source>
        <translation>Изменить состояние выхода</translation>
    </message>
    <message>
        <source>Output state reset</source>
        <translation>Сбросить состояние выхода</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>A relay type&apos;s name and the relay&apos;s number, joined by a no-break space.</extracomment>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>KaPendingRequests</name>
    <message>
        <source>Module %1, %2</source>
        <translation>Модуль %1, %2</translation>
    </message>
    <message>
        <source>Module %1</source>
        <translation>Модуль %1</translation>
    </message>
</context>
<context>
    <name>KaEventsStateView</name>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>S</source>
        <translation>С</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Event number</source>
        <translation>Номер события</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Event custom name</source>
        <translation>Пользовательское имя события</translation>
    </message>
</context>
<context>
    <name>KaModuleTimeView</name>
    <message>
        <source>Absolute time is valid</source>
        <translation>Абсолютное время достоверно</translation>
    </message>
    <message>
        <source>The module reports no time stamp</source>
        <translation>Модуль не сообщает метку времени</translation>
    </message>
    <message>
        <source>The module runs on its own clock without absolute time</source>
        <translation>Модуль работает по собственным часам без абсолютного времени</translation>
    </message>
    <message>
        <source>The module follows another clock without absolute time</source>
        <translation>Модуль следует другим часам без абсолютного времени</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Модуль</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Мастер</translation>
    </message>
</context>
<context>
    <name>KaModuleView</name>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Измерения</translation>
    </message>
    <message>
        <source>Discrete Inputs</source>
        <translation>Дискретные входы</translation>
    </message>
    <message>
        <source>Discrete Outputs</source>
        <translation>Дискретные выходы</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>События</translation>
    </message>
    <message>
        <source>Diagnostic</source>
        <translation>Диагностика</translation>
    </message>
    <message>
        <source>Module %1 is not of the kind chosen</source>
        <translation>Модуль %1 не того типа, что был выбран</translation>
    </message>
</context>
<context>
    <name>KaModuleViewHeader</name>
    <message>
        <source>Unknown module</source>
        <translation>Неизвестный модуль</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
</TS>