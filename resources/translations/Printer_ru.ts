<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Printer</name>
    <message>
        <source>Invalid printer id</source>
        <translation>Неверный идентификатор принтера</translation>
    </message>
    <message>
        <source>Rdp client tells: &quot;%1&quot;</source>
        <translation>сообщение от RDP клиента: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Rdp client tells &apos;%1&apos;</source>
        <translation>сообщение от RDP клиента: &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Win32 error (code %1): %2</source>
        <translation>Ошибка Win32 (код %1): %2</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 на %2</translation>
    </message>
    <message>
        <source>RDP redirected</source>
        <translation>перенаправлено с RDP</translation>
    </message>
    <message>
        <source>Invalid reply from RDP client</source>
        <translation>Неверный ответ RDP клиента</translation>
    </message>
</context>
<context>
    <name>ExtendedPrinterSettings</name>
    <!-- The host's settings form shows these captions as they are, in both languages. -->
    <message>
        <source>Printerspeed</source>
        <translation>Printerspeed</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Density</translation>
    </message>
    <message>
        <source>XOffset</source>
        <translation>XOffset</translation>
    </message>
    <message>
        <source>YOffset</source>
        <translation>YOffset</translation>
    </message>
</context>
<context>
    <name>VirtualChannel</name>
    <message>
        <source>Win32 error (code %1): %2</source>
        <translation>Ошибка Win32 (код %1): %2</translation>
    </message>
</context>
</TS>
