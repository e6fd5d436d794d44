<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>LabelView</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Поля</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&lt;unnamed&gt;</source>
        <translation>&lt;без имени&gt;</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>Статическое</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Слева</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Сверху</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Размер шрифта</translation>
    </message>
    <message>
        <source>Print HRI</source>
        <translation>Печатать текст</translation>
    </message>
    <message>
        <source>Check symbool</source>
        <translation>Контрольный символ</translation>
    </message>
    <message>
        <source>Barcode type</source>
        <translation>Тип штрихкода</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестный</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Справа</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Снизу</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>По словам</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Где угодно</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Сплошная</translation>
    </message>
    <message>
        <source>Dotted</source>
        <translation>Точечная</translation>
    </message>
    <message>
        <source>Dashed</source>
        <translation>Штриховая</translation>
    </message>
    <message>
        <source>Double</source>
        <translation>Двойная</translation>
    </message>
    <message>
        <source>EAN 8</source>
        <translation>EAN 8</translation>
    </message>
    <message>
        <source>EAN 13</source>
        <translation>EAN 13</translation>
    </message>
    <message>
        <source>EAN 13 + 5</source>
        <translation>EAN 13 + 5</translation>
    </message>
    <message>
        <source>EAN 128</source>
        <translation>EAN 128</translation>
    </message>
    <message>
        <source>GS1 Omnidirectional</source>
        <translation>GS1 Omnidirectional</translation>
    </message>
    <message>
        <source>GS1 Stacked Omnidirectional</source>
        <translation>GS1 Stacked Omnidirectional</translation>
    </message>
    <message>
        <source>GS1 Expanded</source>
        <translation>GS1 Expanded</translation>
    </message>
    <message>
        <source>GS1 Stacked Expanded</source>
        <translation>GS1 Stacked Expanded</translation>
    </message>
    <message>
        <source>Code 39</source>
        <translation>Code 39</translation>
    </message>
    <message>
        <source>Code 128</source>
        <translation>Code 128</translation>
    </message>
    <message>
        <source>Code 16K</source>
        <translation>Code 16K</translation>
    </message>
    <message>
        <source>Code 93</source>
        <translation>Code 93</translation>
    </message>
    <message>
        <source>PDF 417</source>
        <translation>PDF 417</translation>
    </message>
    <message>
        <source>Data Matrix</source>
        <translation>Data Matrix</translation>
    </message>
    <message>
        <source>QR Code</source>
        <translation>QR Code</translation>
    </message>
    <message>
        <source>ITF 14</source>
        <translation>ITF 14</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Images (%1)</source>
        <translation>Изображения (%1)</translation>
    </message>
    <message>
        <source>Select image file</source>
        <translation>Выберите файл изображения</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Can&apos;t read image.</source>
        <translation>Не удалось прочитать изображение.</translation>
    </message>
    <message>
        <source>Border Style</source>
        <translation>Стиль рамки</translation>
    </message>
    <message>
        <source>Border Left</source>
        <translation>Рамка слева</translation>
    </message>
    <message>
        <source>Border Right</source>
        <translation>Рамка справа</translation>
    </message>
    <message>
        <source>Border Top</source>
        <translation>Рамка сверху</translation>
    </message>
    <message>
        <source>Border Bottom</source>
        <translation>Рамка снизу</translation>
    </message>
    <message>
        <source>Border Width</source>
        <translation>Толщина рамки</translation>
    </message>
    <message>
        <source>IMG<byte value="xd"/>
%1</source>
        <translation>IMG<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>&lt;Not set&gt;</source>
        <translation>&lt;Не задано&gt;</translation>
    </message>
    <message>
        <source>&lt;Image&gt;</source>
        <translation>&lt;Изображение&gt;</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Изображение</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Штрихкод</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>Свойство</translation>
    </message>
    <message>
        <source>New barcode field</source>
        <translation>Новый штрихкод</translation>
    </message>
    <message>
        <source>New image field</source>
        <translation>Новое изображение</translation>
    </message>
    <message>
        <source>New text field</source>
        <translation>Новое текстовое поле</translation>
    </message>
    <message>
        <source>New rfid field</source>
        <translation>Новое поле RFID</translation>
    </message>
    <message>
        <source>Font Name</source>
        <translation>Шрифт</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Жирный</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Курсив</translation>
    </message>
    <message>
        <source>Strike Out</source>
        <translation>Зачёркнутый</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Подчёркнутый</translation>
    </message>
    <message>
        <source>Vertical Align</source>
        <translation>Выравнивание по вертикали</translation>
    </message>
    <message>
        <source>Horizontal Align</source>
        <translation>Выравнивание по горизонтали</translation>
    </message>
    <message>
        <source>Multiline</source>
        <translation>Многострочный</translation>
    </message>
    <message>
        <source>Multiline type</source>
        <translation>Перенос строк</translation>
    </message>
</context>
</TS>
