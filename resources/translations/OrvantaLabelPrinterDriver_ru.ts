<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>OneCSupport</name>
    <message>
        <source>Type mismatch. Method &quot;%1&quot; parameter %2</source>
        <translation>Несовпадение типов. Метод &quot;%1&quot; параметр %2</translation>
    </message>
    <message>
        <source>Cannot convert return argument type %1</source>
        <translation>Не могут преобразовать возвращаемое значение тип %1</translation>
    </message>
</context>
</TS>
