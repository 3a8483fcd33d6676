<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLErrorMsgBoxIndicator</name>
    <message>
        <location filename="../../framework/errors/hlerrormsgboxindicator.cpp" line="25" />
        <location filename="../../framework/errors/hlerrormsgboxindicator.cpp" line="31" />
        <location filename="../../framework/errors/hlerrormsgboxindicator.cpp" line="43" />
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>HLErrors</name>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="16" />
        <source>Device already present in current configuration</source>
        <translation>Устройство уже есть в текущей конфигурации</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="21" />
        <source>Device parent not found in current configuration</source>
        <translation>Родительское устройство не найдено в текущей конфигурации</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="26" />
        <source>Parent device has not specified child slot</source>
        <translation>У родительского устройства нет указанного дочернего слота</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="31" />
        <source>New device has not enough slots for all child devices</source>
        <translation>У нового устройства недостаточно слотов для всех дочерних устройств</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="36" />
        <source>There is another device on this tree level with specified name</source>
        <translation>На этом уровне дерева уже есть другое устройство с указанным именем</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="41" />
        <source>Invalid configuration format</source>
        <translation>Неверный формат конфигурации</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="47" />
        <source>Threre is already other device with same location in current configuration</source>
        <translation>В текущей конфигурации уже есть другое устройство с тем же расположением</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="52" />
        <source>Specified device not found in configuration</source>
        <translation>Указанное устройство не найдено в конфигурации</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="57" />
        <source>Specified object is already present in configuration</source>
        <translation>Указанный объект уже есть в конфигурации</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="62" />
        <source>Invalid configuration object identificator</source>
        <translation>Неверный идентификатор объекта конфигурации</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="67" />
        <source>Cannot open file: %1</source>
        <translation>Не удалось открыть файл: %1</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="72" />
        <source>Cannot create file: %1</source>
        <translation>Не удалось создать файл: %1</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="77" />
        <source>Cannot write to file: %1</source>
        <translation>Не удалось записать в файл: %1</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="82" />
        <source>Specified device is not found</source>
        <translation>Указанное устройство не найдено</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="87" />
        <source>Device open did not finish in time</source>
        <translation>Открытие устройства не завершилось вовремя</translation>
    </message>
    <message>
        <location filename="../../framework/errors/hlerrors.cpp" line="95" />
        <source>The device found is a %1, not a %2</source>
        <translation>Найденное устройство — %1, а не %2</translation>
    </message>
</context>
</TS>