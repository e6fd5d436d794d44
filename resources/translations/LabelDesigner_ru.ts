<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>QObject</name>
        <message>
            <source>Doc</source>
            <translation>Документ</translation>
        </message>
        <message>
            <source>DocHistory</source>
            <translation>История документа</translation>
        </message>
        <message>
            <source>Item</source>
            <translation>Товар</translation>
        </message>
        <message>
            <source>Barcode</source>
            <translation>Штрихкод</translation>
        </message>
        <message>
            <source>GlobalField</source>
            <translation>Глобальное поле</translation>
        </message>
        <message>
            <source>Common</source>
            <translation>Общие</translation>
        </message>
        <message>
            <source>Text</source>
            <translation>Текст</translation>
        </message>
        <message>
            <source>Random</source>
            <translation>Случайное число</translation>
        </message>
        <message>
            <source>Date</source>
            <translation>Дата</translation>
        </message>
        <message>
            <source>Number</source>
            <translation>Номер</translation>
        </message>
        <message>
            <source>UserID</source>
            <translation>Код пользователя</translation>
        </message>
        <message>
            <source>UserName</source>
            <translation>Имя пользователя</translation>
        </message>
        <message>
            <source>PrintDateTime</source>
            <translation>Дата и время печати</translation>
        </message>
        <message>
            <source>WeightBrutto</source>
            <translation>Вес брутто</translation>
        </message>
        <message>
            <source>WeightNetto</source>
            <translation>Вес нетто</translation>
        </message>
        <message>
            <source>DocHistory.BestBefore</source>
            <translation>История документа: годен до</translation>
        </message>
        <message>
            <source>DocHistory.Price</source>
            <translation>История документа: цена</translation>
        </message>
        <message>
            <source>ItemBarcode</source>
            <translation>Штрихкод товара</translation>
        </message>
        <message>
            <source>MainBarcode</source>
            <translation>Основной штрихкод</translation>
        </message>
        <message>
            <source>Item.BestBefore</source>
            <translation>Товар: годен до</translation>
        </message>
        <message>
            <source>BestBeforeUnit</source>
            <translation>Единица срока годности</translation>
        </message>
        <message>
            <source>Item.Price</source>
            <translation>Товар: цена</translation>
        </message>
        <message>
            <source>PrinterName</source>
            <translation>Имя принтера</translation>
        </message>
        <message>
            <source>PrefixWeight</source>
            <translation>Весовой префикс</translation>
        </message>
        <message>
            <source>TotalCount</source>
            <translation>Общее количество</translation>
        </message>
        <message>
            <source>TotalWeight</source>
            <translation>Общий вес</translation>
        </message>
        <message>
            <source>TotalPrice</source>
            <translation>Общая стоимость</translation>
        </message>
        <message>
            <source>T</source>
            <translation>T</translation>
        </message>
        <message>
            <source>S</source>
            <translation>S</translation>
        </message>
        <message>
            <source>Insert</source>
            <translation>Вставка</translation>
        </message>
        <message>
            <source>Limit characters</source>
            <translation>Ограничить число символов</translation>
        </message>
        <message>
            <source>Remove format</source>
            <translation>Удалить формат</translation>
        </message>
        <message>
            <source>Set format</source>
            <translation>Задать формат</translation>
        </message>
        <message>
            <source>Input text error!</source>
            <translation>Ошибка ввода!</translation>
        </message>
        <message>
            <source>Input dialog</source>
            <translation>Ввод</translation>
        </message>
        <message>
            <source>Input number: </source>
            <translation>Введите число: </translation>
        </message>
        <message>
            <source>Input text: </source>
            <translation>Введите текст: </translation>
        </message>
        <message>
            <source>Nothing to add!</source>
            <translation>Нечего добавлять!</translation>
        </message>
        <message>
            <source>Input number can't be empty or zero!</source>
            <translation>Число не может быть пустым или равным нулю!</translation>
        </message>
        <message>
            <source>Remove saving</source>
            <translation>Не сохранять</translation>
        </message>
        <message>
            <source>Save result to DB</source>
            <translation>Сохранить результат в БД</translation>
        </message>
        <message>
            <source>Input text can't be empty!</source>
            <translation>Текст не может быть пустым!</translation>
        </message>
        <message>
            <source>Delete limit characters</source>
            <translation>Снять ограничение символов</translation>
        </message>
        <message>
            <source>Select the start item: </source>
            <translation>Выберите начальный элемент: </translation>
        </message>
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
            <source>Can't read image.</source>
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
            <source>IMG<byte value="xd" />
