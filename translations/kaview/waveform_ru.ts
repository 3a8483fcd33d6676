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
    <message numerus="yes">
        <source>The block holds %n sample(s); at least 2 are needed</source>
        <translation>
            <numerusform>Блок содержит %n отсчёт; нужно не меньше 2</numerusform>
            <numerusform>Блок содержит %n отсчёта; нужно не меньше 2</numerusform>
            <numerusform>Блок содержит %n отсчётов; нужно не меньше 2</numerusform>
        </translation>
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
        <source>The strongest line, near %1 Hz, lies below %2 Hz, too close to DC for the window to resolve it.</source>
        <translation>Самая сильная линия, около %1 Гц, лежит ниже %2 Гц, слишком близко к постоянной составляющей, чтобы окно могло её разрешить.</translation>
    </message>
    <message>
        <source>The strongest line lies below %1 Hz, too close to DC for the window to resolve it.</source>
        <translation>Самая сильная линия лежит ниже %1 Гц, слишком близко к постоянной составляющей, чтобы окно могло её разрешить.</translation>
    </message>
    <message>
        <source>In this frame it is resolved with: %1.</source>
        <translation>В этом кадре её разрешают окна: %1.</translation>
    </message>
    <message>
        <source>With this window a frame of at least %1 ms resolves it.</source>
        <translation>С этим окном её разрешает кадр длиной не меньше %1 мс.</translation>
    </message>
    <message>
        <source>The strongest line, near %1 Hz, lies above %2 Hz, too close to half the sample frequency to be told apart from its mirror image.</source>
        <translation>Самая сильная линия, около %1 Гц, лежит выше %2 Гц, слишком близко к половине частоты дискретизации, чтобы отличить её от её зеркального отражения.</translation>
    </message>
    <message>
        <source>A frame of at least %1 ms resolves it.</source>
        <translation>Её разрешает кадр длиной не меньше %1 мс.</translation>
    </message>
    <message>
        <source>A longer frame may resolve it.</source>
        <translation>Разрешить её может более длинный кадр.</translation>
    </message>
    <message>
        <source>A window with lower side lobes (%1) or a longer frame may resolve it.</source>
        <translation>Разрешить её может окно с меньшими боковыми лепестками (%1) или более длинный кадр.</translation>
    </message>
    <message>
        <source>The block holds no line besides DC.</source>
        <translation>В блоке нет линий, кроме постоянной составляющей.</translation>
    </message>
    <message>
        <source>No line stands above the block&apos;s own noise.</source>
        <translation>Ни одна линия не поднимается над собственным шумом блока.</translation>
    </message>
    <message>
        <source>Other lines lie too close to the strongest one, near %1 Hz, to measure it apart from them.</source>
        <translation>Другие линии лежат слишком близко к самой сильной, около %1 Гц, чтобы измерить её отдельно от них.</translation>
    </message>
    <message>
        <source>The block holds no sync mark.</source>
        <translation>В блоке нет меток синхронизации.</translation>
    </message>
    <message>
        <source>Other lines in the fundamental&apos;s lobe would put the phase at the first mark off by more than half a degree.</source>
        <translation>Другие линии в лепестке основной гармоники исказили бы фазу на первой метке больше чем на полградуса.</translation>
    </message>
    <message>
        <source>A harmonic falls on the fundamental or on DC, where it cannot be measured.</source>
        <translation>Одна из гармоник попадает на основную гармонику или на постоянную составляющую, где её нельзя измерить.</translation>
    </message>
    <message>
        <source>This close to half the sample frequency the fundamental&apos;s peak is mixed with its mirror image.</source>
        <translation>Так близко к половине частоты дискретизации пик основной гармоники смешан с её зеркальным отражением.</translation>
    </message>
    <message>
        <source>What the lines leak through the window&apos;s side lobes would shift this figure by more than 0.5 dB.</source>
        <translation>Утечка линий через боковые лепестки окна сдвинула бы эту величину больше чем на 0,5 дБ.</translation>
    </message>
    <message>
        <source>The strongest line, near %1 Hz, leaks into the DC level through the window by more than its fit can take out to within 1 mV.</source>
        <translation>Самая сильная линия, около %1 Гц, просачивается через окно в уровень постоянной составляющей больше, чем её подгонка может убрать с точностью до 1 мВ.</translation>
    </message>
    <message>
        <source>The strongest line, near %1 Hz, mixes with its mirror image or with DC in the AC level by more than its fit can take out to within 0.2 %.</source>
        <translation>Самая сильная линия, около %1 Гц, смешивается в уровне переменной составляющей со своим зеркальным отражением или с постоянной составляющей больше, чем её подгонка может убрать с точностью до 0,2 %.</translation>
    </message>
    <message>
        <source>The strongest line leaks into the DC level through the window by more than its fit can take out to within 1 mV.</source>
        <translation>Самая сильная линия просачивается через окно в уровень постоянной составляющей больше, чем её подгонка может убрать с точностью до 1 мВ.</translation>
    </message>
    <message>
        <source>The strongest line mixes with its mirror image or with DC in the AC level by more than its fit can take out to within 0.2 %.</source>
        <translation>Самая сильная линия смешивается в уровне переменной составляющей со своим зеркальным отражением или с постоянной составляющей больше, чем её подгонка может убрать с точностью до 0,2 %.</translation>
    </message>
    <message>
        <source>The strongest line lies at half the sample frequency, where only its part in phase with the samples shows: its RMS cannot be known.</source>
        <translation>Самая сильная линия лежит на половине частоты дискретизации, где видна лишь её часть, синфазная с отсчётами: её СКЗ узнать нельзя.</translation>
    </message>
    <message>
        <source>A line lies in the DC lobe, where the frame cannot tell it from DC.</source>
        <translation>В лепестке постоянной составляющей лежит линия, которую кадр не может отличить от постоянной составляющей.</translation>
    </message>
    <message>
        <source>A frame of at least %1 ms separates it.</source>
        <translation>Её отделяет кадр длиной не меньше %1 мс.</translation>
    </message>
    <message>
        <source>A longer frame separates it.</source>
        <translation>Её отделяет более длинный кадр.</translation>
    </message>
    <message>
        <source>The strongest line lies at half the sample frequency, where only its part in phase with the samples shows: its amplitude and phase cannot be known from any frame.</source>
        <translation>Самая сильная линия лежит на половине частоты дискретизации, где видна лишь её часть, синфазная с отсчётами: её амплитуду и фазу нельзя узнать ни из какого кадра.</translation>
    </message>
    <message>
        <source>A longer frame may show it.</source>
        <translation>Показать его может более длинный кадр.</translation>
    </message>
    <message>
        <source>Lines besides the strongest one leak into the DC level through the window by more than 1 mV.</source>
        <translation>Линии, кроме самой сильной, просачиваются через окно в уровень постоянной составляющей больше чем на 1 мВ.</translation>
    </message>
    <message>
        <source>Lines besides the strongest one, near DC or near half the sample frequency, shift the AC level by more than 0.2 %.</source>
        <translation>Линии, кроме самой сильной, вблизи постоянной составляющей или половины частоты дискретизации сдвигают уровень переменной составляющей больше чем на 0,2 %.</translation>
    </message>
    <message>
        <source>A window with lower side lobes (%1) or a longer frame may show it.</source>
        <translation>Показать его может окно с меньшими боковыми лепестками (%1) или более длинный кадр.</translation>
    </message>
    <message>
        <source>A further line lies next to the fundamental, within its lobe, too close to measure it apart from it.</source>
        <translation>Рядом с основной гармоникой, в её лепестке, лежит ещё одна линия: она слишком близко, чтобы измерить её отдельно.</translation>
    </message>
    <message>
        <source>A further line lies in the DC lobe, too close to DC to measure it apart from it.</source>
        <translation>В лепестке постоянной составляющей лежит ещё одна линия: она слишком близко к постоянной составляющей, чтобы измерить её отдельно.</translation>
    </message>
    <message>
        <source>A further line lies next to a harmonic, within its lobe, too close to measure it apart from it.</source>
        <translation>Рядом с одной из гармоник, в её лепестке, лежит ещё одна линия: она слишком близко, чтобы измерить её отдельно.</translation>
    </message>
    <message>
        <source>A further line lies next to half the sample frequency, where it mixes with its mirror image, too close to measure it apart from it.</source>
        <translation>Рядом с половиной частоты дискретизации лежит ещё одна линия: там она смешивается со своим зеркальным отражением и слишком близко, чтобы измерить её отдельно.</translation>
    </message>
</context>
</TS>
