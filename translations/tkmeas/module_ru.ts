<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TkMeas::KaAcqChannelStatusCodes</name>
    <message>
        <location filename="../../measurement/module/kaacqchannelstatus.cpp" line="23"/>
        <source>Valid data</source>
        <translation>Данные достоверны</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaacqchannelstatus.cpp" line="33"/>
        <source>Short circuit</source>
        <translation>Короткое замыкание</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaacqchannelstatus.cpp" line="43"/>
        <source>Open circuit</source>
        <translation>Обрыв цепи</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaacqchannelstatus.cpp" line="53"/>
        <source>Out of sensor valid range</source>
        <translation>Вне допустимого диапазона датчика</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaacqchannelstatus.cpp" line="63"/>
        <source>Not ready</source>
        <translation>Не готов</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaacqchannelstatus.cpp" line="73"/>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaAcqSensorConTypes</name>
    <message>
        <location filename="../../measurement/config/kaacqsensorcontype.cpp" line="11"/>
        <source>ICP</source>
        <translation>ICP</translation>
    </message>
    <message>
        <location filename="../../measurement/config/kaacqsensorcontype.cpp" line="26"/>
        <source>Voltage out, positive supply</source>
        <translation>Выход по напряжению, положительное питание</translation>
    </message>
    <message>
        <location filename="../../measurement/config/kaacqsensorcontype.cpp" line="41"/>
        <source>Voltage out, negative supply</source>
        <translation>Выход по напряжению, отрицательное питание</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaDiagnosticAdcStdChsInfo</name>
    <message>
        <location filename="../../measurement/module/kadiagnosticadcchinfo.cpp" line="14"/>
        <source>Vref</source>
        <translation>Vref</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kadiagnosticadcchinfo.cpp" line="23"/>
        <source>Tmcu</source>
        <translation>Tmcu</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kadiagnosticadcchinfo.cpp" line="32"/>
        <source>Upow</source>
        <translation>Upow</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kadiagnosticadcchinfo.cpp" line="70"/>
        <source>High Power Relay %1</source>
        <translation>Силовое реле %1</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaErrors</name>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="24"/>
        <source>Invalid connection parameters</source>
        <translation>Неверные параметры подключения</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="29"/>
        <source>Cannot setup connection with device</source>
        <translation>Не удаётся установить соединение с устройством</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="34"/>
        <source>Connection with device is not opened</source>
        <translation>Соединение с устройством не открыто</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="39"/>
        <source>Connection lost</source>
        <translation>Соединение потеряно</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="44"/>
        <source>Invalid command response format</source>
        <translation>Неверный формат ответа на команду</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="49"/>
        <source>Invalid command response status</source>
        <translation>Неверный статус ответа на команду</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="54"/>
        <source>Insufficient command response data size</source>
        <translation>Недостаточный размер данных ответа на команду</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="59"/>
        <source>No valid configuration was detected in module</source>
        <translation>В модуле не обнаружена действующая конфигурация</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="64"/>
        <source>Invalid read configuration block data size</source>
        <translation>Неверный размер прочитанного блока конфигурации</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="69"/>
        <source>Measurements types mismatch on configuration parse</source>
        <translation>Несовпадение типов измерений при разборе конфигурации</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="74"/>
        <source>Livebit change is not detected</source>
        <translation>Не обнаружено изменение бита активности</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="48"/>
        <source>(no reply to %1 within its time-out of %2 ms; given up after %3 ms)</source>
        <translation>(нет ответа на %1 за время ожидания %2 мс; ожидание прекращено через %3 мс)</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="54"/>
        <source>(the module closed the connection during %1, %2 ms after it was sent)</source>
        <translation>(модуль закрыл соединение во время запроса: %1, через %2 мс после его отправки)</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="59"/>
        <source>(%1 abandoned after %2 ms: the connection was closed on this side)</source>
        <translation>(запрос прерван через %2 мс: %1; соединение закрыто с этой стороны)</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="64"/>
        <source>(%1 failed after %2 ms: %3)</source>
        <translation>(запрос не выполнен через %2 мс: %1; %3)</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="72"/>
        <source>the read of %1 input registers from %2</source>
        <translation>чтение %1 входных регистров с %2</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="77"/>
        <source>the exchange that writes %1 registers at %2 and reads %3 from %4</source>
        <translation>обмен с записью %1 регистров по адресу %2 и чтением %3 с адреса %4</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="124"/>
        <source>(the same over %1 state reads in %2 ms; more than %3 ms is taken as a hung module)</source>
        <translation>(без изменений в %1 чтениях состояния за %2 мс; более %3 мс означает, что модуль завис)</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="79"/>
        <source>Stream data overflow</source>
        <translation>Переполнение потока данных</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="84"/>
        <source>Stream data receive timeout</source>
        <translation>Истекло время ожидания данных потока</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="91"/>
        <source>Data acquisition channel %1 is not enabled in module configuration</source>
        <translation>Канал сбора данных %1 не включён в конфигурации модуля</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="96"/>
        <source>Device error: %1</source>
        <translation>Ошибка устройства: %1</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="103"/>
        <source>Invalid control sequence</source>
        <translation>Неверная управляющая последовательность</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="105"/>
        <source>Invalid command signature</source>
        <translation>Неверная сигнатура команды</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="107"/>
        <source>Invalid write sequence size</source>
        <translation>Неверный размер записываемой последовательности</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="109"/>
        <source>Invalid CRC</source>
        <translation>Неверная контрольная сумма</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="111"/>
        <source>Invalid command data size</source>
        <translation>Неверный размер данных команды</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="113"/>
        <source>Flash write error</source>
        <translation>Ошибка записи во флеш-память</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="115"/>
        <source>Invalid Modbus register boundary cross</source>
        <translation>Недопустимый переход границы регистров Modbus</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="117"/>
        <source>Waveform is not present</source>
        <translation>Осциллограмма отсутствует</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="119"/>
        <source>Out of waveform data</source>
        <translation>Выход за пределы данных осциллограммы</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="121"/>
        <source>Invalid waveform size requested</source>
        <translation>Запрошен неверный размер осциллограммы</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="123"/>
        <source>No waveform data</source>
        <translation>Нет данных осциллограммы</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="125"/>
        <source>Invalid wavefrom type</source>
        <translation>Неверный тип осциллограммы</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="127"/>
        <source>Waveforms are not supported for this module type</source>
        <translation>Осциллограммы не поддерживаются для этого типа модуля</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="129"/>
        <source>Invalid command code</source>
        <translation>Неверный код команды</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="131"/>
        <source>Device not ready to execute specified operation</source>
        <translation>Устройство не готово выполнить указанную операцию</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="133"/>
        <source>Specified operation is not supported in current device mode</source>
        <translation>Указанная операция не поддерживается в текущем режиме устройства</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="135"/>
        <source>Carrier board flash memory is not detected</source>
        <translation>Флеш-память несущей платы не обнаружена</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="137"/>
        <source>Carrier board flash memory exchange error</source>
        <translation>Ошибка обмена с флеш-памятью несущей платы</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="139"/>
        <source>Mezzanine flash memory is not detected</source>
        <translation>Флеш-память мезонина не обнаружена</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="141"/>
        <source>Mezzanine flash memory exchange error</source>
        <translation>Ошибка обмена с флеш-памятью мезонина</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="143"/>
        <source>Unsupported data format version</source>
        <translation>Неподдерживаемая версия формата данных</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="145"/>
        <source>Invalid module type</source>
        <translation>Неверный тип модуля</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="147"/>
        <source>Written flash data comparsion error</source>
        <translation>Ошибка сравнения записанных во флеш-память данных</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="149"/>
        <source>Invalid network port number</source>
        <translation>Неверный номер сетевого порта</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="151"/>
        <source>Unsupported network port feature</source>
        <translation>Неподдерживаемая функция сетевого порта</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="153"/>
        <source>Ethernet switch mcs is not detected</source>
        <translation>Микросхема Ethernet-коммутатора не обнаружена</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="155"/>
        <source>Invalid command parameter value</source>
        <translation>Неверное значение параметра команды</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="157"/>
        <source>Specified operation is not started</source>
        <translation>Указанная операция не начата</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="159"/>
        <source>Network port initialization error</source>
        <translation>Ошибка инициализации сетевого порта</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="161"/>
        <source>Operational configuration modification is not started</source>
        <translation>Изменение рабочей конфигурации не начато</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="163"/>
        <source>Operational configuration modification is not finished</source>
        <translation>Изменение рабочей конфигурации не завершено</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="165"/>
        <source>Invalid operational configuration identification</source>
        <translation>Неверный идентификатор рабочей конфигурации</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="167"/>
        <source>Invalid operational configuration block number</source>
        <translation>Неверный номер блока рабочей конфигурации</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="169"/>
        <source>Operational configuration size is too large</source>
        <translation>Слишком большой размер рабочей конфигурации</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="171"/>
        <source>Invalid operational configuration CRC</source>
        <translation>Неверная контрольная сумма рабочей конфигурации</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="173"/>
        <source>Operational configuration is not valid</source>
        <translation>Рабочая конфигурация недействительна</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="175"/>
        <source>Invalid operational configuration data format</source>
        <translation>Неверный формат данных рабочей конфигурации</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="177"/>
        <source>Unknown operational configuration measurement type</source>
        <translation>Неизвестный тип измерения в рабочей конфигурации</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kaerrors.cpp" line="179"/>
        <source>Unknown error code %1</source>
        <translation>Неизвестный код ошибки %1</translation>
    </message>
