<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLConfigModificationTracker</name>
    <message>
        <source>Operation cannot be applied to the configuration: %1</source>
        <translation>Операцию нельзя применить к конфигурации: %1</translation>
    </message>
    <message>
        <source>No configuration is open for the operation</source>
        <translation>Нет открытой конфигурации для операции</translation>
    </message>
    <message>
        <source>Cannot execute operation</source>
        <translation>Не удалось выполнить операцию</translation>
    </message>
    <message>
        <source>Cannot execute operation &apos;%1&apos;</source>
        <translation>Не удалось выполнить операцию «%1»</translation>
    </message>
    <message>
        <source>Cannot undo operation &apos;%1&apos;</source>
        <translation>Не удалось отменить операцию «%1»</translation>
    </message>
    <message>
        <source>Cannot redo operation &apos;%1&apos;</source>
        <translation>Не удалось повторить операцию «%1»</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Restore last saved configuration</source>
        <translation>Восстановить последнюю сохранённую конфигурацию</translation>
    </message>
</context>
<context>
    <name>HLDevicesConfigPanelBase</name>
    <message>
        <source>Add device &apos;%1&apos;</source>
        <translation>Добавить устройство «%1»</translation>
    </message>
    <message>
        <source>Change device &apos;%1&apos; reference config&apos;</source>
        <translation>Изменить настройку ссылки на устройство «%1»</translation>
    </message>
    <message>
        <source>Change device reference from &apos;%1&apos; to &apos;%2&apos;</source>
        <translation>Изменить ссылку на устройство с «%1» на «%2»</translation>
    </message>
    <message>
        <source>Remove device &apos;%1&apos;</source>
        <translation>Удалить устройство «%1»</translation>
    </message>
</context>
</TS>
