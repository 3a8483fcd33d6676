<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>HLDeviceConBaseModel</name>
    <message>
        <source>Detected devices</source>
        <translation>Обнаруженные устройства</translation>
    </message>
    <message>
        <source>Configured as</source>
        <translation>В конфигурации</translation>
    </message>
</context>
<context>
    <name>HLDeviceConfigStateModel</name>
    <message>
        <source>Configured devices</source>
        <translation>Устройства конфигурации</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Detected</source>
        <translation>Обнаружено</translation>
    </message>
    <message>
        <source>Another device at its place</source>
        <translation>На его месте другое устройство</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Не обнаружено</translation>
    </message>
</context>
<context>
    <name>HLDeviceListSyncChangeRefDialog</name>
    <message>
        <source>Device reference change</source>
        <translation>Изменение ссылки на устройство</translation>
    </message>
</context>
<context>
    <name>HLDeviceListSyncDialog</name>
    <message>
        <source>Devices Synchronisation</source>
        <translation>Синхронизация устройств</translation>
    </message>
    <message>
        <source>Add checked devices</source>
        <translation>Добавить отмеченные</translation>
    </message>
    <message>
        <source>Add the checked detected devices to the configuration</source>
        <translation>Добавить отмеченные обнаруженные устройства в конфигурацию</translation>
    </message>
    <message>
        <source>Add device manually...</source>
        <translation>Добавить вручную...</translation>
    </message>
    <message>
        <source>Add a device that is not detected by its parameters</source>
        <translation>Добавить необнаруженное устройство по его параметрам</translation>
    </message>
    <message>
        <source>Change reference...</source>
        <translation>Изменить ссылку...</translation>
    </message>
    <message>
        <source>Let the selected configured device designate another detected device</source>
        <translation>Связать выбранное устройство конфигурации с другим обнаруженным устройством</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Удалить выбранные</translation>
    </message>
    <message>
        <source>Remove the selected configured devices</source>
        <translation>Удалить выбранные устройства из конфигурации</translation>
    </message>
    <message>
        <source>Remove undetected</source>
        <translation>Удалить необнаруженные</translation>
    </message>
    <message>
        <source>Remove every configured device that is not detected</source>
        <translation>Удалить из конфигурации все необнаруженные устройства</translation>
    </message>
    <message>
        <source>Interface settings...</source>
        <translation>Настройки интерфейса...</translation>
    </message>
    <message>
        <source>Edit the interface settings of the selected detected device</source>
        <translation>Изменить настройки интерфейса выбранного обнаруженного устройства</translation>
    </message>
    <message>
        <source>Devices removal</source>
        <translation>Удаление устройств</translation>
    </message>
    <message>
        <source>Remove all selected devices and all associated parameters from current configuration?</source>
        <translation>Удалить все выбранные устройства и все связанные с ними параметры из текущей конфигурации?</translation>
    </message>
    <message>
        <source>Remove all not detected devices and all associated parameters from current configuration?</source>
        <translation>Удалить все необнаруженные устройства и все связанные с ними параметры из текущей конфигурации?</translation>
    </message>
    <message>
        <source>Parent device is not present in current configuration!</source>
        <translation>Родительское устройство отсутствует в текущей конфигурации!</translation>
    </message>
    <message>
        <source>Add parent device to configuration?</source>
        <translation>Добавить родительское устройство в конфигурацию?</translation>
    </message>
    <message>
        <source>Device reference change</source>
        <translation>Изменение ссылки на устройство</translation>
    </message>
</context>
</TS>
