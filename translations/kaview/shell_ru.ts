<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>Browse Network...</source>
        <translation>Обзор сети...</translation>
    </message>
    <message>
        <source>Waveforms View...</source>
        <translation>Просмотр осциллограмм...</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Ctrl+W</translation>
    </message>
    <message>
        <source>Close connection</source>
        <translation>Закрыть соединение</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Diagnostic Information</source>
        <translation>Диагностическая информация</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Соединение</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
</context>
<context>
    <name>NetAutodiscoveryDevsWidget</name>
    <message>
        <source>Local Network Modules</source>
        <translation>Модули в локальной сети</translation>
    </message>
</context>
<context>
    <name>NetAutodiscoveryModel</name>
    <message>
        <source>En</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <source>Module Network Name</source>
        <translation>Сетевое имя модуля</translation>
    </message>
    <message>
        <source>Module Type</source>
        <translation>Тип модуля</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Clock ID</source>
        <translation>ID часов</translation>
    </message>
    <message>
        <source>Network Interface</source>
        <translation>Сетевой интерфейс</translation>
    </message>
</context>
<context>
    <name>OpenConnectionDialog</name>
    <message>
        <source>Clear selection</source>
        <translation>Снять выбор</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Modules Selection</source>
        <translation>Выбор модулей</translation>
    </message>
</context>
</TS>