%1</source>
            <translation>IMG<byte value="xd" />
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
            <source>Image</source>
            <translation>Изображение</translation>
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
        <message>
            <source>Save template</source>
            <translation>Сохранить шаблон</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
        <message>
            <source>Input your e-mail:</source>
            <translation>Введите ваш e-mail:</translation>
        </message>
        <message>
            <source>Input correct e-mail</source>
            <translation>Введите корректный e-mail</translation>
        </message>
        <message>
            <source>Input name for your template:</source>
            <translation>Введите имя шаблона:</translation>
        </message>
        <message>
            <source>ORVANTA label printer driver</source>
            <translation>Драйвер принтера этикеток ORVANTA</translation>
        </message>
        <message>
            <source>Changes will not be saved, continue?</source>
            <translation>Изменения не будут сохранены. Продолжить?</translation>
        </message>
        <message>
            <source>Are you sure?</source>
            <translation>Вы уверены?</translation>
        </message>
        <message>
            <source>ORVANTA Label Designer</source>
            <translation>Дизайнер этикеток ORVANTA</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>Да</translation>
        </message>
        <message>
            <source>No</source>
            <translation>Нет</translation>
        </message>
    </context>
    <context>
        <name>RecordDesigner</name>
        <message>
            <source>Label fields formula designer</source>
            <translation>Конструктор формул полей этикетки</translation>
        </message>
        <message>
            <source>Formula elements:</source>
            <translation>Элементы формулы:</translation>
        </message>
        <message>
            <source>Formula elements list. You can select one of the added formula elements to edit or delete it.</source>
            <translation>Список элементов формулы. Выберите добавленный элемент, чтобы изменить или удалить его.</translation>
        </message>
        <message>
            <source>Add a new element to the end of the formula.</source>
            <translation>Добавить новый элемент в конец формулы.</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Добавить</translation>
        </message>
        <message>
            <source>Remove currently selected element of the formula.</source>
            <translation>Удалить выбранный элемент формулы.</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Удалить</translation>
        </message>
        <message>
            <source>Common formula element parameters:</source>
            <translation>Общие параметры элемента формулы:</translation>
        </message>
        <message>
            <source>Formula element type:</source>
            <translation>Тип элемента формулы:</translation>
        </message>
        <message>
            <source>Select one of the possible formula element type.</source>
            <translation>Выберите тип элемента формулы.</translation>
        </message>
        <message>
            <source>List of current table's fields, where you can store result of calculation of the current formula element.</source>
            <translation>Список полей текущей таблицы, в которые можно сохранить результат вычисления текущего элемента формулы.</translation>
        </message>
        <message>
            <source>DB</source>
            <translation>БД</translation>
        </message>
        <message>
            <source>Format</source>
            <translation>Формат</translation>
        </message>
        <message>
            <source>Formula elements list.</source>
            <translation>Список элементов формулы.</translation>
        </message>
        <message>
            <source>Select a field from database or enter a fixed value:</source>
            <translation>Выберите поле базы данных или введите постоянное значение:</translation>
        </message>
        <message>
            <source>Press button to enable value selection from a database's table.</source>
            <translation>Нажмите, чтобы выбирать значение из таблицы базы данных.</translation>
        </message>
        <message>
            <source>Database table:</source>
            <translation>Таблица БД:</translation>
        </message>
        <message>
            <source>List of avaliable database's tables.</source>
            <translation>Список доступных таблиц базы данных.</translation>
        </message>
        <message>
            <source>Field:</source>
            <translation>Поле:</translation>
        </message>
        <message>
            <source>List of fields of the currently selected table.</source>
            <translation>Список полей выбранной таблицы.</translation>
        </message>
        <message>
            <source>Press button to enable fixed value entering.</source>
            <translation>Нажмите, чтобы ввести постоянное значение.</translation>
        </message>
        <message>
            <source>Fixed value:</source>
            <translation>Значение:</translation>
        </message>
        <message>
            <source>Here you can enter a fixed value instead selecting one from database.</source>
            <translation>Здесь можно ввести постоянное значение вместо выбора из базы данных.</translation>
        </message>
        <message>
            <source>Enable units selection</source>
            <translation>Выбор единиц</translation>
        </message>
        <message>
            <source>Add a value from a database or a fixed value to the current formula element.</source>
            <translation>Добавить значение из базы данных или постоянное значение в текущий элемент формулы.</translation>
        </message>
        <message>
            <source>Remove previously added action from the current formula element, if present.</source>
            <translation>Удалить последнее добавленное действие из текущего элемента формулы, если оно есть.</translation>
        </message>
        <message>
            <source>Select action</source>
            <translation>Выберите действие</translation>
        </message>
        <message>
            <source>List of possible actions, depends on the current type of the formula element.</source>
            <translation>Список возможных действий; зависит от типа текущего элемента формулы.</translation>
        </message>
        <message>
            <source>Add an action with previously added value.</source>
            <translation>Добавить действие после добавленного значения.</translation>
        </message>
        <message>
            <source>Remove previously added value from the current formula element.</source>
            <translation>Удалить последнее добавленное значение из текущего элемента формулы.</translation>
        </message>
        <message>
            <source>Current formula:</source>
            <translation>Текущая формула:</translation>
        </message>
        <message>
            <source>Human-readable formula text.
