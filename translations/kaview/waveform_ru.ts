<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QSimplePlot</name>
    <message>
        <source>Показать все графики</source>
        <translation>Показать все графики</translation>
    </message>
    <message>
        <source>Скрыть все графики</source>
        <translation>Скрыть все графики</translation>
    </message>
    <message>
        <source>Настройки осей...</source>
        <translation>Настройки осей...</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Графики</translation>
    </message>
</context>
<context>
    <name>QSimplePlotConfigDialog</name>
    <message>
        <source>Настройки графика</source>
        <translation>Настройки графика</translation>
    </message>
    <message>
        <source>Ось X</source>
        <translation>Ось X</translation>
    </message>
    <message>
        <source>Ось Y</source>
        <translation>Ось Y</translation>
    </message>
    <message>
        <source>Автомасштаб</source>
        <translation>Автомасштаб</translation>
    </message>
    <message>
        <source>Минимальное значение</source>
        <translation>Минимальное значение</translation>
    </message>
    <message>
        <source>Максимальное значение</source>
        <translation>Максимальное значение</translation>
    </message>
    <message>
        <source>Минимальное значение должно быть меньше максимального</source>
        <translation>Минимальное значение должно быть меньше максимального</translation>
    </message>
</context>
<context>
    <name>WfViewAdcProcErrors</name>
    <message>
        <source>The block holds %1 samples; at least 2 are needed</source>
        <translation>Блок содержит отсчётов: %1; нужно не меньше 2</translation>
    </message>
    <message>
        <source>Invalid sample frequency: %1 Hz</source>
        <translation>Недопустимая частота дискретизации: %1 Гц</translation>
    </message>
    <message>
        <source>Invalid channel scale: %1</source>
        <translation>Недопустимый масштаб канала: %1</translation>
    </message>
    <message>
        <source>The block holds samples that are not numbers</source>
        <translation>Блок содержит отсчёты, не являющиеся числами</translation>
    </message>
    <message>
        <source>No window %1 or transform of %2 samples can be made</source>
        <translation>Не удаётся построить окно %1 или преобразование на %2 отсчётов</translation>
    </message>
</context>
<context>
    <name>WfViewParamsModel</name>
    <message>
        <source>En</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <source>Con</source>
        <translation>Связь</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Отключен</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключен</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Модуль</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>User request</source>
        <translation>Запрос пользователя</translation>
    </message>
    <message>
        <source>Timestamp</source>
        <translation>Метка времени</translation>
    </message>
    <message>
        <source>Master Freq</source>
        <translation>Частота дискр.</translation>
    </message>
    <message>
        <source>Marks Count</source>
        <translation>Число меток</translation>
    </message>
    <message>
        <source>DC, V</source>
        <translation>Пост., В</translation>
    </message>
    <message>
        <source>AC (RMS), V</source>
        <translation>Перем. (СКЗ), В</translation>
    </message>
    <message>
        <source>Peak F, Hz</source>
        <translation>F пика, Гц</translation>
    </message>
    <message>
        <source>Peak Amp, V</source>
        <translation>Ампл. пика, В</translation>
    </message>
    <message>
        <source>Peak RMS, V</source>
        <translation>СКЗ пика, В</translation>
    </message>
    <message>
        <source>Peak Phase, °</source>
        <translation>Фаза пика, °</translation>
    </message>
    <message>
        <source>SNR, dB</source>
        <translation>SNR, дБ</translation>
    </message>
    <message>
        <source>THD, dB</source>
        <translation>THD, дБ</translation>
    </message>
    <message>
        <source>SINAD, dB</source>
        <translation>SINAD, дБ</translation>
    </message>
    <message>
        <source>SFDR, dB</source>
        <translation>SFDR, дБ</translation>
    </message>
    <message>
        <source>ENOB, bits</source>
        <translation>ENOB, бит</translation>
    </message>
    <message>
        <source>The strongest line lies below %1 Hz, too close to DC for the window to resolve it</source>
        <translation>Самая сильная линия лежит ниже %1 Гц, слишком близко к постоянной составляющей, чтобы окно могло её разрешить</translation>
    </message>
</context>
</TS>
