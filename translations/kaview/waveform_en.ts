<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QSimplePlot</name>
    <message>
        <source>Показать все графики</source>
        <translation>Show All Graphs</translation>
    </message>
    <message>
        <source>Скрыть все графики</source>
        <translation>Hide All Graphs</translation>
    </message>
    <message>
        <source>Настройки осей...</source>
        <translation>Axis Settings...</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Graphs</translation>
    </message>
</context>
<context>
    <name>QSimplePlotConfigDialog</name>
    <message>
        <source>Настройки графика</source>
        <translation>Plot Settings</translation>
    </message>
    <message>
        <source>Ось X</source>
        <translation>X Axis</translation>
    </message>
    <message>
        <source>Ось Y</source>
        <translation>Y Axis</translation>
    </message>
    <message>
        <source>Автомасштаб</source>
        <translation>Auto-scale</translation>
    </message>
    <message>
        <source>Минимальное значение</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Максимальное значение</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Минимальное значение должно быть меньше максимального</source>
        <translation>The minimum must be less than the maximum</translation>
    </message>
</context>
<context>
    <name>WfViewAdcProcErrors</name>
    <message numerus="yes">
        <source>The block holds %n sample(s); at least 2 are needed</source>
        <translation>
            <numerusform>The block holds %n sample; at least 2 are needed</numerusform>
            <numerusform>The block holds %n samples; at least 2 are needed</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid sample frequency: %1 Hz</source>
        <translation>Invalid sample frequency: %1 Hz</translation>
    </message>
    <message>
        <source>Invalid channel scale: %1</source>
        <translation>Invalid channel scale: %1</translation>
    </message>
    <message>
        <source>The block holds samples that are not numbers</source>
        <translation>The block holds samples that are not numbers</translation>
    </message>
    <message>
        <source>No window %1 or transform of %2 samples can be made</source>
        <translation>No window %1 or transform of %2 samples can be made</translation>
    </message>