Formula element type written in the form [Type], e.g. [Integer]
Formula element format written in the form {format}, e.g. {4}
Save field written in the form Field_Name=, e.g. GlobalField1=rest_of_the_element
The rest of it is the added values and actions.</source>
            <translation>Текст формулы.
Тип элемента формулы записывается в виде [Тип], например [Целое]
Формат элемента формулы записывается в виде {формат}, например {4}
Поле сохранения записывается в виде Имя_поля=, например GlobalField1=остаток_элемента
Далее следуют добавленные значения и действия.</translation>
        </message>
        <message>
            <source>Days</source>
            <translation>Дни</translation>
        </message>
        <message>
            <source>Hours</source>
            <translation>Часы</translation>
        </message>
        <message>
            <source>Minutes</source>
            <translation>Минуты</translation>
        </message>
        <message>
            <source>Months</source>
            <translation>Месяцы</translation>
        </message>
        <message>
            <source>Years</source>
            <translation>Годы</translation>
        </message>
        <message>
            <source>Integer</source>
            <translation>Целое</translation>
        </message>
        <message>
            <source>Double</source>
            <translation>Число</translation>
        </message>
        <message>
            <source>DateTime</source>
            <translation>Дата и время</translation>
        </message>
        <message>
            <source>Text</source>
            <translation>Текст</translation>
        </message>
        <message>
            <source>Formula element(%1)</source>
            <translation>Элемент формулы(%1)</translation>
        </message>
        <message>
            <source>Empty static value</source>
            <translation>Пустое постоянное значение</translation>
        </message>
        <message>
            <source>No values specified in the formula element.
</source>
            <translation>В элементе формулы не указаны значения.
</translation>
        </message>
        <message>
            <source>Value part is empty!
</source>
            <translation>Часть значения пуста!
</translation>
        </message>
        <message>
            <source>Field that contains date has to be the leftmost operand. Any date modifiers should be after it.</source>
            <translation>Поле с датой должно быть первым операндом. Все изменения даты указываются после него.</translation>
        </message>
        <message>
            <source>More than one date field in the formula element.
</source>
            <translation>В элементе формулы больше одного поля с датой.
</translation>
        </message>
        <message>
            <source>Formula element contains action, but no value specified after action!
</source>
            <translation>В элементе формулы есть действие, но после него не указано значение!
</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Ошибка</translation>
        </message>
        <message>
            <source>Failed to parse formula. Error: %1</source>
            <translation>Не удалось разобрать формулу. Ошибка: %1</translation>
        </message>
        <message>
            <source>Save to database</source>
            <translation>Сохранить в БД</translation>
        </message>
        <message>
            <source>Press to add the result of calculation of the current element to the database.</source>
            <translation>Нажмите, чтобы сохранять результат вычисления текущего элемента в базу данных.</translation>
        </message>
        <message>
            <source>Remove save</source>
            <translation>Не сохранять</translation>
        </message>
        <message>
            <source>Press to remove the result of calculation of the current element from the database.</source>
            <translation>Нажмите, чтобы не сохранять результат вычисления текущего элемента в базу данных.</translation>
        </message>
        <message>
            <source>Set format</source>
            <translation>Задать формат</translation>
        </message>
        <message>
            <source>Press to apply format to the current element.</source>
            <translation>Нажмите, чтобы задать формат текущего элемента.</translation>
        </message>
        <message>
            <source>Remove format</source>
            <translation>Удалить формат</translation>
        </message>
        <message>
            <source>Press to remove format of the current element.</source>
            <translation>Нажмите, чтобы удалить формат текущего элемента.</translation>
        </message>
        <message>
            <source>Last formula element contain errors: %1
