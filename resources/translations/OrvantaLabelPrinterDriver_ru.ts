<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FlatExports</name>
    <message>
        <source>The driver is not initialised: call Init first</source>
        <translation>Драйвер не инициализирован: сначала вызовите Init</translation>
    </message>
</context>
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
<context>
    <name>OrvantaLabelPrinterDriver</name>
    <message>
        <source>ORVANTA label printer driver</source>
        <translation>Драйвер принтера этикеток ORVANTA</translation>
    </message>
    <message>
        <source>Driver connects Zebra, Tolvar, Toshiba-TEC, Datamax-O Neil, Honeywell, TCS, Citizen, Godex, Sato, Cab printers to 1C.</source>
        <translation>Драйвер подключает к 1С принтеры Zebra, Tolvar, Toshiba-TEC, Datamax-O Neil, Honeywell, TCS, Citizen, Godex, Sato, Cab.</translation>
    </message>
    <message>
        <source>LabelPrinter</source>
        <translation>ПринтерЭтикеток</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Принтер</translation>
    </message>
    <message>
        <source>Printerlanguage</source>
        <translation>Язык принтера</translation>
    </message>
    <message>
        <source>UseThermalTransferPrinting</source>
        <translation>Термотрансферная печать</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Printerspeed</source>
        <translation>Скорость печати</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Интенсивность</translation>
    </message>
    <message>
        <source>XOffset</source>
        <translation>Отступ по горизонтали</translation>
    </message>
    <message>
        <source>YOffset</source>
        <translation>Отступ по вертикали</translation>
    </message>
    <message>
        <source>paramValue &quot;%1&quot; is not acceptable for &quot;PrinterName&quot; property</source>
        <translation>Значение &quot;%1&quot; недопустимо для свойства &quot;PrinterName&quot;</translation>
    </message>
    <message>
        <source>paramValue &quot;%1&quot; is not acceptable for &quot;DPI&quot; property</source>
        <translation>Значение &quot;%1&quot; недопустимо для свойства &quot;DPI&quot;</translation>
    </message>
    <message>
        <source>paramValue &quot;%1&quot; is not acceptable for &quot;PrinterLanguage&quot; property</source>
        <translation>Значение &quot;%1&quot; недопустимо для свойства &quot;PrinterLanguage&quot;</translation>
    </message>
    <message>
        <source>paramValue &quot;%1&quot; is not acceptable for &quot;UseThermalTransferPrinting&quot; property</source>
        <translation>Значение &quot;%1&quot; недопустимо для свойства &quot;UseThermalTransferPrinting&quot;</translation>
    </message>
    <message>
        <source>No such paramter %1</source>
        <translation>Нет такого параметра %1</translation>
    </message>
    <message>
        <source>Parameter &quot;Printer&quot; is not valid</source>
        <translation>Параметр &quot;Принтер&quot; задан неверно</translation>
    </message>
    <message>
        <source>Printer %1 is offline</source>
        <translation>Принтер %1 не в сети</translation>
    </message>
    <message>
        <source>Printer %1 is online</source>
        <translation>Принтер %1 в сети</translation>
    </message>
    <message>
        <source>Device not open</source>
        <translation>Устройство не подключено</translation>
    </message>
    <message>
        <source>Not supported</source>
        <translation>Не поддерживается</translation>
    </message>
    <message>
        <source>No Label Printer</source>
        <translation>Нет этикеток для печати</translation>
    </message>
    <message>
        <source>No translator for printer &quot;%1&quot; select to configure the printer language, it is necessary value.</source>
        <translation>Нет транслятора для принтера &quot;%1&quot;: выберите в настройках язык принтера, это обязательное значение.</translation>
    </message>
    <message>
        <source>Label row %1 x %2 mm is too large to print</source>
        <translation>Ряд этикеток %1 x %2 мм слишком велик для печати</translation>
    </message>
    <message>
        <source>The label is not printed number </source>
        <translation>Не напечатана этикетка номер </translation>
    </message>
    <message>
        <source> error: </source>
        <translation> ошибка: </translation>
    </message>
    <message>
        <source>The designer needs a desktop session: there is no display to show it on</source>
        <translation>Дизайнеру нужен сеанс рабочего стола: нет дисплея, на котором его можно показать</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>%1 needs a %2 object, which exists only between the component's Init and its last Done</source>
        <translation>Для %1 нужен объект %2, который существует только между Init компонента и его последним Done</translation>
    </message>
</context>
<context>
    <name>TemplateDialog</name>
    <message>
        <source>Templates</source>
        <translation>Готовые шаблоны</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>ProxySettingsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Настройки proxy-сервера</translation>
    </message>
    <message>
        <source>Get auto proxy</source>
        <translation>Настроить автоматически</translation>
    </message>
    <message>
        <source>Proxy address:  </source>
        <translation>Имя proxy-сервера:</translation>
    </message>
    <message>
        <source>Proxy port:  </source>
        <translation>Порт proxy-сервера:</translation>
    </message>
    <message>
        <source>User:  </source>
        <translation>Имя пользователя:</translation>
    </message>
    <message>
        <source>Password:  </source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>The proxy port must be a number from 0 to 65535.</source>
        <translation>Порт proxy-сервера должен быть числом от 0 до 65535.</translation>
    </message>
    <message>
        <source>The proxy password was not stored, because the credential store cannot be reached: %1</source>
        <translation>Пароль proxy-сервера не сохранён: хранилище паролей недоступно: %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No Label Printer</source>
        <translation>Нет этикеток для печати</translation>
    </message>
</context>
</TS>
