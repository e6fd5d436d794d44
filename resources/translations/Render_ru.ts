<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>Field "%1" out of bounds</source>
        <translation>Поле "%1" выходит за границы этикетки</translation>
    </message>
    <message>
        <source>Field "%1" is too large</source>
        <translation>Поле "%1" слишком большое</translation>
    </message>
    <message>
        <source>Image too large (field "%1")</source>
        <translation>Слишком большое изображение (поле "%1")</translation>
    </message>
    <message>
        <source>Invalid image (field "%1")</source>
        <translation>Неверное изображение (поле "%1")</translation>
    </message>
    <message>
        <source>Label size %1 x %2 mm is too large to print</source>
        <translation>Размер этикетки %1 x %2 мм слишком велик для печати</translation>
    </message>
    <message>
        <source>No data for printing</source>
        <translation>Нет данных для печати</translation>
    </message>
    <message>
        <source>Label size %1 x %2 mm is invalid</source>
        <translation>Неверный размер этикетки %1 x %2 мм</translation>
    </message>
    <message>
        <source>Field "%1" width too small</source>
        <translation>Поле "%1": слишком маленькая ширина</translation>
    </message>
    <message>
        <source>Field "%1" height too small</source>
        <translation>Поле "%1": слишком маленькая высота</translation>
    </message>
    <message>
        <source>Invalid barcode (field "%1")</source>
        <translation>Неверный штрихкод (поле "%1")</translation>
    </message>
    <message>
        <source>Field "%1" %2</source>
        <translation>Поле "%1" %2</translation>
    </message>
    <message>
        <source>Field "%1" Barcode type contain Russian characters (not in the range of 0-127 on the ASCII table)</source>
        <translation>Поле "%1" Штрихкод этого типа содержит русские символы (вне диапазона 0-127 таблицы ASCII)</translation>
    </message>
    <message>
        <source>Field "%1" This type of bar code must contain digits only</source>
        <translation>Поле "%1" Штрихкод этого типа должен содержать только цифры</translation>
    </message>
    <message>
        <source>Field "%1" height to small</source>
        <translation>Поле "%1": слишком маленькая высота</translation>
    </message>
    <message>
        <source>Field "%1" height is too small</source>
        <translation>Поле "%1": высота слишком мала</translation>
    </message>
    <message>
        <source>Field "%1" width to small</source>
        <translation>Поле "%1": слишком маленькая ширина</translation>
    </message>
    <message>
        <source>Field "%1" Invalid check digit '%2', expecting '%3'</source>
        <translation>Поле "%1" Неверная контрольная цифра '%2', ожидается '%3'</translation>
    </message>
    <message>
        <source>Field "%1" nvalid input length</source>
        <translation>Поле "%1": неверная длина данных</translation>
    </message>
    <message>
        <source>Field "%1" font size too big</source>
        <translation>Поле "%1": слишком большой размер шрифта</translation>
    </message>
</context>
</TS>