</context>
<context>
    <name>WfViewParamsModel</name>
    <message>
        <source>En</source>
        <translation>En</translation>
    </message>
    <message>
        <source>Con</source>
        <translation>Con</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>User request</source>
        <translation>User request</translation>
    </message>
    <message>
        <source>Timestamp</source>
        <translation>Timestamp</translation>
    </message>
    <message>
        <source>Master Freq</source>
        <translation>Master Freq</translation>
    </message>
    <message>
        <source>Marks Count</source>
        <translation>Marks Count</translation>
    </message>
    <message>
        <source>DC, V</source>
        <translation>DC, V</translation>
    </message>
    <message>
        <source>AC (RMS), V</source>
        <translation>AC (RMS), V</translation>
    </message>
    <message>
        <source>Peak F, Hz</source>
        <translation>Peak F, Hz</translation>
    </message>
    <message>
        <source>Peak Amp, V</source>
        <translation>Peak Amp, V</translation>
    </message>
    <message>
        <source>Peak RMS, V</source>
        <translation>Peak RMS, V</translation>
    </message>
    <message>
        <source>Peak Phase, °</source>
        <translation>Peak Phase, °</translation>
    </message>
    <message>
        <source>SNR, dB</source>
        <translation>SNR, dB</translation>
    </message>
    <message>
        <source>THD, dB</source>
        <translation>THD, dB</translation>
    </message>
    <message>
        <source>SINAD, dB</source>
        <translation>SINAD, dB</translation>
    </message>
    <message>
        <source>SFDR, dB</source>
        <translation>SFDR, dB</translation>
    </message>
    <message>
        <source>ENOB, bits</source>
        <translation>ENOB, bits</translation>
    </message>
    <message>
        <source>The strongest line, near %1 Hz, lies below %2 Hz, too close to DC for the window to resolve it.</source>
        <translation>The strongest line, near %1 Hz, lies below %2 Hz, too close to DC for the window to resolve it.</translation>
    </message>
    <message>
        <source>The strongest line lies below %1 Hz, too close to DC for the window to resolve it.</source>
        <translation>The strongest line lies below %1 Hz, too close to DC for the window to resolve it.</translation>
    </message>
    <message>
        <source>In this frame it is resolved with: %1.</source>
        <translation>In this frame it is resolved with: %1.</translation>
    </message>
    <message>
        <source>With this window a frame of at least %1 ms resolves it.</source>
        <translation>With this window a frame of at least %1 ms resolves it.</translation>
    </message>
    <message>
        <source>The strongest line, near %1 Hz, lies above %2 Hz, too close to half the sample frequency to be told apart from its mirror image.</source>
        <translation>The strongest line, near %1 Hz, lies above %2 Hz, too close to half the sample frequency to be told apart from its mirror image.</translation>
    </message>
    <message>
        <source>A frame of at least %1 ms resolves it.</source>
        <translation>A frame of at least %1 ms resolves it.</translation>
    </message>
    <message>
        <source>A longer frame may resolve it.</source>
        <translation>A longer frame may resolve it.</translation>
    </message>
    <message>
        <source>A window with lower side lobes (%1) or a longer frame may resolve it.</source>
        <translation>A window with lower side lobes (%1) or a longer frame may resolve it.</translation>
    </message>
    <message>
        <source>The block holds no line besides DC.</source>
        <translation>The block holds no line besides DC.</translation>
    </message>
    <message>
        <source>No line stands above the block&apos;s own noise.</source>
        <translation>No line stands above the block&apos;s own noise.</translation>
    </message>
    <message>
        <source>Other lines lie too close to the strongest one, near %1 Hz, to measure it apart from them.</source>
        <translation>Other lines lie too close to the strongest one, near %1 Hz, to measure it apart from them.</translation>
    </message>
    <message>
        <source>The block holds no sync mark.</source>
        <translation>The block holds no sync mark.</translation>
    </message>
    <message>
        <source>Other lines in the fundamental&apos;s lobe would put the phase at the first mark off by more than half a degree.</source>
        <translation>Other lines in the fundamental&apos;s lobe would put the phase at the first mark off by more than half a degree.</translation>
    </message>
    <message>
        <source>A harmonic falls on the fundamental or on DC, where it cannot be measured.</source>
        <translation>A harmonic falls on the fundamental or on DC, where it cannot be measured.</translation>
    </message>
    <message>
        <source>This close to half the sample frequency the fundamental&apos;s peak is mixed with its mirror image.</source>
        <translation>This close to half the sample frequency the fundamental&apos;s peak is mixed with its mirror image.</translation>
    </message>
    <message>
        <source>What the lines leak through the window&apos;s side lobes would shift this figure by more than 0.5 dB.</source>
        <translation>What the lines leak through the window&apos;s side lobes would shift this figure by more than 0.5 dB.</translation>
    </message>
    <message>
        <source>The strongest line, near %1 Hz, leaks into the DC level through the window by more than its fit can take out to within 1 mV.</source>
        <translation>The strongest line, near %1 Hz, leaks into the DC level through the window by more than its fit can take out to within 1 mV.</translation>
    </message>
    <message>
        <source>The strongest line, near %1 Hz, mixes with its mirror image or with DC in the AC level by more than its fit can take out to within 0.2 %.</source>
        <translation>The strongest line, near %1 Hz, mixes with its mirror image or with DC in the AC level by more than its fit can take out to within 0.2 %.</translation>
    </message>
    <message>
        <source>The strongest line leaks into the DC level through the window by more than its fit can take out to within 1 mV.</source>
        <translation>The strongest line leaks into the DC level through the window by more than its fit can take out to within 1 mV.</translation>
    </message>
    <message>
        <source>The strongest line mixes with its mirror image or with DC in the AC level by more than its fit can take out to within 0.2 %.</source>
        <translation>The strongest line mixes with its mirror image or with DC in the AC level by more than its fit can take out to within 0.2 %.</translation>
    </message>
    <message>
        <source>The strongest line lies at half the sample frequency, where only its part in phase with the samples shows: its RMS cannot be known.</source>
        <translation>The strongest line lies at half the sample frequency, where only its part in phase with the samples shows: its RMS cannot be known.</translation>
    </message>
    <message>
        <source>A line lies in the DC lobe, where the frame cannot tell it from DC.</source>
        <translation>A line lies in the DC lobe, where the frame cannot tell it from DC.</translation>
    </message>
    <message>
        <source>A frame of at least %1 ms separates it.</source>
        <translation>A frame of at least %1 ms separates it.</translation>
    </message>
    <message>
        <source>A longer frame separates it.</source>
        <translation>A longer frame separates it.</translation>
    </message>
    <message>
        <source>The strongest line lies at half the sample frequency, where only its part in phase with the samples shows: its amplitude and phase cannot be known from any frame.</source>
        <translation>The strongest line lies at half the sample frequency, where only its part in phase with the samples shows: its amplitude and phase cannot be known from any frame.</translation>
    </message>
    <message>
        <source>A longer frame may show it.</source>
        <translation>A longer frame may show it.</translation>
    </message>
    <message>
        <source>Lines besides the strongest one leak into the DC level through the window by more than 1 mV.</source>
        <translation>Lines besides the strongest one leak into the DC level through the window by more than 1 mV.</translation>
    </message>
    <message>
        <source>Lines besides the strongest one, near DC or near half the sample frequency, shift the AC level by more than 0.2 %.</source>
        <translation>Lines besides the strongest one, near DC or near half the sample frequency, shift the AC level by more than 0.2 %.</translation>
    </message>
    <message>
        <source>A window with lower side lobes (%1) or a longer frame may show it.</source>
        <translation>A window with lower side lobes (%1) or a longer frame may show it.</translation>
    </message>
    <message>
        <source>A further line lies next to the fundamental, within its lobe, too close to measure it apart from it.</source>
        <translation>A further line lies next to the fundamental, within its lobe, too close to measure it apart from it.</translation>
    </message>
    <message>
        <source>A further line lies in the DC lobe, too close to DC to measure it apart from it.</source>
        <translation>A further line lies in the DC lobe, too close to DC to measure it apart from it.</translation>
    </message>
    <message>
        <source>A further line lies next to a harmonic, within its lobe, too close to measure it apart from it.</source>
        <translation>A further line lies next to a harmonic, within its lobe, too close to measure it apart from it.</translation>
    </message>
    <message>
        <source>A further line lies next to half the sample frequency, where it mixes with its mirror image, too close to measure it apart from it.</source>
        <translation>A further line lies next to half the sample frequency, where it mixes with its mirror image, too close to measure it apart from it.</translation>
    </message>
</context>
</TS>
