<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TkMeas::StdErrors</name>
    <message>
        <location filename="../../measurement/core/stderrors.cpp" line="13" />
        <source>Specified device was diconnected</source>
        <translation>Указанное устройство было отключено</translation>
    </message>
    <message>
        <location filename="../../measurement/core/stderrors.cpp" line="18" />
        <source>No valid device connection</source>
        <translation>Нет действующего подключения к устройству</translation>
    </message>
</context>
<context>
    <name>TkMeas::Units::Groups</name>
    <message>
        <location filename="../../measurement/core/units.cpp" line="64" />
        <source>V</source>
        <translation>В</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="68" />
        <source>volt</source>
        <translation>вольт</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="72" />
        <source>volts</source>
        <translation>вольт</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="88" />
        <source>mV</source>
        <translation>мВ</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="92" />
        <source>millivolt</source>
        <translation>милливольт</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="96" />
        <source>millivolts</source>
        <translation>милливольт</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="113" />
        <source>K</source>
        <translation>К</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="117" />
        <source>kelvin</source>
        <translation>кельвин</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="121" />
        <source>kelvins</source>
        <translation>кельвинов</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="137" />
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="141" />
        <source>degree Celsius</source>
        <translation>градус Цельсия</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="145" />
        <source>degrees Celsius</source>
        <translation>градусов Цельсия</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="149" />
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="166" />
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="170" />
        <source>second</source>
        <translation>секунда</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="174" />
        <source>seconds</source>
        <translation>секунд</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="190" />
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="194" />
        <source>millisecond</source>
        <translation>миллисекунда</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="198" />
        <source>milliseconds</source>
        <translation>миллисекунд</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="215" />
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="219" />
        <source>hertz</source>
        <translation>герц</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="235" />
        <source>kHz</source>
        <translation>кГц</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="239" />
        <source>kiloherz</source>
        <translation>килогерц</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="256" />
        <source>MHz</source>
        <translation>МГц</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="260" />
        <source>megaherz</source>
        <translation>мегагерц</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="277" />
        <source>rpm</source>
        <translation>об/мин</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="281" />
        <location filename="../../measurement/core/units.cpp" line="285" />
        <source>revolutions per minute</source>
        <translation>оборотов в минуту</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="302" />
        <source>m</source>
        <comment>metre</comment>
        <translation>м</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="306" />
        <source>metre</source>
        <translation>метр</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="310" />
        <source>metres</source>
        <translation>метров</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="326" />
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="330" />
        <source>millimetre</source>
        <translation>миллиметр</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="334" />
        <source>millimetres</source>
        <translation>миллиметров</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="351" />
        <source>µm</source>
        <translation>мкм</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="355" />
        <source>micrometre</source>
        <translation>микрометр</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="359" />
        <source>micrometres</source>
        <translation>микрометров</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="363" />
        <source>um</source>
        <translation>um</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="380" />
        <source>m/s</source>
        <translation>м/с</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="384" />
        <source>metre per second</source>
        <translation>метр в секунду</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="388" />
        <source>metres per second</source>
        <translation>метров в секунду</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="404" />
        <source>mm/s</source>
        <translation>мм/с</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="408" />
        <source>millimetre per second</source>
        <translation>миллиметр в секунду</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="412" />
        <source>millimetres per second</source>
        <translation>миллиметров в секунду</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="429" />
        <source>m/s²</source>
        <translation>м/с²</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="433" />
        <source>metre per second squared</source>
        <translation>метр на секунду в квадрате</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="437" />
        <source>metres per second squared</source>
        <translation>метров на секунду в квадрате</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="442" />
        <source>m/s^2</source>
        <translation>m/s^2</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="458" />
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="462" />
        <source>gravity</source>
        <translation>ускорение свободного падения</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="479" />
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="483" />
        <source>degree</source>
        <translation>градус</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="487" />
        <source>degrees</source>
        <translation>градусов</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="507" />
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="511" />
        <source>decibel</source>
        <translation>децибел</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="515" />
        <source>decibels</source>
        <translation>децибел</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="536" />
        <location filename="../../measurement/core/units.cpp" line="540" />
        <source>logical level</source>
        <translation>логический уровень</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="558" />
        <source>Unitless</source>
        <translation>Безразмерная величина</translation>
    </message>
    <message>
        <location filename="../../measurement/core/units.cpp" line="576" />
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
</TS>