</context>
<context>
    <name>TkMeas::KaModuleFaults</name>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="20"/>
        <source>Clock system fault</source>
        <translation>Неисправность системы тактирования</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="30"/>
        <source>SDRAM fault</source>
        <translation>Неисправность SDRAM</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="40"/>
        <source>Eth PHY access</source>
        <translation>Ошибка доступа к Ethernet PHY</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="50"/>
        <source>Eth PHY loopback</source>
        <translation>Ошибка петлевой проверки Ethernet PHY</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="60"/>
        <source>Mezzanine flash not detected</source>
        <translation>Флеш-память мезонина не обнаружена</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="70"/>
        <source>Carrier board flash not detected</source>
        <translation>Флеш-память несущей платы не обнаружена</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="80"/>
        <source>Ethrentet switch IC not detected</source>
        <translation>Микросхема Ethernet-коммутатора не обнаружена</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="90"/>
        <source>Ethrentet switch IC interface</source>
        <translation>Ошибка интерфейса микросхемы Ethernet-коммутатора</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="100"/>
        <source>Gigabit PHY access</source>
        <translation>Ошибка доступа к гигабитному PHY</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="110"/>
        <source>Gigabit PHY loopback</source>
        <translation>Ошибка петлевой проверки гигабитного PHY</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="120"/>
        <source>Relay current out of range</source>
        <translation>Ток реле вне допустимого диапазона</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="130"/>
        <source>Over-temperature</source>
        <translation>Перегрев</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="140"/>
        <source>Diagnostic ADC LDO not ready</source>
        <translation>Стабилизатор диагностического АЦП не готов</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="150"/>
        <source>Diagnostic ADC calibration not ready</source>
        <translation>Калибровка диагностического АЦП не готова</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="160"/>
        <source>Supply voltage out of range</source>
        <translation>Напряжение питания вне допустимого диапазона</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="170"/>
        <source>Acquisition channel fault</source>
        <translation>Неисправность канала сбора данных</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="180"/>
        <source>No carrier board info</source>
        <translation>Нет сведений о несущей плате</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="190"/>
        <source>Unknown device type</source>
        <translation>Неизвестный тип устройства</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="200"/>
        <source>No mezzanine board info</source>
        <translation>Нет сведений о мезонинной плате</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="210"/>
        <source>Unknown device fault</source>
        <translation>Неизвестная неисправность устройства</translation>
    </message>
    <message>
        <location filename="../../measurement/module/kamodulefaults.cpp" line="220"/>
        <source>Unknown device warning</source>
        <translation>Неизвестное предупреждение устройства</translation>
    </message>
</context>
</TS>