Please correct errors, before adding new element.</source>
            <translation>Последний элемент формулы содержит ошибки: %1
Исправьте ошибки, прежде чем добавлять новый элемент.</translation>
        </message>
        <message>
            <source>Add new formula element</source>
            <translation>Новый элемент формулы</translation>
        </message>
        <message>
            <source>Select element type</source>
            <translation>Выберите тип элемента</translation>
        </message>
        <message>
            <source>Static</source>
            <translation>Постоянный</translation>
        </message>
        <message>
            <source>Dynamic</source>
            <translation>Вычисляемый</translation>
        </message>
        <message>
            <source>Enter text value</source>
            <translation>Введите текст</translation>
        </message>
        <message>
            <source>Value</source>
            <translation>Значение</translation>
        </message>
        <message>
            <source>Formula contains errors: %1
Press Ok to edit formula or Cancel to discard changes.</source>
            <translation>Формула содержит ошибки: %1
Нажмите OK, чтобы исправить формулу, или Отмена, чтобы отменить изменения.</translation>
        </message>
    </context>
    <context>
        <name>TolvarRecordDesigner</name>
        <message>
            <source>TolvarSmartPrint constructor</source>
            <translation>Конструктор формул TolvarSmartPrint</translation>
        </message>
        <message>
            <source>Value</source>
            <translation>Значение</translation>
        </message>
        <message>
            <source>Set format</source>
            <translation>Задать формат</translation>
        </message>
        <message>
            <source>Limit characters</source>
            <translation>Ограничить число символов</translation>
        </message>
        <message>
            <source>Expression</source>
            <translation>Выражение</translation>
        </message>
        <message>
            <source>Double</source>
            <translation>Число</translation>
        </message>
        <message>
            <source>Integer</source>
            <translation>Целое</translation>
        </message>
        <message>
            <source>DateTime</source>
            <translation>Дата и время</translation>
        </message>
        <message>
            <source>Text</source>
            <translation>Текст</translation>
        </message>
        <message>
            <source>Add value</source>
            <translation>Добавить значение</translation>
        </message>
        <message>
            <source>Year:</source>
            <translation>Год:</translation>
        </message>
        <message>
            <source>Month:</source>
            <translation>Месяц:</translation>
        </message>
        <message>
            <source>Day:</source>
            <translation>День:</translation>
        </message>
        <message>
            <source>Hour:</source>
            <translation>Час:</translation>
        </message>
        <message>
            <source>Add action</source>
            <translation>Добавить действие</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Удалить</translation>
        </message>
        <message>
            <source>Save result to DB</source>
            <translation>Сохранить результат в БД</translation>
        </message>
        <message>
            <source>Barcode</source>
            <translation>Штрихкод</translation>
        </message>
        <message>
            <source>Remove value</source>
            <translation>Удалить значение</translation>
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
        <name>DesignerDialog</name>
        <message>
            <source>Orvanta Label Designer</source>
            <translation>Дизайнер этикеток Orvanta</translation>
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
        <name>LabelDesignerDialog</name>
        <message>
            <source>Orvanta Label Designer</source>
            <translation>Дизайнер этикеток Orvanta</translation>
        </message>
        <message>
            <source>Width:</source>
            <translation>Ширина:</translation>
        </message>
        <message>
            <source>Height:</source>
            <translation>Высота:</translation>
        </message>
        <message>
            <source>Columns:</source>
            <translation>Колонки:</translation>
        </message>
        <message>
            <source>View lattice</source>
            <translation>Показать сетку</translation>
        </message>
        <message>
            <source>Add Text</source>
            <translation>Добавить текст</translation>
        </message>
        <message>
            <source>Add Image</source>
            <translation>Добавить изображение</translation>
        </message>
        <message>
            <source>Add Barcode</source>
            <translation>Добавить штрихкод</translation>
        </message>
        <message>
            <source>Add RFID</source>
            <translation>Добавить RFID</translation>
        </message>
        <message>
            <source>Get templates</source>
            <translation>Готовые шаблоны</translation>
        </message>
        <message>
            <source>Save template</source>
            <translation>Сохранить шаблон</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Удалить</translation>
        </message>
    </context>
</TS>
