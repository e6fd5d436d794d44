<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>%2. Uknown barcode type %1</source>
        <translation>%2. Неизвестный тип штрихкода %1</translation>
    </message>
    <message>
        <source>Bad xml format. %1</source>
        <translation>Неверный формат xml. %1</translation>
    </message>
    <message>
        <source>XML parser error %1</source>
        <translation>Ошибка разбора XML %1</translation>
    </message>
    <message>
        <source>No "Data" element as root of document</source>
        <translation>Нет элемента "Data" в корне документа</translation>
    </message>
    <message>
        <source>No "Formatting" element as child of "Data" element</source>
        <translation>Нет элемента "Formatting" внутри элемента "Data"</translation>
    </message>
    <message>
        <source>"Formatting" element hasn't "Width" attribute</source>
        <translation>У элемента "Formatting" нет атрибута "Width"</translation>
    </message>
    <message>
        <source>"Formatting" element hasn't "Height" attribute</source>
        <translation>У элемента "Formatting" нет атрибута "Height"</translation>
    </message>
    <message>
        <source>No "Labels" element as child of "Data" element</source>
        <translation>Нет элемента "Labels" внутри элемента "Data"</translation>
    </message>
    <message>
        <source>Attribute Quantity must be greater than 0</source>
        <translation>Атрибут Quantity должен быть больше 0</translation>
    </message>
    <message>
        <source>No "FieldName" attribute in "Record" element</source>
        <translation>Нет атрибута "FieldName" в элементе "Record"</translation>
    </message>
    <message>
        <source>No "Value" attribute in "Record" element with "FieldName" "%0"</source>
        <translation>Нет атрибута "Value" в элементе "Record" с "FieldName" "%0"</translation>
    </message>
    <message>
        <source>No %1 attribute in %2</source>
        <translation>Нет атрибута %1 в %2</translation>
    </message>
    <message>
        <source>Elements are nested more than %1 levels deep</source>
        <translation>Вложенность элементов больше %1 уровней</translation>
    </message>
    <message>
        <source>Element "%1" has more than %2 attributes</source>
        <translation>У элемента "%1" больше %2 атрибутов</translation>
    </message>
    <message>
        <source>Document type has more than %1 declarations</source>
        <translation>В типе документа больше %1 объявлений</translation>
    </message>
</context>
</TS>